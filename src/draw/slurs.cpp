// Slurs, ties and tuplet brackets of one staff line. Every slur and tie is a crescent written with
// SL from one curve (outSlur); slurs and ties that cross a line end or a repeat are cut there and
// drawn as open pieces.
#include "draw/slurs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/bars.h"
#include "draw/beams.h"
#include "draw/extents.h"
#include "draw/notes.h"
#include "layout/navigation.h"
#include "layout/widths.h"
#include "output/buffer.h"
#include "parse/symbols.h"
#include "support/diag.h"

namespace {

constexpr float OPEN_END = 30;  // a piece leaving the line's last symbol runs this far past it
constexpr float MIN_SPAN = 1;   // ends closer than this are not drawn
constexpr float DOT_GAP = 1.5;  // a tie that starts after the dots starts this far after them
constexpr float TIE_ROOM = 8;   // ... when that leaves it at least this long
constexpr float BRACKET_GAP = 3;     // a slur passes this far over a tuplet bracket and number
constexpr float BRACKET_EDGE = 0.5;  // the bracket's line reaches this far above its height
constexpr float NUMBER_TOP = 4.5;    // a tuplet number's top over the bracket's middle height
constexpr float NUMBER_HALF = 4;     // half the width of a tuplet number
constexpr float MAX_HEIGHT = 50;     // the largest bulge of a slur
constexpr float NOTE_GAP = 2.5;      // a slur passes this far beyond the notes between its ends
constexpr float MAX_RAISE = 40;      // ... its control points rising at most this much for it
constexpr float END_LIFT = 6;        // the ends of a slur rise at most this much over its notes
constexpr int STAFF_TOP = 24;             // the top line of the staff (the bottom one is at 0)
constexpr float END_CLEAR = 1.5f;         // a tie's ends keep this far from a staff line's middle,
constexpr float LINE_CLEAR = 1.0f;        // ... and the edges of its middle this far
constexpr float TIE_MIDDLE = 0.75f;       // the outer edge of a tie's middle beyond its inner edge
constexpr float OUTER_TIE_LEAST = 3.8f;   // a tie beyond its heads keeps its ends this far from them
constexpr float DOTTED_TIE_LEAST = 5.2f;  // ... over the dots of a head on a line, this far
constexpr float INNER_TIE_END = 1.5f;     // a tie between heads ends this far back in its space
constexpr float INNER_TIE_BULGE = 6.5f;   // ... and bulges at most this much
constexpr float DOT_CLEAR = 0.8f;         // a tie passing a dot keeps this far from it

// What a voice's slurs and ties that leave a staff line hand to its next line, so that each
// keeps its direction there.
struct VoiceCarry {
  std::vector<float> slurs;  // directions of the slurs that left the line, outermost first
  std::vector<std::pair<int, float>> ties, next_ties;  // single-note ties: pitch, direction
  std::vector<std::pair<int, float>> chord_ties, next_chord_ties;  // the same for chord ties
};
std::vector<VoiceCarry> carried;  // per voice

VoiceCarry& voice_carry() {
  const size_t v = ivc > 0 ? static_cast<size_t>(ivc) : 0;
  if (carried.size() <= v) carried.resize(v + 1);
  return carried[v];
}

// The direction carried for a tie arriving at pitch p, taken from the list; s when none is.
float take_direction(std::vector<std::pair<int, float>>& list, int p, float s) {
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].first != p) continue;
    s = list[i].second;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  return s;
}

// The page buffer must keep room for one more group of ties or one more slur.
void check_staff_room() {
  if (nbuf + 100 > BUFFSZ) rx("PS output exceeds reserved space per staff", " -- increase BUFFSZ1");
}

bool is_note_or_rest(const SYMBOL& s) { return s.type == NOTE || s.type == REST; }

int head_y(const SYMBOL& c, int m) { return 3 * c.pits[m] - 54 + c.yadd; }

int heads(const SYMBOL& c) { return std::clamp(c.npitch, 0, MAXHD); }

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

// The Bezier curve of a slur: its ends and its two control points.
struct Curve {
  float x1, y1, xx1, yy1, xx2, yy2, x2, y2;
};

// The inner curve of a slur from (x1, y1) to (x2, y2) that bulges by height: the control points
// lie at the shoulders (alfa of the way in from the ends, flatter for long flat slurs), raised
// by height, and pulled back towards the ends by beta.
Curve slur_curve(float x1, float y1, float x2, float y2, float height) {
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
  return {x1, y1, xx1, yy1, xx2, yy2, x2, y2};
}

float bezier(float t, float a, float b, float c, float d) {
  const float u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// The Bezier parameter at which the curve passes x (between its ends; its x grows with t).
float curve_t_at(const Curve& k, float x) {
  float lo = 0, hi = 1;
  for (int i = 0; i < 30; i++) {
    const float t = 0.5f * (lo + hi);
    if (bezier(t, k.x1, k.xx1, k.xx2, k.x2) < x) lo = t;
    else hi = t;
  }
  return 0.5f * (lo + hi);
}

// The height of the curve where it passes x.
float curve_height_at(const Curve& k, float x) {
  return bezier(curve_t_at(k, x), k.y1, k.yy1, k.yy2, k.y2);
}

// The height of the Bezier curve from y0 through the control heights c1, c2 to y3 that lies
// furthest in direction s.
float curve_extreme(float s, float y0, float c1, float c2, float y3) {
  float far = extreme(s, y0, y3);
  for (int i = 1; i < 20; i++) far = extreme(s, far, bezier(static_cast<float>(i) / 20, y0, c1, c2, y3));
  return far;
}

// A point that a slur above the notes passes over.
struct Obstacle {
  float x, y;
};

// A tuplet bracket: its outer ends and the line through the middle (xm, ym) with slope sl.
struct Bracket {
  float x1, y1, x2, y2, xm, ym, sl;
};

// Height reached at the middle of a bracket line through (xm, ym) with slope sl, at x.
float on_line(float xm, float ym, float sl, float x) { return ym + sl * (x - xm); }

// Where the bracket over the tuplet from j1 to j2 lies: above the stem ends or heads, at least
// at 30, sloping no more than the notes, raised until it clears every note and rest under it.
Bracket bracket_of(int j1, int j2) {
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
  return {x1, on_line(xm, ym, sl, x1), x2, on_line(xm, ym, sl, x2), xm, ym, sl};
}

// The brackets of the tuplets that lie wholly under a slur from (x1) k1 to (x2) k2: their ends,
// the top of their numbers, and their lines where the slur's ends stand over them.
std::vector<Obstacle> brackets_under(int k1, int k2, float x1, float x2) {
  std::vector<Obstacle> out;
  for (int i = k1; i <= k2; i++) {
    if (!is_note_or_rest(sym[i]) || sym[i].p_plet <= 0) continue;
    const int j2 = tuplet_end(i);
    if (j2 > k2) continue;
    const Bracket b = bracket_of(i, j2);
    const float top = 0.5f * (b.y1 + b.y2) + NUMBER_TOP;
    out.push_back({b.x1, b.y1 + BRACKET_EDGE});
    out.push_back({b.x2, b.y2 + BRACKET_EDGE});
    out.push_back({b.xm - NUMBER_HALF, top});
    out.push_back({b.xm + NUMBER_HALF, top});
    for (float x : {x1, x2})
      if (x >= b.x1 && x <= b.x2) out.push_back({x, on_line(b.xm, b.ym, b.sl, x) + BRACKET_EDGE});
  }
  return out;
}

// How far the inner curve of the slur falls short of passing BRACKET_GAP over the worst of
// the points, and where along the slur (0 to 1) that point lies.
float worst_shortfall(const std::vector<Obstacle>& points, float x1, float y1, float x2,
                      float y2, float height, float shift, float* where) {
  const Curve k = slur_curve(x1, y1, x2, y2, height);
  float worst = 0;
  for (const Obstacle& o : points) {
    if (o.x < x1 || o.x > x2) continue;
    const float d = o.y + BRACKET_GAP - (curve_height_at(k, o.x) + shift);
    if (d > worst) {
      worst = d;
      *where = (o.x - x1) / (x2 - x1);
    }
  }
  return worst;
}

// A slur above the notes goes over the tuplet brackets under it: a bracket near one end lifts
// that end, one in the middle makes the slur rounder, and what is still missing lifts it whole.
void clear_brackets(int k1, int k2, float s, float shift, float x1, float* y1, float x2,
                    float* y2, float* height) {
  if (s <= 0) return;
  const std::vector<Obstacle> points = brackets_under(k1, k2, x1, x2);
  if (points.empty()) return;
  for (int step = 0; step < 20; step++) {
    float t = 0;
    const float d = worst_shortfall(points, x1, *y1, x2, *y2, *height, shift, &t);
    if (d <= 0.05f) return;
    if (t < 1.0f / 3) {
      *y1 += d;
    } else if (t > 2.0f / 3) {
      *y2 += d;
    } else if (*height < MAX_HEIGHT) {
      *height = std::min(*height + d / 0.3f, MAX_HEIGHT);
    } else {
      *y1 += d;
      *y2 += d;
    }
  }
  float t = 0;
  const float d = worst_shortfall(points, x1, *y1, x2, *y2, *height, shift, &t);
  *y1 += d;
  *y2 += d;
}

// Writes the crescent whose inner edge is the curve k in direction s, moved by shift: thin at
// the ends, 1 thicker in the middle. Returns the height its outer edge reaches furthest in
// direction s.
float write_curve(const Curve& k, float s, float shift) {
  const float dx = k.x2 - k.x1;
  const float d = std::min(0.03f * dx, 10.0f);  // the outer curve's control points close in
  const float t = dx > 100 ? std::min(0.2f + 0.001f * dx, 0.6f) : 0.2f;  // thickness at the ends
  a2b("%.1f %.1f %.1f %.1f "
      "%.1f %.1f 0 %.1f "
      "%.1f %.1f %.1f %.1f "
      "%.1f %.1f %.1f %.1f SL\n",
      k.xx2 - d, k.yy2 + shift + s, k.xx1 + d, k.yy1 + shift + s,
      k.x1, k.y1 + shift + s * t, s * t,
      k.xx1, k.yy1 + shift, k.xx2, k.yy2 + shift,
      k.x2, k.y2 + shift, k.x1, k.y1 + shift);
  reach_curve(k.x1, k.y1 + shift, k.xx1, k.yy1 + shift, k.xx2, k.yy2 + shift, k.x2, k.y2 + shift,
              1.2);
  return curve_extreme(s, k.y1, k.yy1, k.yy2, k.y2) + shift + s;  // the outer curve lies 1 further out
}

// The outline of a note head beyond its centre on the side s = +1 (above): points across its
// width. Below, the head is the same turned half round.
constexpr Obstacle HEAD_TOP[] = {{-3, 1.2f}, {-1.5f, 2.6f}, {1, 3.4f}, {3, 2.6f}};
constexpr float WHOLE_WIDEN = 1.6f;   // a whole note's head is this much wider
constexpr float LEDGER_HALF = 5.5f;   // half the length of a ledger line
constexpr float LEDGER_EDGE = 0.5f;   // half the thickness of a ledger line
constexpr float FLAG_REACH = 4;       // a flag leaves its stem this far to the right ...
constexpr float FLAG_DROP = 3;        // ... this far back along the stem
constexpr float NO_MARK = -999;       // a note's mark height below this: it has no staccato

// The points that a slur in direction s passes beyond for note n between its ends, each already
// moved out by the clearance: its outer head across its width, the ends of the outer ledger line
// and, when the stem stands on the slur's side, the stem's end and its flag (a beam runs
// straight between the stem ends, so these cover it too).
void note_obstacles(const SYMBOL& n, float s, std::vector<Obstacle>& out) {
  const int outer = s > 0 ? n.ymx : n.ymn;
  float hx = n.x;
  for (int m = 0; m < heads(n); m++)
    if (head_y(n, m) == outer) hx = n.x + n.shhd[m];
  const float widen = n.head == HEAD_WHOLE ? WHOLE_WIDEN : 1;
  const float yo = static_cast<float>(outer);
  for (const Obstacle& p : HEAD_TOP) out.push_back({hx + s * p.x * widen, yo + s * (p.y + NOTE_GAP)});

  // The ledger line nearest the slur: at or inside the outer head, outside the staff.
  const bool ledger = s > 0 ? outer >= 30 : outer <= -6;
  if (ledger) {
    const float ly = static_cast<float>(outer - outer % 6);
    const float half = LEDGER_HALF * widen;
    for (float lx : {n.x - half, n.x + half}) out.push_back({lx, ly + s * (LEDGER_EDGE + NOTE_GAP)});
  }

  // A staccato dot, written on the side away from the stem, lies inside the slur on that side.
  const float away = n.stem == 1 ? -1 : 1;
  if (n.dc.top > NO_MARK && away == s)
    out.push_back({n.x, n.dc.top + s * (static_cast<float>(DOT_RADIUS) + NOTE_GAP)});

  if (n.stem == 0 || (n.stem > 0) != (s > 0)) return;
  const float xs = n.x + STEM_DX * static_cast<float>(n.stem);
  out.push_back({xs, n.ys + s * NOTE_GAP});
  if (n.flags > 0 && n.word_st && n.word_end)
    out.push_back({xs + FLAG_REACH, n.ys + s * (NOTE_GAP - FLAG_DROP)});
}

// How far the curve falls short of passing beyond the worst of the points in direction s; its
// index in `at`, -1 when every point is clear.
float worst_note_point(const Curve& k, const std::vector<Obstacle>& points, float s, int* at) {
  float worst = 0;
  *at = -1;
  for (size_t i = 0; i < points.size(); i++) {
    const Obstacle& o = points[i];
    if (o.x <= k.x1 || o.x >= k.x2) continue;
    const float d = s * (o.y - curve_height_at(k, o.x));
    if (d > worst) {
      worst = d;
      *at = static_cast<int>(i);
    }
  }
  return worst;
}

// A slur passes beyond every note strictly between k1 and k2 by the clearance, its ends staying
// where they are. Moving a control point outwards moves the curve outwards everywhere between
// the ends, most near that control point: each step moves the two control points by the least
// that clears the worst point, so that the slur rises higher near a high note than away from it.
// Only what would take the control points further out than MAX_RAISE moves the whole slur.
// (A nested slur is moved out by its level after this, and so passes over the inner ones.)
void clear_notes(int k1, int k2, float s, Curve* k) {
  std::vector<Obstacle> points;
  for (int i = k1 + 1; i < k2; i++)
    if (sym[i].type == NOTE) note_obstacles(sym[i], s, points);
  if (points.empty() || k->x2 - k->x1 < MIN_SPAN) return;
  float raised1 = 0, raised2 = 0;
  for (int step = 0; step < 40; step++) {
    int at = -1;
    const float d = worst_note_point(*k, points, s, &at);
    if (at < 0 || d <= 0.05f) return;
    const float t = curve_t_at(*k, points[static_cast<size_t>(at)].x), u = 1 - t;
    const float b1 = 3 * u * u * t, b2 = 3 * u * t * t;  // how far the curve follows each point
    const float norm = b1 * b1 + b2 * b2;
    float e1 = 0, e2 = 0, whole = d;
    if (norm > 1e-6f) {
      e1 = d * b1 / norm;
      e2 = d * b2 / norm;
      // the share of the step the control points can still take
      const float f = std::clamp(std::min((MAX_RAISE - raised1) / e1, (MAX_RAISE - raised2) / e2),
                                 0.0f, 1.0f);
      e1 *= f;
      e2 *= f;
      whole = d * (1 - f);
    }
    raised1 += e1;
    raised2 += e2;
    k->yy1 += s * (e1 + whole);
    k->yy2 += s * (e2 + whole);
    k->y1 += s * whole;
    k->y2 += s * whole;
  }
}

// Steps from the two end points to the written curve: inset, slope limit, outer end pulled in,
// lifted over the notes strictly between k1 and k2, height from the span and the note count,
// over the tuplet brackets under it, and clear of the notes between.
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

  // The outer end is pulled in towards the middle and lowered. An end at a note moves out
  // towards the note's own x instead, back over the inset, so that a steep slur ends over (or
  // under) its note.
  const float dy = std::clamp(y2 - y1, -8.0f, 8.0f);
  const float z = std::fabs(dy);
  const float pull1 = sym[k1].type == NOTE ? -std::min(0.5f * z, addx) : 0.5f * z;
  const float pull2 = sym[k2].type == NOTE ? -std::min(0.5f * z, addx) : 0.5f * z;
  if (dy > 0) {
    if (s > 0) { x2 -= pull2; y2 -= 0.3f * z; }
    else { x1 += pull1; y1 += 0.3f * z; }
  } else {
    if (s > 0) { x1 += pull1; y1 -= 0.3f * z; }
    else { x2 -= pull2; y2 += 0.3f * z; }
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
  // The ends rise by a part of it, by one staff space at most, so that they stay at their
  // notes: the curve itself goes over a note far beyond the others.
  const float lift = std::clamp(0.4f * h, -END_LIFT, END_LIFT);
  y1 += lift;
  y2 += lift;
  h = 0.6f * h;

  const float span = x2 - x1;
  const float hmin = nn > 3 ? s * (0.12f * span + 12) : s * (0.03f * span + 8);
  float height = std::clamp(extreme(s, hmin, 3 * h), -MAX_HEIGHT, MAX_HEIGHT);
  height = extreme(s, height, 0.8f * s * std::fabs(y2 - y1));
  const float shift = 3 * s * static_cast<float>(level);
  clear_brackets(k1, k2, s, shift, x1, &y1, x2, &y2, &height);
  Curve k = slur_curve(x1, y1, x2, y2, height);
  clear_notes(k1, k2, s, &k);
  write_curve(k, s, shift);  // the texts written after it go over the ink it leaves
}

// Where a tie or slur piece ending at x_end starts when it arrives from the symbol c before the
// line's first note and c is an opening signature or the inkless bar after them: ARRIVAL_GAP
// after their room, nearer them only where the note stands close (PIECE_LENGTH before x_end,
// never within 1.5 of their room). After a bar that is drawn, x stays (the piece starts at the
// bar, as inside a line).
void start_after_opening(const SYMBOL& c, float x_end, float* x) {
  const bool opening = c.type == CLEF || c.type == KEYSIG || c.type == TIMESIG ||
                       (c.type == BAR && c.u == BAR_INVIS);
  if (!opening) return;
  const float room = c.x + c.wr;
  *x = std::max(std::min(room + ARRIVAL_GAP, x_end - PIECE_LENGTH), room + 1.5f);
}

// One slur in direction s from k1 to k2 over nn notes and rests (the steps of drawSlur).
void draw_slur(int k1, int k2, int nn, int level, float s) {
  const SYMBOL& a = sym[k1];
  const SYMBOL& b = sym[k2];
  const bool n1 = a.type == NOTE, n2 = b.type == NOTE;
  float x01 = a.x + a.wr, y01 = 0, x02 = b.x, y02 = 0;
  if (n1) note_end(a, s, true, &x01, &y01);
  if (n2) note_end(b, s, false, &x02, &y02);
  // A piece arriving from the opening signatures starts clear of them.
  if (!n1) start_after_opening(a, x02, &x01);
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

// One slur piece in direction s from k1 to k2 (the steps of drawPhrasing).
void draw_phrasing(int k1, int k2, int level, float s) {
  if (k1 == k2) return;
  check_staff_room();
  int nn = 0;
  for (int k = k1; k <= k2; k++)
    if (is_note_or_rest(sym[k])) nn++;
  draw_slur(k1, k2, nn, level, s);
}

// A slur that leaves the line's last symbol k runs to an open end past it, as ties do.
// Returns its direction.
float drawSlurToLineEnd(int k) {
  check_staff_room();
  const SYMBOL& n = sym[k];
  const float s = slur_direction(k, k);
  float x01 = n.x + n.wr, y01 = n.y + 6 * s;
  if (n.type == NOTE) note_end(n, s, true, &x01, &y01);
  shape_slur(k, k, 1, 0, s, x01, y01, n.x + OPEN_END, y01 + 1.2f * s);
  return s;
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

// Whether note k is the first note of the line (a tie arriving there comes from the line
// before).
bool opens_line(int k) {
  for (int j = 0; j < k; j++)
    if (sym[j].type == NOTE) return false;
  return true;
}

// Whether a piece leaving a note for the symbol `to` runs off the end of the line, to be
// continued on the next one (not into a repeat or thick bar).
bool runs_off_line(int to) { return to == nsym - 1 && !is_cut_bar(sym[to], false); }

// Where a tie or slur piece arriving at k starts: at the nearest bar before it that cuts, in
// either direction, or before the line's first note or rest.
int arrival_cut(int k) {
  int from = prev_scut(k);
  for (int j = k - 1; j > from; j--)
    if (is_cut_bar(sym[j], false)) return j;
  return from;
}

// Whether a tie in direction s at the head at height h lies at the height of the repeat dots
// (in the two spaces next to the middle line).
bool meets_repeat_dots(int h, float s) {
  const float near = static_cast<float>(h) + 4 * s, far = static_cast<float>(h) + 9 * s;
  return std::max(near, far) > 9 - DOT_RADIUS && std::min(near, far) < 15 + DOT_RADIUS;
}

// Whether another head of chord c lies beyond the head at height h in direction s: a tie of
// that head in direction s runs between the heads.
bool head_beyond(const SYMBOL& c, int h, float s) {
  for (int m = 0; m < heads(c); m++)
    if (s * static_cast<float>(head_y(c, m) - h) > 0) return true;
  return false;
}

// The middle of the space a tie between the heads of a chord lies in: the head's own space, or
// for a head on a line the space next to it in direction s.
float tie_space(int h, float s) {
  return static_cast<float>(h) + (h % 6 == 0 ? 3 * s : 0);
}

// Whether a tie with its ends at heights y1 and y2 and the inner edge of its middle at mid, in
// direction s, keeps its ends and its middle off the staff lines.
bool off_staff_lines(float y1, float y2, float mid, float s) {
  const float lo = std::min(mid, mid + s * TIE_MIDDLE) - LINE_CLEAR;
  const float hi = std::max(mid, mid + s * TIE_MIDDLE) + LINE_CLEAR;
  for (int l = 0; l <= STAFF_TOP; l += 6) {
    const float line = static_cast<float>(l);
    if (std::fabs(y1 - line) < END_CLEAR || std::fabs(y2 - line) < END_CLEAR) return false;
    if (line > lo && line < hi) return false;
  }
  return true;
}

// The least vertical move of the tie k in direction s that keeps its ends and middle off the
// staff lines: outwards, or back towards its heads by at most back. 0 when none is found.
float staff_line_move(const Curve& k, float s, float back) {
  const float mid = bezier(0.5f, k.y1, k.yy1, k.yy2, k.y2);
  for (int i = 0; i <= 60; i++) {
    const float d = 0.1f * static_cast<float>(i);
    if (off_staff_lines(k.y1 + s * d, k.y2 + s * d, mid + s * d, s)) return s * d;
    if (d <= back && off_staff_lines(k.y1 - s * d, k.y2 - s * d, mid - s * d, s)) return -s * d;
  }
  return 0;
}

// Whether the tie k in direction s passes through or close by a dot of chord c.
bool meets_dots(const SYMBOL& c, const Curve& k, float s) {
  const float r = static_cast<float>(DOT_RADIUS);
  for (int m = 0; m < heads(c) && c.dots > 0; m++) {
    const int h = head_y(c, m);
    const float dy = static_cast<float>(h + dot_rise(h));
    for (int j = 0; j < c.dots; j++) {
      const float dx = c.x + static_cast<float>(dot_offset(c, h) + j * DOT_STEP);
      if (dx + r < k.x1 || dx - r > k.x2) continue;
      const float y = curve_height_at(k, std::clamp(dx, k.x1, k.x2));
      const float near = std::min(std::fabs(dy - y), std::fabs(dy - y - s * TIE_MIDDLE));
      const bool across = (dy - y) * s > 0 && (dy - y) * s < TIE_MIDDLE;
      if (across || near < r + DOT_CLEAR) return true;
    }
  }
  return false;
}

// Where a tie leaving chord c starts when it starts after the dots of all its heads.
float after_dots(const SYMBOL& c) {
  double last = 0;
  for (int m = 0; m < heads(c); m++) last = std::max(last, dot_offset(c, head_y(c, m)));
  return c.x + static_cast<float>(last + (c.dots - 1) * DOT_STEP + DOT_RADIUS) + DOT_GAP;
}

// One tie or chord slur in direction s: from head m1 of k1 to head m2 of k2 (job 0), leaving
// head m1 of k1 for the symbol `cut` (job 2; 30 points past the note when that is the note
// itself), or arriving at it from `cut` (job 1; a piece from the opening signatures starts a
// little after them).
// A tie beyond the heads of its chords starts and ends 4 or more from its heads; one between
// them lies in the space of its head (its own, or the next one in its direction for a head on
// a line), flatter. Either starts clear of every dot of its chord (after them, room allowing),
// and keeps its ends and its middle off the staff lines. A tie above a dotted note on a line
// rises over the dots; above one on a space it starts after them, room allowing.
void write_tie(int k1, int m1, int k2, int m2, float s, int job, int cut) {
  const SYMBOL& a = sym[k1];
  const SYMBOL& b = sym[k2];
  float x1 = a.x, x2 = b.x;
  if (job == 2) x2 = cut == k1 ? x1 + OPEN_END : sym[cut].x;
  else if (job == 1) x1 = sym[cut].x;
  // A piece that would run into the dots of a repeat sign stops before them, or starts after
  // them, room allowing.
  if (job != 0 && cut != k1 && meets_repeat_dots(head_y(a, m1), s)) {
    const SYMBOL& bar = sym[cut];
    const float gap = static_cast<float>(REPEAT_DOTS_GAP);
    const bool before = job == 2 && (bar.u == BAR_RREP || bar.u == BAR_DREP);
    const bool after = job == 1 && (bar.u == BAR_LREP || bar.u == BAR_DREP);
    if (bar.type == BAR && (before || after) && x2 - x1 - gap >= TIE_ROOM + 6) {
      if (before) x2 -= gap;
      else x1 += gap;
    }
  }
  const float addx = std::min(0.04f * (x2 - x1), 3.0f);
  const float addy = std::min(0.02f * (x2 - x1), 3.0f);
  x1 += 3 + addx;
  x2 -= 3 + addx;
  const int h1 = head_y(a, m1), h2 = head_y(b, m2);
  const bool between = head_beyond(a, h1, s) || head_beyond(b, h2, s);
  // A stem beside the tie's ends: one between the heads passes it on either side.
  if ((s > 0 || between) && a.stem > 0) x1 += 1.5f;
  if ((s < 0 || between) && b.stem < 0) x2 -= 1.5f;
  // From the opening signatures: clear of them.
  if (job == 1) start_after_opening(sym[cut], x2, &x1);

  float y1 = static_cast<float>(h1) + s * (addy + 4);
  float y2 = static_cast<float>(h2) + s * (addy + 4);
  float least = OUTER_TIE_LEAST;  // how near its heads a tie beyond them may come
  if (between) {
    y1 = tie_space(h1, s) - s * INNER_TIE_END;
    y2 = tie_space(h2, s) - s * INNER_TIE_END;
  } else if (s > 0 && h2 % 6 == 0 && a.dots > 0) {
    // a tie above dotted notes on a line clears the dots
    y1 = y2 = static_cast<float>(h2) + addy + 5.5f;
    x1 -= 2;
    x2 += 2;
    least = DOTTED_TIE_LEAST;
  } else if (s > 0 && job != 1 && a.dots > 0) {
    const float after = after_dots(a);
    if (x2 - after >= TIE_ROOM) x1 = std::max(x1, after);
  }

  // The curve, moved off the staff lines (a tie between the heads lies in its space already).
  const auto place = [&]() {
    const float bulge = 0.04f * (x2 - x1) + 5;
    Curve k = slur_curve(x1, y1, x2, y2, s * (between ? std::min(bulge, INNER_TIE_BULGE) : bulge));
    if (!between) {
      const float back = s * (y1 - static_cast<float>(h1)) - least;
      const float move = staff_line_move(k, s, std::max(back, 0.0f));
      k = slur_curve(x1, y1 + move, x2, y2 + move, s * bulge);
    }
    return k;
  };
  if (x2 - x1 < MIN_SPAN) return;
  Curve k = place();
  if (job != 1 && a.dots > 0 && meets_dots(a, k, s)) {
    const float after = after_dots(a);
    if (x2 - after >= TIE_ROOM && after > x1) {
      x1 = after;
      k = place();
    }
  }
  write_curve(k, s, 0);  // the texts written after it go over the ink it leaves
}

// Direction of the tie or chord slur leaving head m of k1 for k2: away from the other notes of
// a chord at its top and bottom, else with the slurs. A single note's tie written inside a
// chord ("[c-]") arches up, one written after it ("c-") away from its stem.
float head_direction(int k1, int k2, int m, bool written_after) {
  const SYMBOL& a = sym[k1];
  const int nh = heads(a);
  float s = slur_direction(k1, k2);
  if (written_after && nh <= 1) return s;
  if (is_lowest(a, nh, a.pits[m])) s = -1;
  if (is_highest(a, nh, a.pits[m])) s = 1;
  return s;
}

// The pairs of chord notes joined by ties and chord slurs for one job of drawSlurs.
void collect_pairs(int k1, int k2, int job, std::vector<int>& m1s, std::vector<int>& m2s) {
  const SYMBOL& a = sym[k1];
  const int nh1 = heads(a);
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
  const int nh2 = heads(b);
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

// The heads joined by the tie written after note k ("-") to note l: every head of k with the
// first head of l of the same pitch. None unless l is the note or chord that follows k.
std::vector<std::pair<int, int>> tied_heads(int k, int l) {
  std::vector<std::pair<int, int>> out;
  const SYMBOL& a = sym[k];
  const SYMBOL& b = sym[l];
  if (a.tie_st <= 0 || b.tie_end <= 0 || a.type != NOTE || b.type != NOTE) return out;
  for (int j = k + 1; j < l; j++)
    if (is_note_or_rest(sym[j])) return out;
  for (int m1 = 0; m1 < heads(a); m1++)
    for (int m2 = 0; m2 < heads(b); m2++)
      if (b.pits[m2] == a.pits[m1]) {
        out.emplace_back(m1, m2);
        break;
      }
  return out;
}

// The ties written after note k to the note l that follows it; a repeat or thick bar between
// them cuts each into a piece to the bar and a piece from it, in one direction.
void draw_written_ties(int k, int l, const std::vector<std::pair<int, int>>& pairs) {
  check_staff_room();
  const int cut = next_scut(k);
  for (const auto& [m1, m2] : pairs) {
    const float s = head_direction(k, l, m1, true);
    if (cut < l) {
      write_tie(k, m1, k, m1, s, 2, cut);
      write_tie(l, m2, l, m2, s, 1, arrival_cut(l));
    } else {
      write_tie(k, m1, l, m2, s, 0, -1);
    }
  }
}

// The piece of a tie written after note k that runs to the next cut or off the line; its
// direction goes to the next line when it runs off.
void leave_written_ties(int k, VoiceCarry& vc) {
  check_staff_room();
  const int cut = next_scut(k);
  for (int m = 0; m < heads(sym[k]); m++) {
    const float s = head_direction(k, k, m, true);
    write_tie(k, m, k, m, s, 2, cut);
    if (cut == k || runs_off_line(cut)) vc.next_ties.emplace_back(sym[k].pits[m], s);
  }
}

// The pieces of a tie from the note before that arrive at note k. At the line's first note they
// arrive at the heads whose pitch left the line before, in the direction their first pieces
// took; elsewhere (the first note of a second ending) at every head.
void arrive_written_ties(int k, VoiceCarry& vc) {
  check_staff_room();
  const int from = arrival_cut(k);
  const SYMBOL& n = sym[k];
  std::vector<int> tied;
  if (opens_line(k))
    for (int m = 0; m < heads(n); m++)
      for (const auto& [pitch, dir] : vc.ties)
        if (pitch == n.pits[m]) {
          tied.push_back(m);
          break;
        }
  const bool carried_in = !tied.empty();
  if (!carried_in)
    for (int m = 0; m < heads(n); m++) tied.push_back(m);
  for (int m : tied) {
    float s = head_direction(k, k, m, true);
    if (carried_in) s = take_direction(vc.ties, n.pits[m], s);
    write_tie(k, m, k, m, s, 1, from);
  }
}

}  // namespace

void clear_slur_carry() { carried.clear(); }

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
  return write_curve(slur_curve(x1, y1, x2, y2, height), s, shift);
}

void drawChSlurs(int k1, int k2, int nh1, int nh2, int nslur, std::span<const int> mhead1,
                 std::span<const int> mhead2, int job) {
  VoiceCarry& vc = voice_carry();
  const SYMBOL& a = sym[k1];
  const int n = std::min({nslur, static_cast<int>(mhead1.size()), static_cast<int>(mhead2.size())});
  const int cut = job == 2 ? next_scut(k1) : job == 1 ? arrival_cut(k1) : -1;
  const bool from_line_before = job == 1 && opens_line(k1);
  for (int i = 0; i < n; i++) {
    const int m1 = mhead1[i], m2 = mhead2[i];
    if (m1 < 0 || m1 >= std::min(nh1, MAXHD) || m2 < 0 || m2 >= std::min(nh2, MAXHD)) continue;
    float s = head_direction(k1, k2, m1, false);
    // A piece arriving at the line's first note keeps the direction its first piece took.
    if (from_line_before) s = take_direction(vc.chord_ties, a.pits[m1], s);
    write_tie(k1, m1, k2, m2, s, job, cut);
    if (job == 2 && (cut == k1 || runs_off_line(cut))) vc.next_chord_ties.emplace_back(a.pits[m1], s);
  }
}

void drawSlurs(int k1, int k2, int job) {
  if (job == 0 && next_scut(k1) < k2) {
    // A repeat or thick bar between the notes: their ties and chord slurs run into the bar, and
    // those the next note receives start from it.
    drawSlurs(k1, k1, 2);
    drawSlurs(k2, k2, 1);
    return;
  }
  check_staff_room();
  std::vector<int> m1s, m2s;
  collect_pairs(k1, k2, job, m1s, m2s);
  drawChSlurs(k1, k2, sym[k1].npitch, sym[k2].npitch, static_cast<int>(m1s.size()), m1s, m2s,
              job);
}

void drawAllSlurs() {
  VoiceCarry& vc = voice_carry();
  vc.next_chord_ties.clear();
  int i1 = -1;
  for (int k = 0; k < nsym; k++)
    if (sym[k].type == NOTE) {
      i1 = k;
      break;
    }
  if (i1 >= 0) {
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
  vc.chord_ties.swap(vc.next_chord_ties);
}

void drawSlur(int k1, int k2, int nn, int level) {
  draw_slur(k1, k2, nn, level, slur_direction(k1, k2));
}

void drawPhrasing(int k1, int k2, int level) {
  if (k1 == k2) return;
  draw_phrasing(k1, k2, level, slur_direction(k1, k2));
}

void drawAllPhrasings() {
  VoiceCarry& vc = voice_carry();
  vc.next_ties.clear();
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
      const std::vector<std::pair<int, int>> tied = tied_heads(k, l);
      const int cut = next_scut(k);
      if (!tied.empty()) {
        // A tie written after the note: drawn as the ties between chords are, close to the
        // heads.
        draw_written_ties(k, l, tied);
        sym[k].tie_st--;
        sym[l].tie_end--;
      } else if (cut < l) {
        // Cut at the repeat or ending: the second piece starts again at the last cut before
        // the end, which is at least the one that cut the slur, and arches the same way.
        const float s = slur_direction(k, cut);
        draw_phrasing(k, cut, level, s);
        draw_phrasing(std::max(prev_scut(l), cut), l, level, s);
      } else {
        drawPhrasing(k, l, level);
      }
      sym[k].slur_st--;
      sym[l].slur_end--;
      drawn++;
    }
    if (!drawn) break;
  }
  // Pieces of the slurs and ties that cross the line's ends: one of each per symbol. Those
  // arriving keep the direction their first piece took on the line before.
  for (int k = 0; k < nsym; k++) {
    SYMBOL& n = sym[k];
    const bool note = n.type == NOTE;
    if (n.slur_end > 0) {
      const int ties = note ? std::clamp(n.tie_end, 0, n.slur_end) : 0;
      if (ties > 0) arrive_written_ties(k, vc);
      if (n.slur_end > ties) {
        const int from = prev_scut(k);
        float s = slur_direction(from, k);
        if (!vc.slurs.empty()) {
          s = vc.slurs.back();
          vc.slurs.pop_back();
        }
        draw_phrasing(from, k, 0, s);
      }
    }
    if (n.slur_st > 0) {
      const int ties = note ? std::clamp(n.tie_st, 0, n.slur_st) : 0;
      if (ties > 0) leave_written_ties(k, vc);
      if (n.slur_st > ties) {
        const int cut = next_scut(k);
        float s = slur_direction(k, cut);
        if (cut == k)
          s = drawSlurToLineEnd(k);
        else
          draw_phrasing(k, cut, 0, s);
        vc.slurs.push_back(s);
      }
    }
  }
  vc.ties.swap(vc.next_ties);
}

void draw_bracket(int p, int j1, int j2) {
  const Bracket b = bracket_of(j1, j2);
  // Chord symbols and annotations of the notes under the bracket go above it (annotations
  // below the staff stay).
  for (int k = j1; k <= j2; k++)
    if (is_note_or_rest(sym[k])) lift_texts(sym[k], on_line(b.xm, b.ym, b.sl, sym[k].x) + 4);

  a2b("%.1f %.1f %.1f %.1f hbr ", b.x1, b.y1, b.xm - 6, on_line(b.xm, b.ym, b.sl, b.xm - 6));
  a2b("%.1f %.1f %.1f %.1f hbr ", b.x2, b.y2, b.xm + 6, on_line(b.xm, b.ym, b.sl, b.xm + 6));
  a2b("%.1f %.1f (%d) bnum\n", b.xm, 0.5f * (b.y1 + b.y2) - 4, p);
  reach_line(b.x1, b.y1, b.x2, b.y2, 3.5, 0.5);  // the line with its hooks
  reach_number(b.xm, 0.5f * (b.y1 + b.y2) - 4);
}

void drawNPletBkts() {
  for (int i = 0; i < nsym; i++) {
    const SYMBOL& s = sym[i];
    if (!is_note_or_rest(s) || s.p_plet <= 0) continue;
    draw_bracket(s.p_plet, i, tuplet_end(i));
  }
}
