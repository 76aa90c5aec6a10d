// Placeholder of the beams: no group gets a beam yet, so every note is drawn with its own
// flags.
#include "draw/beams.h"

int calculate_beam(int, BEAM*) { return 0; }

float rest_under_beam(float, int, BEAM*) { return 12; }

void drawBeams(BEAM*) {}
