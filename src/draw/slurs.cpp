// Placeholder of slurs, ties and tuplet brackets: nothing is drawn yet.
#include "draw/slurs.h"

void drawNPletBkts() {}
void drawAllSlurs() {}
void drawAllPhrasings() {}
