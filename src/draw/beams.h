// src/draw/beams.h
/// Beams: one straight beam line per beam group of a staff line, the stems that reach it, the
/// secondary and partial beams of shorter notes, and the tuplet numbers inside a group.
#pragma once

struct SYMBOL;

/// The beam of one group of the line sym.
struct BEAM {
  int i1 = 0;      ///< index in sym of the first note of the group
  int i2 = 0;      ///< index of the last note of the group
  float a = 0;     ///< slope of the beam line
  float b = 0;     ///< intercept: the line is y = a * x + b at a stem's x
  float x = 0, y = 0;  ///< not used by the beam code
  float t = 0;     ///< signed thickness: stem * 2.6 (positive hangs below the line)
  int stem = 0;    ///< common stem direction: 1 up, -1 down
};

constexpr float STEM_DX = 3.5f;     ///< a stem stands this far right (up) or left (down) of its head
constexpr float BEAM_DEPTH = 2.6f;  ///< thickness of one beam
constexpr float BEAM_SHIFT = 5.3f;  ///< distance from one beam to the next, towards the notes
constexpr float BEAM_STUB = 6.0f;   ///< length of a partial beam

/// Computes the beam of the group starting at sym[i0] into *bm and sets the group's stems on
/// it. Returns 1, or 0 when the group gets no beam: nothing up to the line's end closes it, or
/// it holds a single note (which keeps its flags).
int calculate_beam(int i0, BEAM* bm);
/// Height at which a rest at x with head code head is drawn inside the group bm.
float rest_under_beam(float x, int head, BEAM* bm);
/// Writes all beams and the tuplet numbers of the group bm.
void drawBeams(BEAM* bm);
/// Writes one beam from stem position x1 to x2, moved dy from the beam line towards the notes.
void drawBeam(float x1, float x2, float dy, const BEAM* bm);
/// Writes the tuplet number num centred at x, on the beam side of the group.
void drawBeamN(const BEAM* bm, int num, float x);
/// The intercept b of a horizontal beam with the given stem direction and number of beams,
/// moved by the least amount that keeps its edges clear of the staff lines.
float b_pos(int stem, int flags, float b);
/// Raises the chord symbol and the annotation of s to at least the height y, so that they clear a
/// tuplet number or bracket; an annotation placed below the staff stays there.
void lift_texts(SYMBOL& s, float y);
/// The last note or rest of the tuplet that starts at sym[j]: its r-th note or rest (its size when
/// r is below 1), or the line's last one.
int tuplet_end(int j);
/// Signed distance from x to the nearest multiple of 6 (halfway goes to the lower one).
float rnd6(float x);
