// src/draw/beams.h
/// Beams: one straight beam line per beam group of a staff line, the stems that reach it, the
/// secondary and partial beams of shorter notes, and the tuplet numbers inside a group.
#pragma once

/// The beam of one group of the line sym.
struct BEAM {
  int i1 = 0;      ///< index in sym of the first symbol of the group
  int i2 = 0;      ///< index of the symbol that closes the group
  float a = 0;     ///< slope of the beam line
  float b = 0;     ///< intercept: the line is y = a * x + b at a stem's x
  float x = 0, y = 0;  ///< not used by the beam code
  float t = 0;     ///< signed thickness: stem * 2.6 (positive hangs below the line)
  int stem = 0;    ///< common stem direction: 1 up, -1 down
};

/// Computes the beam of the group starting at sym[i0] into *bm and sets the group's stems on
/// it. Returns 1, or 0 when nothing up to the line's end closes the group (no beam).
int calculate_beam(int i0, BEAM* bm);
/// Height at which a rest at x with head code head is drawn inside the group bm.
float rest_under_beam(float x, int head, BEAM* bm);
/// Writes all beams and the tuplet numbers of the group bm.
void drawBeams(BEAM* bm);
