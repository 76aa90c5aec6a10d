// Slurs, ties and tuplet brackets of one staff line. Every slur and tie is a crescent written with
// SL from one curve (outSlur); slurs and ties that cross a line end or a repeat are cut there and
// drawn as open pieces.
#include "draw/slurs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/beams.h"
#include "layout/navigation.h"
#include "output/buffer.h"
#include "parse/symbols.h"
#include "support/diag.h"

namespace {

constexpr float OPEN_END = 30;  // a piece leaving the line's last symbol runs this far past it
constexpr float MIN_SPAN = 1;   // ends closer than this are not drawn

// The page buffer must keep room for one more group of ties or one more slur.
void check_staff_room() {
  if (nbuf + 100 > BUFFSZ) rx("PS output exceeds reserved space per staff", " -- increase BUFFSZ1");
}

bool is_note_or_rest(const SYMBOL& s) { return s.type == NOTE || s.type == REST; }

bool is_cut_bar(const SYMBOL& s, bool at_start) {
  if (s.type != BAR) return false;
  if (s.v == 2) return true;  // a second ending
  const int u = s.u;
  return u == BAR_DREP || u == BAR_THICK_THIN || u == BAR_THIN_THICK ||
         u == (at_start ? BAR_LREP : BAR_RREP);
}

// How far a note reaches in direction s: 6 beyond its outer head, or 2 beyond its stem end.
float note_reach(const SYMBOL& n, float s) {
  const float yy = static_cast<float>(s > 0 ? n.ymx : n.ymn);
  return extreme(s, yy + 6 * s, n.ys + 2 * s);
}

// Where a slur in direction s starts (start) or ends at note n: beyond the stem end of a note
// inside a beam group, at the head otherwise, and clear of its staccato and slide marks.
void note_end(const SYMBOL& n, float s, bool start, float* x, float* y) {
  *x = n.x;
  *y = note_reach(n, s);
  if (start ? n.word_end : n.word_st) {
    *y = static_cast<float>(s > 0 ? n.ymx : n.ymn) + 6 * s;
    if (start && s > 0 && n.stem > 0) *x += 4;   // start right of the stem
    if (!start && s < 0 && n.stem < 0) *x -= 3;  // end left of the stem
  }
  if (s > 0 && *y < n.dc.top + 2.5f) *y = n.dc.top + 2.5f;
}

// The chord symbols and annotations of the notes and rests k1 to k2 go over a slur in direction
// s that reaches the height top, all at one height above it. The texts are written after the
// slurs.
void lift_texts_over(int k1, int k2, float s, float top) {
  if (s <= 0) return;
  for (int k = k1; k <= k2; k++)
    if (is_note_or_rest(sym[k])) lift_texts(sym[k], top + 4);
}

// The height of the Bezier curve from y0 through the control heights c1, c2 to y3 that lies
// furthest in direction s.
float curve_extreme(float s, float y0, float c1, float c2, float y3) {
  float far = extreme(s, y0, y3);
  for (int i = 1; i < 20; i++) {
    const float t = static_cast<float>(i) / 20, u = 1 - t;
    far = extreme(s, far, u * u * u * y0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * y3);
  }
  return far;
}

// Steps from the two end points to the written curve: inset, slope limit, outer end pulled in,
// lifted over the notes strictly between k1 and k2, height from the span and the note count.
void shape_slur(int k1, int k2, int nn, int level, float s, float x01, float y01, float x02,
                float y02) {
  const float span0 = x02 - x01;
  const float addx = std::min(0.04f * span0, 3.0f);
  const float addy = std::min(0.02f * span0, 3.0f);
  float x1 = x01 + addx, x2 = x02 - addx;
  float y1 = y01 + s * addy, y2 = y02 + s * addy;
  if (x2 - x1 < MIN_SPAN) return;

  // Slope limit: the end on the inner side moves outwards.
  const float a = std::clamp((y2 - y1) / (x2 - x1), -1.0f, 1.0f);
  if (a > 0) {
    if (s > 0) y1 = y2 - a * (x2 - x1);
    else y2 = y1 + a * (x2 - x1);
  } else {
    if (s > 0) y2 = y1 + a * (x2 - x1);
    else y1 = y2 - a * (x2 - x1);
  }

  // The outer end is pulled in towards the middle.
  const float dy = std::clamp(y2 - y1, -8.0f, 8.0f);
  const float z = std::fabs(dy);
  if (dy > 0) {
    if (s > 0) { x2 -= 0.5f * z; y2 -= 0.3f * z; }
    else { x1 += 0.5f * z; y1 += 0.3f * z; }
  } else {
    if (s > 0) { x1 += 0.5f * z; y1 -= 0.3f * z; }
    else { x2 -= 0.5f * z; y2 += 0.3f * z; }
  }
  if (x2 - x1 < MIN_SPAN) return;

  // The furthest any note between reaches beyond the straight line.
  float h = 0;
  for (int i = k1 + 1; i < k2; i++) {
    const SYMBOL& n = sym[i];
    if (n.type != NOTE) continue;
    const float line = ((n.x - x1) * y2 + (x2 - n.x) * y1) / (x2 - x1);
    h = extreme(s, h, note_reach(n, s) - line);
  }
  y1 += 0.4f * h;
  y2 += 0.4f * h;
  h = 0.6f * h;

  const float span = x2 - x1;
  const float hmin = nn > 3 ? s * (0.12f * span + 12) : s * (0.03f * span + 8);
  float height = std::clamp(extreme(s, hmin, 3 * h), -50.0f, 50.0f);
  height = extreme(s, height, 0.8f * s * std::fabs(y2 - y1));
  lift_texts_over(k1, k2, s, outSlur(x1, y1, x2, y2, s, height, 3 * s * static_cast<float>(level)));
}

// A slur that leaves the line's last symbol k runs to an open end past it, as ties do.
void drawSlurToLineEnd(int k) {
  check_staff_room();
  const SYMBOL& n = sym[k];
  const float s = slur_direction(k, k);
  float x01 = n.x + n.wr, y01 = n.y + 6 * s;
  if (n.type == NOTE) note_end(n, s, true, &x01, &y01);
  shape_slur(k, k, 1, 0, s, x01, y01, n.x + OPEN_END, y01 + 1.2f * s);
}

// Whether pitch p is the lowest (highest) of the nh notes of chord c.
bool is_lowest(const SYMBOL& c, int nh, int p) {
  for (int m = 0; m < nh && m < MAXHD; m++)
    if (c.pits[m] < p) return false;
  return true;
}
bool is_highest(const SYMBOL& c, int nh, int p) {
  for (int m = 0; m < nh && m < MAXHD; m++)
    if (c.pits[m] > p) return false;
  return true;
}

int head_y(const SYMBOL& c, int m) { return 3 * c.pits[m] - 54 + c.yadd; }

// The pairs of chord notes joined by ties and chord slurs for one job of drawSlurs.
void collect_pairs(int k1, int k2, int job, std::vector<int>& m1s, std::vector<int>& m2s) {
  const SYMBOL& a = sym[k1];
  const int nh1 = std::min(a.npitch, MAXHD);
  if (job != 0) {
    // Pieces at the line ends: slur starts (job 2) or ends (job 1) by number, then ties.
    const auto& sl = job == 2 ? a.sl1 : a.sl2;
    const auto& ti = job == 2 ? a.ti1 : a.ti2;
    for (int n = 1; n <= nh1; n++)
      for (int m = 0; m < nh1; m++)
        if (sl[m] == n) m1s.push_back(m);
    for (int m = 0; m < nh1; m++)
      if (ti[m]) m1s.push_back(m);
    m2s = m1s;
    return;
  }
  const SYMBOL& b = sym[k2];
  if (a.type != NOTE || b.type != NOTE) return;
  const int nh2 = std::min(b.npitch, MAXHD);
  for (int m1 = 0; m1 < nh1; m1++) {
    if (!a.ti1[m1]) continue;
    for (int m2 = 0; m2 < nh2; m2++) {
      if (b.pits[m2] != a.pits[m1]) continue;
      m1s.push_back(m1);
      m2s.push_back(m2);
      break;
    }
  }
  for (int n = 1; n <= nh1; n++)
    for (int m1 = 0; m1 < nh1; m1++) {
      if (a.sl1[m1] != n) continue;
      int found = -1;
      for (int m2 = 0; m2 < nh2; m2++)
        if (b.sl2[m2] == n) found = m2;
      if (found < 0) continue;  // the slur's end is not in the next chord
      m1s.push_back(m1);
      m2s.push_back(found);
    }
}

// Height reached at the middle of a bracket line through (xm, ym) with slope sl, at x.
float on_line(float xm, float ym, float sl, float x) { return ym + sl * (x - xm); }

}  // namespace

int next_scut(int i) {
  for (int j = std::max(i + 1, 0); j < nsym; j++)
    if (is_cut_bar(sym[j], false)) return j;
  return nsym - 1;
}

int prev_scut(int i) {
  for (int j = std::min(i, nsym - 1); j >= 0; j--)
    if (is_cut_bar(sym[j], true)) return j;
  const int first = next_note(-1, nsym, sym);
  return first > 0 ? first - 1 : 0;
}

float extreme(float s, float a, float b) {
  if (s > 0) return std::max(a, b);
  return std::min(a, b);
}

float slur_direction(int k1, int k2) {
  bool has_bar = false, has_stem = false, stem_down = false;
  int notes = 0;
  int lowest = 300;
  for (int k = k1; k <= k2; k++) {
    const SYMBOL& s = sym[k];
    if (s.type == BAR) has_bar = true;
    if (s.type != NOTE) continue;
    notes++;
    if (s.stem != 0) has_stem = true;
    if (s.stem < 0) stem_down = true;
    lowest = std::min(lowest, s.ymn);
  }
  float dir = stem_down ? 1 : -1;
  if (!has_stem) dir = lowest <= 11 ? -1 : 1;
  if (has_bar && notes > 4) dir = 1;
  return dir;
}

float outSlur(float x1, float y1, float x2, float y2, float s, float height, float shift) {
  const float dx = x2 - x1;
  float alfa = 0.3f;
  const float beta = 0.45f;
  if (std::fabs(y2 - y1) < 0.7f * std::fabs(dx) && dx > 40)
    alfa = std::min(0.3f + (dx - 40) * 0.2f / 100, 0.7f);  // long flat slurs: flatter shoulders

  const float mx = 0.5f * (x1 + x2), my = 0.5f * (y1 + y2);
  float xx1 = mx + alfa * (x1 - mx), yy1 = my + alfa * (y1 - my) + height;
  xx1 = x1 + beta * (xx1 - x1);
  yy1 = y1 + beta * (yy1 - y1);
  float xx2 = mx + alfa * (x2 - mx), yy2 = my + alfa * (y2 - my) + height;
  xx2 = x2 + beta * (xx2 - x2);
  yy2 = y2 + beta * (yy2 - y2);

  const float d = std::min(0.03f * dx, 10.0f);  // the outer curve's control points close in
  const float t = dx > 100 ? std::min(0.2f + 0.001f * dx, 0.6f) : 0.2f;  // thickness at the ends
  a2b("%.1f %.1f %.1f %.1f "
      "%.1f %.1f 0 %.1f "
      "%.1f %.1f %.1f %.1f "
      "%.1f %.1f %.1f %.1f SL\n",
      xx2 - d, yy2 + shift + s, xx1 + d, yy1 + shift + s,
      x1, y1 + shift + s * t, s * t,
      xx1, yy1 + shift, xx2, yy2 + shift,
      x2, y2 + shift, x1, y1 + shift);
  return curve_extreme(s, y1, yy1, yy2, y2) + shift + s;  // the outer curve lies 1 further out
}

void drawChSlurs(int k1, int k2, int nh1, int nh2, int nslur, std::span<const int> mhead1,
                 std::span<const int> mhead2, int job) {
  const SYMBOL& a = sym[k1];
  const SYMBOL& b = sym[k2];
  const int n = std::min({nslur, static_cast<int>(mhead1.size()), static_cast<int>(mhead2.size())});
  for (int i = 0; i < n; i++) {
    const int m1 = mhead1[i], m2 = mhead2[i];
    if (m1 < 0 || m1 >= std::min(nh1, MAXHD) || m2 < 0 || m2 >= std::min(nh2, MAXHD)) continue;
    const int p1 = a.pits[m1];
    float s = slur_direction(k1, k2);
    if (is_lowest(a, nh1, p1)) s = -1;
    if (is_highest(a, nh1, p1)) s = 1;

    float x1 = a.x, x2 = b.x;
    if (job == 2) {
      const int j = next_scut(k1);
      x2 = j == k1 ? x1 + OPEN_END : sym[j].x;
    } else if (job == 1) {
      x1 = sym[prev_scut(k1)].x;
    }
    const float addx = std::min(0.04f * (x2 - x1), 3.0f);
    const float addy = std::min(0.02f * (x2 - x1), 3.0f);
    x1 += 3 + addx;
    x2 -= 3 + addx;
    if (s > 0 && a.stem > 0) x1 += 1.5f;
    if (s < 0 && b.stem < 0) x2 -= 1.5f;

    const int h2 = head_y(b, m2);
    float y1 = static_cast<float>(head_y(a, m1)) + s * (addy + 4);
    float y2 = static_cast<float>(h2) + s * (addy + 4);
    if (s > 0 && h2 % 6 == 0 && a.dots > 0) {
      // a tie above dotted notes on a line clears the dots
      y1 = y2 = static_cast<float>(h2) + addy + 5.5f;
      x1 -= 2;
      x2 += 2;
    }
    if (x2 - x1 < MIN_SPAN) continue;
    lift_texts_over(k1, k2, s, outSlur(x1, y1, x2, y2, s, s * (0.04f * (x2 - x1) + 5), 0));
  }
}

void drawSlurs(int k1, int k2, int job) {
  check_staff_room();
  std::vector<int> m1s, m2s;
  collect_pairs(k1, k2, job, m1s, m2s);
  drawChSlurs(k1, k2, sym[k1].npitch, sym[k2].npitch, static_cast<int>(m1s.size()), m1s, m2s,
              job);
}

void drawAllSlurs() {
  int i1 = -1;
  for (int k = 0; k < nsym; k++)
    if (sym[k].type == NOTE) {
      i1 = k;
      break;
    }
  if (i1 < 0) return;
  drawSlurs(i1, i1, 1);
  for (;;) {
    int i2 = -1;
    for (int k = i1 + 1; k < nsym; k++)
      if (sym[k].type == NOTE) {
        i2 = k;
        break;
      }
    if (i2 < 0) break;
    drawSlurs(i1, i2, 0);
    i1 = i2;
  }
  drawSlurs(i1, i1, 2);
}

void drawSlur(int k1, int k2, int nn, int level) {
  const SYMBOL& a = sym[k1];
  const SYMBOL& b = sym[k2];
  const float s = slur_direction(k1, k2);
  const bool n1 = a.type == NOTE, n2 = b.type == NOTE;
  float x01 = a.x + a.wr, y01 = 0, x02 = b.x, y02 = 0;
  if (n1) note_end(a, s, true, &x01, &y01);
  if (n2) note_end(b, s, false, &x02, &y02);
  if (!n1 && !n2) {
    // Neither end is a note: the slur takes the height of its rest.
    y01 = y02 = (a.type == REST ? a.y : b.y) + 6 * s;
  } else if (!n1) {
    y01 = y02 + 1.2f * s;
  } else if (!n2) {
    y02 = y01 + 1.2f * s;
  }
  // An end on a bar or rest over several notes clears the staff.
  const auto clear_staff = [&](float y) { return s > 0 ? std::max(y, 28.0f) : std::min(y, -4.0f); };
  if (nn > 1 && !n1) y01 = clear_staff(y01);
  if (nn > 1 && !n2) y02 = clear_staff(y02);
  shape_slur(k1, k2, nn, level, s, x01, y01, x02, y02);
}

void drawPhrasing(int k1, int k2, int level) {
  if (k1 == k2) return;
  check_staff_room();
  int nn = 0;
  for (int k = k1; k <= k2; k++)
    if (is_note_or_rest(sym[k])) nn++;
  drawSlur(k1, k2, nn, level);
}

void drawAllPhrasings() {
  for (int level = 0;; level++) {
    int drawn = 0;
    for (int k = 0; k < nsym; k++) {
      if (sym[k].slur_st <= 0) continue;
      // The end: the first later slur end, unless another slur starts first (that inner one is
      // drawn in this pass, this one in a later pass, further out).
      int l = -1;
      for (int j = k + 1; j < nsym; j++) {
        if (sym[j].slur_st > 0 && sym[j].slur_end <= 0) break;
        if (sym[j].slur_end > 0) {
          l = j;
          break;
        }
      }
      if (l < 0) continue;
      const int cut = next_scut(k);
      if (cut < l) {
        // Cut at the repeat or ending: the second piece starts again at the last cut before
        // the end, which is at least the one that cut the slur.
        drawPhrasing(k, cut, level);
        drawPhrasing(std::max(prev_scut(l), cut), l, level);
      } else {
        drawPhrasing(k, l, level);
      }
      sym[k].slur_st--;
      sym[l].slur_end--;
      drawn++;
    }
    if (!drawn) break;
  }
  // Pieces of the slurs that cross the line's ends.
  for (int k = 0; k < nsym; k++) {
    if (sym[k].slur_end > 0) drawPhrasing(prev_scut(k), k, 0);
    if (sym[k].slur_st > 0) {
      const int cut = next_scut(k);
      if (cut == k)
        drawSlurToLineEnd(k);
      else
        drawPhrasing(k, cut, 0);
    }
  }
}

void draw_bracket(int p, int j1, int j2) {
  const SYMBOL& a = sym[j1];
  const SYMBOL& b = sym[j2];
  float x1 = a.x - 4, x2 = b.x + 4;
  float y1 = static_cast<float>(a.ymx) + 10, y2 = static_cast<float>(b.ymx) + 10;
  if (a.type == NOTE && a.stem > 0) {
    y1 = a.ys + 4;
    x1 += 3;
  }
  if (b.type == NOTE && b.stem > 0) {
    y2 = b.ys + 4;
    x2 += 3;
  }
  y1 = std::max(y1, 30.0f);
  y2 = std::max(y2, 30.0f);

  // The slope lies between 0 and that of the notes, and a small slope is none.
  float sl = 0;
  if (x2 - x1 >= MIN_SPAN) {
    const float s0 = static_cast<float>(b.ymx - a.ymx) / (x2 - x1);
    sl = std::clamp((y2 - y1) / (x2 - x1), std::min(0.0f, s0), std::max(0.0f, s0));
    if (sl * sl < 0.04f) sl = 0;
  }

  // Raise the line until it clears every note and rest under it.
  const float xm = 0.5f * (x1 + x2);
  float ym = 0.5f * (y1 + y2);
  float lift = 0;
  for (int k = j1; k <= j2; k++) {
    const SYMBOL& n = sym[k];
    if (!is_note_or_rest(n)) continue;
    const float need = n.type == NOTE && n.stem > 0 ? n.ys + 5 : static_cast<float>(n.ymx) + 10;
    lift = std::max(lift, need - on_line(xm, ym, sl, n.x));
  }
  ym += lift;
  y1 = on_line(xm, ym, sl, x1);
  y2 = on_line(xm, ym, sl, x2);

  // Chord symbols and annotations of the notes under the bracket go above it (annotations
  // below the staff stay).
  for (int k = j1; k <= j2; k++)
    if (is_note_or_rest(sym[k])) lift_texts(sym[k], on_line(xm, ym, sl, sym[k].x) + 4);

  a2b("%.1f %.1f %.1f %.1f hbr ", x1, y1, xm - 6, on_line(xm, ym, sl, xm - 6));
  a2b("%.1f %.1f %.1f %.1f hbr ", x2, y2, xm + 6, on_line(xm, ym, sl, xm + 6));
  a2b("%.1f %.1f (%d) bnum\n", xm, 0.5f * (y1 + y2) - 4, p);
}

void drawNPletBkts() {
  for (int i = 0; i < nsym; i++) {
    const SYMBOL& s = sym[i];
    if (!is_note_or_rest(s) || s.p_plet <= 0) continue;
    draw_bracket(s.p_plet, i, tuplet_end(i));
  }
}
