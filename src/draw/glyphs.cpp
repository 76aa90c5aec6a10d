// src/draw/glyphs.cpp
// The glyph outlines. Each outline is a table of points on the glyph's own design grid; some
// tables are turned or mirrored before writing, and all are written as relative path segments.
// Curves meet with common tangents except at the corners that the engraved shape has.
#include "draw/glyphs.h"

#include <array>
#include <cstddef>

#include "support/diag.h"
#include "support/printf.h"

namespace {

/// Stops on an index outside the table: the tables are fixed, so this is a fault of the program.
void check_range(std::span<const GPOINT> p, int first, int count) {
  if (first < 0 || count < 0 ||
      static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > p.size())
    bug("glyph outline index out of range", 1);
}

/// Turns the table about the origin by the angle of cosine c and sine s.
template <std::size_t N>
void rotate(std::array<GPOINT, N>& p, float c, float s) {
  for (GPOINT& q : p) {
    const float x = q.x;
    q.x = c * x - s * q.y;
    q.y = s * x + c * q.y;
  }
}

constexpr float FLAG_SCALE = 2.f / 3.f;      // design grid of the flags
constexpr float FLAG_DOWN_STRETCH = 1.2f;    // down flags are the up flags mirrored and widened
constexpr float EIGHTH_REST_SCALE = 0.3888889f;
constexpr float FLAT_FY = 0.8888889f;        // y scale of the flat's grid
constexpr float SHARP_FX = 0.65f;            // grid of the sharp and the natural
constexpr float SHARP_FY = 0.7222222f;
constexpr float DSHARP_SCALE = 0.5555556f;
constexpr float BOW_SCALE = 0.8f;            // grid of the bowing signs

/// The two halves of an ellipse with semi-axes a and b, from (-a, 0) over the top and back
/// under the bottom (one cubic per half; a little fuller than a true ellipse, as heads are).
constexpr std::array<GPOINT, 7> half_ellipses(float a, float b) {
  const float k = 4.f / 3.f * b;
  return {{{-a, 0}, {-a, k}, {a, k}, {a, 0}, {a, -k}, {-a, -k}, {-a, 0}}};
}

/// The same ellipse run the other way round, to cut a hole into a head.
constexpr std::array<GPOINT, 7> half_ellipses_reversed(float a, float b) {
  const float k = 4.f / 3.f * b;
  return {{{-a, 0}, {-a, -k}, {a, -k}, {a, 0}, {a, k}, {-a, k}, {-a, 0}}};
}

/// An ellipse of four quarter arcs, from (-a, 0) over the top.
constexpr std::array<GPOINT, 13> quarter_ellipses(float a, float b) {
  const float k = 0.5523f;  // quarter circle as one cubic
  return {{{-a, 0}, {-a, k * b}, {-k * a, b}, {0, b}, {k * a, b}, {a, k * b}, {a, 0},
           {a, -k * b}, {k * a, -b}, {0, -b}, {-k * a, -b}, {-a, -k * b}, {-a, 0}}};
}

/// Writes a head made of an outer outline and, when given, a hole of opposite winding.
template <std::size_t N, std::size_t M>
void write_head(FILE* fp, float scale, const std::array<GPOINT, N>& outer,
                const std::array<GPOINT, M>& hole) {
  add_mv(fp, scale, scale, outer, 0);
  add_cv(fp, scale, scale, outer, 1, static_cast<int>(N / 3));
  if (M == 0) return;
  // the hole starts relative to the end of the outer outline
  const std::array<GPOINT, 2> step = {{outer[N - 1], hole[0]}};
  add_mv(fp, scale, scale, step, 1);
  add_cv(fp, scale, scale, hole, 1, static_cast<int>(M / 3));
}

// Sharp: two thick bars rising to the right, and the thin verticals, the right one higher.
constexpr std::array<GPOINT, 8> SHARP_BARS = {{
    {-4, 2}, {4, 4}, {4, 7}, {-4, 5}, {-4, -7}, {4, -5}, {4, -2}, {-4, -4},
}};
constexpr std::array<GPOINT, 4> SHARP_STEMS = {{{-2, -11.5f}, {-2, 10}, {2, -10}, {2, 11.5f}}};

// Natural: the left vertical stands up, the right one hangs down, joined by two thick bars.
constexpr std::array<GPOINT, 8> NATURAL_BARS = {{
    {-2.5f, 0.875f}, {2.5f, 2.125f}, {2.5f, 5.125f}, {-2.5f, 3.875f},
    {-2.5f, -5.125f}, {2.5f, -3.875f}, {2.5f, -0.875f}, {-2.5f, -2.125f},
}};
constexpr std::array<GPOINT, 4> NATURAL_STEMS = {{
    {-2.5f, -5.5f}, {-2.5f, 11}, {2.5f, -11}, {2.5f, 5.5f},
}};

// Flat: the stem, from below the belly's point to well above the belly.
constexpr std::array<GPOINT, 2> FLAT_STEM = {{{-2, -4}, {-2, 10}}};

// Bowing signs: the down-bow frame open at the foot with its solid top, and the up-bow "V".
constexpr std::array<GPOINT, 4> DOWNBOW_FRAME = {{{-4, 0}, {-4, 9}, {4, 9}, {4, 0}}};
constexpr std::array<GPOINT, 4> DOWNBOW_TOP = {{{-4, 6}, {-4, 9}, {4, 9}, {4, 6}}};
constexpr std::array<GPOINT, 3> UPBOW = {{{-3.2f, 11}, {0, 0}, {3.2f, 11}}};

// Treble clef: the spiral round the second line, the rising stroke, the upper loop, the stem and
// the tail with its ball; one stroke outline, widths as a broad pen gives them.
constexpr std::array<GPOINT, 103> TCLEF = {{
    {-1.76f, 6.54f}, {-0.62f, 7.68f}, {1.05f, 8.62f}, {0.83f, 10.22f}, {0.65f, 11.49f},
    {-0.49f, 12.38f}, {-1.78f, 12.38f}, {-4.41f, 12.38f}, {-5.36f, 9.2f}, {-5.36f, 6.16f},
    {-5.36f, 2.68f}, {-3.77f, -0.77f}, {-0.67f, -0.77f}, {2.41f, -0.77f}, {4.62f, 2.11f},
    {4.62f, 5.35f}, {4.62f, 8.02f}, {4.57f, 10.83f}, {2.93f, 12.94f}, {1.08f, 15.32f},
    {-0.96f, 17.58f}, {-2.37f, 20.25f}, {-3.4f, 22.19f}, {-4.14f, 24.31f}, {-3.95f, 26.5f},
    {-3.68f, 29.57f}, {-2.55f, 32.74f}, {0.29f, 33.5f}, {2.14f, 34}, {3.52f, 31.77f},
    {3.17f, 29.32f}, {2.69f, 25.85f}, {2.64f, 22.33f}, {2.33f, 18.83f}, {1.83f, 13.13f},
    {1.85f, 7.4f}, {1.65f, 1.68f},
    // the tail: down the stem, round to the left and into the ball, back up the inner edge
    {1.55f, -1.2f}, {1.5f, -3.6f}, {0.9f, -5.6f}, {0.45f, -7.1f}, {-0.3f, -7.9f}, {-1.4f, -8.1f},
    {-2.5f, -8.3f}, {-3.5f, -8.51f}, {-4.55f, -8.51f}, {-5.63f, -8.51f}, {-6.51f, -7.63f},
    {-6.51f, -6.55f}, {-6.51f, -5.47f}, {-5.63f, -4.59f}, {-4.55f, -4.59f}, {-3.7f, -4.59f},
    {-3.1f, -5.05f}, {-2.95f, -5.6f}, {-2.8f, -6.15f}, {-2.f, -6.95f}, {-1.3f, -6.95f},
    {-0.5f, -6.95f}, {0.05f, -5.5f}, {0.1f, -4.2f}, {0.12f, -2.2f}, {-0.03f, 0}, {0.03f, 1.73f},
    // the stem's left edge, the upper loop and the spiral
    {0.23f, 7.48f}, {0.26f, 13.24f}, {0.76f, 18.97f},
    {1.07f, 22.49f}, {1.24f, 26.02f}, {1.74f, 29.52f}, {1.96f, 31.12f}, {1.69f, 32.72f},
    {0.58f, 32.43f}, {-1.74f, 31.8f}, {-1.22f, 28.75f}, {-1.43f, 26.28f}, {-1.59f, 24.53f},
    {-1.41f, 22.75f}, {-0.59f, 21.2f}, {0.77f, 18.63f}, {2.42f, 16.23f}, {4.2f, 13.94f},
    {6.16f, 11.42f}, {7.75f, 8.54f}, {7.75f, 5.35f}, {7.75f, 1.11f}, {3.77f, -1.88f},
    {-0.67f, -1.88f}, {-5.03f, -1.88f}, {-8.49f, 1.75f}, {-8.49f, 6.16f}, {-8.49f, 10.1f},
    {-5.6f, 13.49f}, {-1.78f, 13.49f}, {0, 13.49f}, {1.45f, 12.2f}, {1.6f, 10.2f},
    {1.75f, 8.3f}, {1, 6.3f}, {-0.19f, 4.97f}, {-1.24f, 3.92f}, {-2.81f, 5.49f},
    {-1.76f, 6.54f},
}};

// Bass clef: the ball on the fourth line, the curl tapering to the lower left, and the two dots
// centred in the spaces either side of the fourth line.
constexpr std::array<GPOINT, 55> BCLEF = {{
    {-5.91f, 21.89f}, {-4.72f, 23.31f}, {-2.72f, 23.5f}, {-0.85f, 23.5f}, {2.87f, 23.5f},
    {6, 20.66f}, {6, 17}, {6, 13.43f}, {3.79f, 10.38f}, {1.12f, 7.97f}, {-1.96f, 5.21f},
    {-5.96f, 3.84f}, {-9.7f, 2.1f}, {-9.8f, 2.32f}, {-6.16f, 4.02f}, {-3, 6.55f}, {-0.02f, 9.24f},
    {2.17f, 11.21f}, {3.3f, 14.06f}, {3.3f, 17}, {3.3f, 19.82f}, {1.73f, 22.5f}, {-0.85f, 22.5f},
    {-2.4f, 22.5f}, {-3.8f, 21.8f}, {-4.5f, 20.6f}, {-4.85f, 20}, {-4.45f, 19},
    {-4.45f, 18.2f}, {-4.45f, 16.76f}, {-5.61f, 15.6f}, {-7.05f, 15.6f}, {-8.49f, 15.6f},
    {-9.65f, 16.76f}, {-9.65f, 18.2f}, {-9.65f, 19.64f}, {-8.6f, 20.75f}, {-7.2f, 20.95f},
    {-6.55f, 21.05f}, {-6.25f, 21.48f}, {-5.91f, 21.89f}, {8.7f, 19.85f}, {10.03f, 19.85f},
    {10.03f, 22.15f}, {8.7f, 22.15f}, {7.37f, 22.15f}, {7.37f, 19.85f}, {8.7f, 19.85f},
    {8.7f, 13.85f}, {10.03f, 13.85f}, {10.03f, 16.15f}, {8.7f, 16.15f}, {7.37f, 16.15f},
    {7.37f, 13.85f}, {8.7f, 13.85f},
}};

// Upper half of the C clef: from the point at the middle line (its flat face turned to the thin
// bar) a leg rises to the right into a bowl, thick at its right side and thin over the top, that
// ends in a ball hanging inside it. The half and its mirror image meet at the point, leaving the
// usual notch between the two legs. The point stands 0.4 left of the reference x, as near to the
// thin bar as the clef's width allows.
constexpr std::array<GPOINT, 29> CCHALF = {{
    {-0.4f, 12}, {-0.4f, 13},                                  // the flat face of the point
    {1.2f, 13.6f}, {2.9f, 14.6f}, {4.3f, 15.6f},               // upper edge of the leg
    {5.6f, 16.5f}, {6.3f, 17.9f}, {6.3f, 19.3f},               // inside of the bowl
    {6.3f, 21.2f}, {5.5f, 22.6f}, {4.4f, 22.6f},               // under the top
    {3.9f, 22.6f}, {4.15f, 21.9f}, {4.15f, 21.2f},             // neck of the ball
    {4.15f, 19}, {1.25f, 19}, {1.25f, 20.7f},                  // round the ball
    {1.25f, 22.6f}, {2.8f, 24}, {4.7f, 24},                    // up to the top
    {7.1f, 24}, {9, 22.1f}, {9, 19.6f},                        // outside of the bowl
    {9, 17.3f}, {7.8f, 15.5f}, {6, 14.4f},
    {4.2f, 13.3f}, {1.6f, 12.4f}, {-0.4f, 12},                 // lower edge of the leg
}};

// The C of common time, with a ball at its upper end that flows into the inner edge of the arm.
constexpr std::array<GPOINT, 38> CSIG = {{
    {1.2f, 16.1f}, {0.75f, 16.6f}, {0.27f, 16.85f}, {-0.82f, 16.85f}, {-2.73f, 16.85f},
    {-2.79f, 14.31f}, {-2.79f, 12.08f}, {-2.79f, 9.84f}, {-2.34f, 7.41f}, {-0.43f, 7.41f},
    {1.09f, 7.41f}, {2.42f, 8.31f}, {3.5f, 9.41f}, {3.91f, 8.98f}, {2.69f, 7.74f}, {1.3f, 6.51f},
    {-0.43f, 6.51f}, {-3.23f, 6.51f}, {-5.25f, 9.12f}, {-5.25f, 12.08f}, {-5.25f, 15.02f},
    {-3.51f, 17.75f}, {-0.82f, 17.75f}, {0.56f, 17.75f}, {2, 17.45f}, {2.79f, 16.32f},
    {3.14f, 15.8f}, {4.02f, 15.65f}, {4, 14.96f}, {3.97f, 14.22f}, {3.47f, 13.57f},
    {2.77f, 13.57f}, {2.04f, 13.57f}, {1.47f, 14.21f}, {1.44f, 14.96f}, {1.44f, 15.45f},
    {1.45f, 15.85f}, {1.2f, 16.1f},
}};

// Single flag: outer edge, bulge, tip, inner edge back to the stem.
constexpr std::array<GPOINT, 20> F1U = {{
    {0, 0}, {2.44f, -3.39f}, {6.31f, -6.03f}, {7.59f, -9.9f}, {8.33f, -12.15f}, {8.84f, -14.5f},
    {8.28f, -16.8f}, {7.66f, -19.35f}, {6.85f, -21.9f}, {5.18f, -24.06f}, {5.74f, -21.75f},
    {6.53f, -19.4f}, {5.87f, -17.1f}, {5.36f, -15.34f}, {4.04f, -13.88f}, {2.76f, -12.45f},
    {2.06f, -11.67f}, {1.03f, -11.22f}, {0, -10.8f}, {0, 0},
}};

// One further curl, as the lower curl of the double flag.
constexpr std::array<GPOINT, 14> XFU = {{
    {0, 0}, {2.37f, -3.31f}, {6.3f, -5.79f}, {7.39f, -9.6f}, {8.36f, -13}, {6.99f, -16.46f},
    {4.98f, -19.5f}, {5.43f, -17.29f}, {5.95f, -14.99f}, {4.98f, -12.9f}, {4.12f, -11.03f},
    {2.04f, -9.95f}, {0, -9}, {0, 0},
}};

// Double flag: the upper curl ends on the outer edge of the lower one.
constexpr std::array<GPOINT, 23> F2U = {{
    {0, 0}, {2.03f, -2.65f}, {5.38f, -4.47f}, {6.63f, -7.5f}, {7.32f, -9.18f}, {7.39f, -11},
    {6.97f, -12.75f}, {5.76f, -11.38f}, {4.11f, -10.35f}, {2.21f, -9.9f}, {3.99f, -12.42f},
    {6.66f, -14.5f}, {7.48f, -17.4f}, {8.33f, -20.39f}, {6.68f, -23.32f}, {4.93f, -25.99f},
    {5.38f, -23.77f}, {5.89f, -21.45f}, {4.93f, -19.35f}, {4.08f, -17.48f}, {2.02f, -16.4f},
    {0, -15.45f}, {0, 0},
}};

// Quarter rest: from the fine point at the top a stroke swelling down to the right, the thick
// stroke back down to the left, a thinner one down to the right, and the hook that turns back
// under it and ends in a point at the foot; the hook opens to the right.
constexpr std::array<GPOINT, 37> R4 = {{
    {-3.26f, 17},
    {0, 14.57f}, {4.22f, 9.58f}, {6.33f, 5.37f},
    {6.67f, 4.79f}, {6.42f, 3.93f}, {5.56f, 3.26f},
    {3.45f, 1.34f}, {1.34f, -0.58f}, {-0.19f, -2.49f},
    {1.53f, -4.03f}, {3.45f, -5.94f}, {5.27f, -7.57f},
    {3.26f, -8.34f}, {0.96f, -9.01f}, {-0.38f, -10.16f},
    {-1.53f, -11.31f}, {0.19f, -13.42f}, {3.07f, -14.28f},
    {1.15f, -15.01f}, {-0.19f, -15.01f}, {-1.73f, -15.01f},
    {-3.83f, -15.01f}, {-5.42f, -13.23f}, {-5.42f, -11.12f},
    {-5.42f, -8.43f}, {-2.88f, -7.19f}, {0.77f, -6.61f},
    {-1.15f, -4.98f}, {-3.07f, -3.45f}, {-4.98f, -1.73f},
    {-2.49f, 0.96f}, {0, 3.64f}, {2.11f, 6.33f},
    {0.19f, 9.39f}, {-2.3f, 13.23f}, {-3.26f, 17},
}};

// Eighth rest: ball and tail, then the slanted stem. The tail meets the stem's top between the
// stem's two edges, so the join shows neither a notch nor a step.
constexpr std::array<GPOINT, 21> R8 = {{
    {-1.6f, 7.6f}, {-2.93f, 3.94f}, {-9, 4.93f}, {-9, 9.8f}, {-9, 12.12f}, {-6.98f, 13.9f},
    {-4.6f, 13.9f}, {-3.39f, 13.9f}, {-2.21f, 13.32f}, {-1.8f, 12.2f}, {2.4f, 11.6f},
    {6, 12.45f}, {8.5f, 14}, {7.3f, 11.5f}, {5.23f, 9.28f}, {2.5f, 8.8f}, {-1.6f, 7.6f},
    {8.5f, 14}, {-1.9f, -20}, {-3.9f, -20}, {6.3f, 12.4f},
}};

// Sixteenth rest: two ball-and-tail hooks on one slanted stem.
constexpr std::array<GPOINT, 38> R16 = {{
    {-1.6f, 7.6f}, {-2.93f, 3.94f}, {-9, 4.93f}, {-9, 9.8f}, {-9, 12.12f}, {-6.98f, 13.9f},
    {-4.6f, 13.9f}, {-3.39f, 13.9f}, {-2.21f, 13.32f}, {-1.8f, 12.2f}, {2.4f, 11.6f},
    {6, 12.45f}, {8.5f, 14}, {7.3f, 11.5f}, {5.23f, 9.28f}, {2.5f, 8.8f}, {-1.6f, 7.6f},
    {-5.8f, -6.4f}, {-7.13f, -10.06f}, {-13.2f, -9.07f}, {-13.2f, -4.2f}, {-13.2f, -1.88f},
    {-11.18f, -0.1f}, {-8.8f, -0.1f}, {-7.59f, -0.1f}, {-6.41f, -0.68f}, {-6, -1.8f},
    {-1.8f, -2.4f}, {1.8f, -1.55f}, {4.3f, 0}, {3.1f, -2.5f}, {1.03f, -4.72f},
    {-1.7f, -5.2f}, {-5.8f, -6.4f}, {8.5f, 14}, {-2.2f, -21}, {-4.2f, -21}, {6.3f, 12.4f},
}};

// Gracing mark: a swelling tilde.
constexpr std::array<GPOINT, 19> GRM = {{
    {-10, -1.85f}, {-9.01f, 0.94f}, {-7.74f, 4}, {-5, 4}, {-1.39f, 4}, {1.12f, 0.8f},
    {4.2f, -1.03f}, {6.29f, -2.26f}, {8.63f, -0.38f}, {10, 2.05f}, {8.99f, -0.79f}, {7.8f, -4},
    {5, -4}, {1.39f, -4}, {-1.12f, -0.8f}, {-4.2f, 1.03f}, {-6.37f, 2.31f}, {-9.07f, 0.79f},
    {-10, -1.85f},
}};

// Roll sign: a crescent, thickest at the top.
constexpr std::array<GPOINT, 7> CPU = {{
    {-13, 0}, {-8, 9}, {8, 9}, {13, 0}, {7.33f, 6.17f}, {-7.33f, 6.17f}, {-13, 0},
}};

// Slide: a swoosh rising to the current point.
constexpr std::array<GPOINT, 7> SLD = {{
    {0, 0}, {-3.64f, -0.82f}, {-6, -3.68f}, {-8.5f, -6.18f}, {-5.29f, -4.51f}, {-3.72f, -0.71f},
    {0, 0},
}};

// Fermata arch, thick at the top and thin at its feet.
constexpr std::array<GPOINT, 8> HLD = {{
    {-14.99f, 0}, {-15.71f, 22.99f}, {15.71f, 22.99f}, {14.99f, 0}, {13.39f, 0}, {11.96f, 18.17f},
    {-11.96f, 18.17f}, {-13.39f, 0},
}};

// Upper half of a brace, from the point at its middle to the tip at the top.
constexpr std::array<GPOINT, 8> BRACEHALF = {{
    {-1.4f, 0}, {4, 6}, {-0.67f, 45}, {6.89f, 60}, {7.2f, 59}, {2.44f, 47}, {7.33f, 10},
    {-1.4f, 0},
}};

// Serif of a bracket, curving up and out to the right.
constexpr std::array<GPOINT, 8> BRACKHEAD = {{
    {-3, 0}, {-3, 1.2f}, {0.31f, 1.2f}, {3.05f, 3.36f}, {5.9f, 5}, {3.88f, 3.3f}, {2.66f, 0.47f},
    {0, 0},
}};

// Belly of a flat, from the stem round to its point at the foot of the stem.
constexpr std::array<GPOINT, 19> FLAT_BELLY = {{
    {-2, 1.01f}, {-0.85f, 1.88f}, {0.24f, 3}, {1.75f, 3}, {3.11f, 3}, {4, 1.77f}, {4, 0.45f},
    {4, -2.2f}, {0.96f, -3.64f}, {-2, -4.5f}, {-0.29f, -3.12f}, {2.46f, -2.34f}, {2.37f, -0.22f},
    {2.34f, 0.71f}, {1.82f, 1.63f}, {0.87f, 1.63f}, {-0.4f, 1.63f}, {-1.46f, 0.83f}, {-2, -0.22f},
}};

}  // namespace

void add_mv(FILE* fp, float fx, float fy, std::span<const GPOINT> p, int i) {
  check_range(p, i, 1);
  float dx = p[i].x;
  float dy = p[i].y;
  if (i > 0) {
    dx -= p[i - 1].x;
    dy -= p[i - 1].y;
  }
  putfmt(fp, "  %.2f %.2f rmoveto\n", fx * dx, fy * dy);
}

void add_sg(FILE* fp, float fx, float fy, std::span<const GPOINT> p, int i, int n) {
  check_range(p, i - 1, n + 1);
  for (int k = i; k < i + n; k++)
    putfmt(fp, "  %.2f %.2f rlineto\n", fx * (p[k].x - p[k - 1].x), fy * (p[k].y - p[k - 1].y));
}

void add_cv(FILE* fp, float fx, float fy, std::span<const GPOINT> p, int i, int n) {
  check_range(p, i - 1, 3 * n + 1);
  for (int m = 0; m < n; m++, i += 3) {
    const GPOINT& o = p[i - 1];
    putfmt(fp, " ");
    for (int k = i; k < i + 3; k++)
      putfmt(fp, " %.2f %.2f", fx * (p[k].x - o.x), fy * (p[k].y - o.y));
    putfmt(fp, " rcurveto\n");
  }
}


void outline_hd(FILE* fp) {
  std::array<GPOINT, 7> p = half_ellipses(7.984f, 6.010f);
  rotate(p, 0.825f, 0.565f);
  write_head(fp, 0.5f, p, std::array<GPOINT, 0>{});
}

void outline_Hd(FILE* fp) {
  std::array<GPOINT, 7> outer = half_ellipses(8.005f, 6.373f);
  std::array<GPOINT, 7> hole = half_ellipses_reversed(6.4f, 3.2f);
  rotate(hole, 0.978f, 0.208f);  // the hole leans a little more than the head
  rotate(outer, 0.878f, 0.479f);
  rotate(hole, 0.878f, 0.479f);
  write_head(fp, 0.5f, outer, hole);
}

void outline_HD(FILE* fp) {
  const std::array<GPOINT, 13> outer = quarter_ellipses(11.f, 6.5f);
  std::array<GPOINT, 7> hole = half_ellipses_reversed(5.3f, 3.7f);
  rotate(hole, -0.801f, 0.598f);  // thick at the sides, thin at top and bottom
  write_head(fp, 0.5416667f, outer, hole);
}

void outline_gnh(FILE* fp) {
  std::array<GPOINT, 7> p = half_ellipses(11.843f, 10.097f);
  rotate(p, 0.765f, 0.644f);
  write_head(fp, 0.2f, p, std::array<GPOINT, 0>{});
}

void outline_ft_stem(FILE* fp, float fx) {
  add_mv(fp, fx, FLAT_FY, FLAT_STEM, 0);
  add_sg(fp, fx, FLAT_FY, FLAT_STEM, 1, 1);
}

void outline_sh_bars(FILE* fp) {
  add_mv(fp, SHARP_FX, SHARP_FY, SHARP_BARS, 0);
  add_sg(fp, SHARP_FX, SHARP_FY, SHARP_BARS, 1, 3);
  add_mv(fp, SHARP_FX, SHARP_FY, SHARP_BARS, 4);
  add_sg(fp, SHARP_FX, SHARP_FY, SHARP_BARS, 5, 3);
}

void outline_sh_stems(FILE* fp) {
  add_mv(fp, SHARP_FX, SHARP_FY, SHARP_STEMS, 0);
  add_sg(fp, SHARP_FX, SHARP_FY, SHARP_STEMS, 1, 1);
  add_mv(fp, SHARP_FX, SHARP_FY, SHARP_STEMS, 2);
  add_sg(fp, SHARP_FX, SHARP_FY, SHARP_STEMS, 3, 1);
}

void outline_nt_bars(FILE* fp) {
  add_mv(fp, SHARP_FX, SHARP_FY, NATURAL_BARS, 0);
  add_sg(fp, SHARP_FX, SHARP_FY, NATURAL_BARS, 1, 3);
  add_mv(fp, SHARP_FX, SHARP_FY, NATURAL_BARS, 4);
  add_sg(fp, SHARP_FX, SHARP_FY, NATURAL_BARS, 5, 3);
}

void outline_nt_stems(FILE* fp) {
  add_mv(fp, SHARP_FX, SHARP_FY, NATURAL_STEMS, 0);
  add_sg(fp, SHARP_FX, SHARP_FY, NATURAL_STEMS, 1, 1);
  add_mv(fp, SHARP_FX, SHARP_FY, NATURAL_STEMS, 2);
  add_sg(fp, SHARP_FX, SHARP_FY, NATURAL_STEMS, 3, 1);
}

void outline_dsh(FILE* fp) {
  // One arm, from the notch on the y axis out to its square tip and back to the notch on the
  // x axis; the other three arms are the same turned by quarter turns.
  constexpr float NOTCH = 1.f, NECK = 3.f, TIP = 6.21f;
  constexpr std::array<GPOINT, 7> ARM = {{
      {0, NOTCH}, {NECK, NOTCH + NECK}, {NECK, TIP}, {TIP, TIP}, {TIP, NECK}, {NOTCH + NECK, NECK},
      {NOTCH, 0},
  }};
  std::array<GPOINT, 25> p{};
  for (int arm = 0; arm < 4; arm++) {
    for (int k = 0; k < 7; k++) {
      GPOINT q = ARM[k];
      for (int t = 0; t < arm; t++) q = {q.y, -q.x};  // a quarter turn clockwise
      p[6 * arm + k] = q;
    }
  }
  add_mv(fp, DSHARP_SCALE, DSHARP_SCALE, p, 0);
  add_sg(fp, DSHARP_SCALE, DSHARP_SCALE, p, 1, 24);
}

void outline_dnb_frame(FILE* fp) {
  add_mv(fp, BOW_SCALE, BOW_SCALE, DOWNBOW_FRAME, 0);
  add_sg(fp, BOW_SCALE, BOW_SCALE, DOWNBOW_FRAME, 1, 3);
}

void outline_dnb_top(FILE* fp) {
  add_mv(fp, BOW_SCALE, BOW_SCALE, DOWNBOW_TOP, 0);
  add_sg(fp, BOW_SCALE, BOW_SCALE, DOWNBOW_TOP, 1, 3);
}

void outline_upb(FILE* fp) {
  add_mv(fp, BOW_SCALE, BOW_SCALE, UPBOW, 0);
  add_sg(fp, BOW_SCALE, BOW_SCALE, UPBOW, 1, 2);
}

void outline_tclef(FILE* fp) {
  const float fx = 1.f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, TCLEF, 0);
  add_cv(fp, fx, fy, TCLEF, 1, 34);
}

void outline_bclef(FILE* fp) {
  const float fx = 1.f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, BCLEF, 0);
  add_cv(fp, fx, fy, BCLEF, 1, 4);
  add_sg(fp, fx, fy, BCLEF, 13, 1);
  add_cv(fp, fx, fy, BCLEF, 14, 9);
  add_mv(fp, fx, fy, BCLEF, 41);
  add_cv(fp, fx, fy, BCLEF, 42, 2);
  add_mv(fp, fx, fy, BCLEF, 48);
  add_cv(fp, fx, fy, BCLEF, 49, 2);
}

void outline_cchalf(FILE* fp) {
  const float fx = 1.f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, CCHALF, 0);
  add_sg(fp, fx, fy, CCHALF, 1, 1);
  add_cv(fp, fx, fy, CCHALF, 2, 9);
}

void outline_csig(FILE* fp) {
  const float fx = 1.f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, CSIG, 0);
  add_cv(fp, fx, fy, CSIG, 1, 4);
  add_sg(fp, fx, fy, CSIG, 13, 1);
  add_cv(fp, fx, fy, CSIG, 14, 8);
}

void outline_f1u(FILE* fp) {
  const float fx = FLAG_SCALE;
  const float fy = FLAG_SCALE;
  add_mv(fp, fx, fy, F1U, 0);
  add_cv(fp, fx, fy, F1U, 1, 6);
  add_sg(fp, fx, fy, F1U, 19, 1);
}

void outline_f1d(FILE* fp) {
  const float fx = FLAG_DOWN_STRETCH * FLAG_SCALE;
  const float fy = -FLAG_SCALE;
  add_mv(fp, fx, fy, F1U, 0);
  add_cv(fp, fx, fy, F1U, 1, 6);
  add_sg(fp, fx, fy, F1U, 19, 1);
}

void outline_xfu(FILE* fp) {
  const float fx = FLAG_SCALE;
  const float fy = FLAG_SCALE;
  add_mv(fp, fx, fy, XFU, 0);
  add_cv(fp, fx, fy, XFU, 1, 4);
  add_sg(fp, fx, fy, XFU, 13, 1);
}

void outline_xfd(FILE* fp) {
  const float fx = FLAG_DOWN_STRETCH * FLAG_SCALE;
  const float fy = -FLAG_SCALE;
  add_mv(fp, fx, fy, XFU, 0);
  add_cv(fp, fx, fy, XFU, 1, 4);
  add_sg(fp, fx, fy, XFU, 13, 1);
}

void outline_f2u(FILE* fp) {
  const float fx = FLAG_SCALE;
  const float fy = FLAG_SCALE;
  add_mv(fp, fx, fy, F2U, 0);
  add_cv(fp, fx, fy, F2U, 1, 7);
  add_sg(fp, fx, fy, F2U, 22, 1);
}

void outline_f2d(FILE* fp) {
  const float fx = FLAG_DOWN_STRETCH * FLAG_SCALE;
  const float fy = -FLAG_SCALE;
  add_mv(fp, fx, fy, F2U, 0);
  add_cv(fp, fx, fy, F2U, 1, 7);
  add_sg(fp, fx, fy, F2U, 22, 1);
}

void outline_r4(FILE* fp) {
  const float fx = 0.5217391f;
  const float fy = 0.5217391f;
  add_mv(fp, fx, fy, R4, 0);
  add_cv(fp, fx, fy, R4, 1, 12);
}

void outline_r8(FILE* fp) {
  const float fx = EIGHTH_REST_SCALE;
  const float fy = EIGHTH_REST_SCALE;
  add_mv(fp, fx, fy, R8, 0);
  add_cv(fp, fx, fy, R8, 1, 5);
  add_sg(fp, fx, fy, R8, 16, 1);
  add_mv(fp, fx, fy, R8, 17);
  add_sg(fp, fx, fy, R8, 18, 3);
}

void outline_r16(FILE* fp) {
  const float fx = EIGHTH_REST_SCALE;
  const float fy = EIGHTH_REST_SCALE;
  add_mv(fp, fx, fy, R16, 0);
  add_cv(fp, fx, fy, R16, 1, 5);
  add_sg(fp, fx, fy, R16, 16, 1);
  add_mv(fp, fx, fy, R16, 17);
  add_cv(fp, fx, fy, R16, 18, 5);
  add_sg(fp, fx, fy, R16, 33, 1);
  add_mv(fp, fx, fy, R16, 34);
  add_sg(fp, fx, fy, R16, 35, 3);
}

void outline_grm(FILE* fp) {
  const float fx = 0.5f;
  const float fy = 0.5f;
  add_mv(fp, fx, fy, GRM, 0);
  add_cv(fp, fx, fy, GRM, 1, 6);
}

void outline_cpu(FILE* fp) {
  const float fx = 0.45f;
  const float fy = 0.81f;
  add_mv(fp, fx, fy, CPU, 0);
  add_cv(fp, fx, fy, CPU, 1, 2);
}

void outline_cpd(FILE* fp) {
  const float fx = 0.45f;
  const float fy = -0.81f;
  add_mv(fp, fx, fy, CPU, 0);
  add_cv(fp, fx, fy, CPU, 1, 2);
}

void outline_sld(FILE* fp) {
  const float fx = 0.9f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, SLD, 0);
  add_cv(fp, fx, fy, SLD, 1, 2);
}

void outline_hld(FILE* fp) {
  const float fx = 0.5f;
  const float fy = 0.5f;
  add_mv(fp, fx, fy, HLD, 0);
  add_cv(fp, fx, fy, HLD, 1, 1);
  add_sg(fp, fx, fy, HLD, 4, 1);
  add_cv(fp, fx, fy, HLD, 5, 1);
}

void outline_bracehalf(FILE* fp) {
  const float fx = 0.9f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, BRACEHALF, 0);
  add_cv(fp, fx, fy, BRACEHALF, 1, 1);
  add_sg(fp, fx, fy, BRACEHALF, 4, 1);
  add_cv(fp, fx, fy, BRACEHALF, 5, 1);
}

void outline_brackhead(FILE* fp) {
  const float fx = 1.f;
  const float fy = 1.f;
  add_mv(fp, fx, fy, BRACKHEAD, 0);
  add_sg(fp, fx, fy, BRACKHEAD, 1, 1);
  add_cv(fp, fx, fy, BRACKHEAD, 2, 2);
}

void outline_ft_belly(FILE* fp, float fx) {
  const float fy = FLAT_FY;
  add_mv(fp, fx, fy, FLAT_BELLY, 0);
  add_cv(fp, fx, fy, FLAT_BELLY, 1, 6);
}
