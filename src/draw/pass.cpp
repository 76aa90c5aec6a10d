// Placeholder of the drawing pass: until the music is engraved, a staff line draws nothing
// and reaches no lower than its bottom line.
#include "draw/pass.h"

void drawSyms(FILE*, float, float* bpos) { *bpos = 0; }

void drawVocals(FILE*, int, float, float, float* botpos) { *botpos = 0; }
