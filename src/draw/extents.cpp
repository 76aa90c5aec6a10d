/*
 * Keeps a skyline of the ink on one staff, the lowest and highest y in each narrow column of x, so
 * that later drawing and spacing can keep clear of it. The drawing code reports boxes, lines,
 * curves and texts, and all of these end in reach_box, which updates the shared staff_reach.
 * Queries see just what was recorded since clear_reach, so a caller that places something over the
 * music must ask before recording its own ink. reach_overlap instead compares two records passed
 * to it.
 */
#include "draw/extents.h"

#include <algorithm>
#include <cmath>

STAFF_REACH staff_reach;

namespace {

constexpr int MAX_COLUMNS = 8192;  // x beyond this many columns counts in the last one
// The bounds are inverted so that the first min and max against real ink replace both; hi below lo
// therefore means an empty column.
constexpr float NONE_LO = 1e9f, NONE_HI = -1e9f;  // a column without ink
constexpr float STAFF_TOP = 24;  // the top line

// Everything left of zero shares column 0. The limit is applied before the cast, so a huge x
// cannot overflow the int.
int column(double x) {
  if (!(x > 0)) return 0;  // also NaN
  return static_cast<int>(std::min(x / REACH_COLUMN, static_cast<double>(MAX_COLUMNS - 1)));
}

bool has_ink(const STAFF_REACH& r, size_t c) { return c < r.hi.size() && r.hi[c] >= r.lo[c]; }

// Keeps the true horizontal extent, not clamped to columns. The empty flag makes the first call
// set both ends, since the zeros left by clear_reach would otherwise count as ink at x = 0.
void widen(double x0, double x1) {
  const float a = static_cast<float>(std::min(x0, x1)), b = static_cast<float>(std::max(x0, x1));
  if (staff_reach.empty) {
    staff_reach.left = a;
    staff_reach.right = b;
  } else {
    staff_reach.left = std::min(staff_reach.left, a);
    staff_reach.right = std::max(staff_reach.right, b);
  }
  staff_reach.empty = false;
}

}  // namespace

void clear_reach() {
  staff_reach.lo.clear();
  staff_reach.hi.clear();
  staff_reach.text.clear();
  staff_reach.lowest = staff_reach.highest = 0;
  staff_reach.left = staff_reach.right = 0;
  staff_reach.empty = true;
}

// Corners may come in either order, and a box with a non-finite coordinate is dropped whole. lo
// and hi grow together, which lets has_ink test the size of one only.
void reach_box(double x0, double x1, double y0, double y1) {
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
  const float lo = static_cast<float>(std::min(y0, y1)), hi = static_cast<float>(std::max(y0, y1));
  const int c0 = column(std::min(x0, x1)), c1 = column(std::max(x0, x1));
  STAFF_REACH& r = staff_reach;
  if (static_cast<int>(r.lo.size()) <= c1) {
    r.lo.resize(static_cast<size_t>(c1) + 1, NONE_LO);
    r.hi.resize(static_cast<size_t>(c1) + 1, NONE_HI);
  }
  for (int c = c0; c <= c1; c++) {
    r.lo[static_cast<size_t>(c)] = std::min(r.lo[static_cast<size_t>(c)], lo);
    r.hi[static_cast<size_t>(c)] = std::max(r.hi[static_cast<size_t>(c)], hi);
  }
  r.lowest = std::min(r.lowest, lo);
  r.highest = std::max(r.highest, hi);
  widen(x0, x1);
}

// dy0 is added below the line and dy1 above it. A slanted line is cut into columns because a
// single box would claim the whole rectangle around it.
void reach_line(double x0, double y0, double x1, double y1, double dy0, double dy1) {
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double dx = x1 - x0, span = MAX_COLUMNS * REACH_COLUMN;
  if (!(dx > 0) || dx > span || !(std::fabs(x0) < span)) {  // upright, or off any staff
    reach_box(x0, x1, std::min(y0, y1) - dy0, std::max(y0, y1) + dy1);
    return;
  }
  // One box per column the line crosses, from its heights at the column's two sides.
  for (double a = x0; a < x1;) {
    // A piece ending on a column boundary also marks the column that starts there, so neighbouring
    // pieces overlap slightly.
    const double b = std::min(x1, (std::floor(a / REACH_COLUMN) + 1) * REACH_COLUMN);
    const double ya = y0 + (y1 - y0) * (a - x0) / dx, yb = y0 + (y1 - y0) * (b - x0) / dx;
    reach_box(a, b, std::min(ya, yb) - dy0, std::max(ya, yb) + dy1);
    a = b;
  }
}

// Follows the cubic Bézier curve as 20 chords, each starting where the last ended, so no column
// between is skipped.
void reach_curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3, double thick) {
  constexpr int STEPS = 20;
  double px = x0, py = y0;
  for (int i = 1; i <= STEPS; i++) {
    const double t = static_cast<double>(i) / STEPS, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    const double qx = a * x0 + b * x1 + c * x2 + d * x3, qy = a * y0 + b * y1 + c * y2 + d * y3;
    reach_line(px, py, qx, qy, thick, thick);
    px = qx;
    py = qy;
  }
}

// Widens the horizontal extent without marking ink in any column.
void reach_x(double x0, double x1) {
  if (std::isfinite(x0) && std::isfinite(x1)) widen(x0, x1);
}

void reach_text_box(double x0, double x1, double y0, double y1) {
  reach_box(x0, x1, y0, y1);
  const double top = std::max(y0, y1);
  // Text is noted separately just where it rises above the top line, for the larger clearance in
  // reach_overlap.
  if (!(top > STAFF_TOP) || !std::isfinite(x0) || !std::isfinite(x1)) return;
  const int c0 = column(std::min(x0, x1)), c1 = column(std::max(x0, x1));
  std::vector<float>& text = staff_reach.text;
  if (static_cast<int>(text.size()) <= c1) text.resize(static_cast<size_t>(c1) + 1, NONE_HI);
  for (int c = c0; c <= c1; c++)
    text[static_cast<size_t>(c)] = std::max(text[static_cast<size_t>(c)], static_cast<float>(top));
}

void reach_text(double x, double y, double width, double size) {
  reach_text_box(x, x + width, y - TEXT_DESCENT * size, y + TEXT_ASCENT * size);
}

// Recorded as plain ink, so reach_overlap does not apply text_clear to it.
void reach_number(double x, double y) {
  constexpr double SIZE = 12, HALF_WIDTH = 6;  // two digits
  reach_box(x - HALF_WIDTH, x + HALF_WIDTH, y, y + TEXT_ASCENT * SIZE);
}

// Without ink in the range the result is -1000, low enough that drawEnds computes no lift.
float reach_top(double x0, double x1) {
  float top = -1000;
  const STAFF_REACH& r = staff_reach;
  for (int c = column(std::min(x0, x1)); c <= column(std::max(x0, x1)); c++)
    if (has_ink(r, static_cast<size_t>(c))) top = std::max(top, r.hi[static_cast<size_t>(c)]);
  return top;
}

float reach_bottom(double x0, double x1) {
  float bottom = 1000;
  const STAFF_REACH& r = staff_reach;
  for (int c = column(std::min(x0, x1)); c <= column(std::max(x0, x1)); c++)
    if (has_ink(r, static_cast<size_t>(c))) bottom = std::min(bottom, r.lo[static_cast<size_t>(c)]);
  return bottom;
}

// Returns the extra distance needed beyond gap, never below 0. With upper ink down to -10, lower
// ink up to 30, clear 4 and gap 15, the need is 10 + 6 + 4 - 15 = 5; if that ink is text and
// text_clear is 8, it becomes 9.
float reach_overlap(const STAFF_REACH& upper, const STAFF_REACH& lower, float gap, float shift,
                    float clear, float text_clear) {
  float need = 0;
  for (size_t c = 0; c < lower.hi.size(); c++) {
    if (!has_ink(lower, c)) continue;
    const float above = lower.hi[c] - STAFF_TOP;  // over the lower top line
    const bool texted = c < lower.text.size() && lower.text[c] > STAFF_TOP;
    const float text = texted ? lower.text[c] - STAFF_TOP : 0;
    // The columns of the upper staff within clear of this one, sideways.
    const double x = static_cast<double>(c) * REACH_COLUMN + shift;
    // A column wholly left of the upper staff's origin is skipped, as column() would clamp it to 0
    // and compare it with ink it does not face.
    if (x + REACH_COLUMN + clear < 0) continue;
    const int u0 = column(x - clear), u1 = column(x + REACH_COLUMN + clear);
    for (int u = u0; u <= u1; u++) {
      if (!has_ink(upper, static_cast<size_t>(u))) continue;
      const float below = -upper.lo[static_cast<size_t>(u)];  // under the upper bottom line
      need = std::max(need, below + above + clear - gap);
      if (texted) need = std::max(need, below + text + text_clear - gap);
    }
  }
  return need;
}
