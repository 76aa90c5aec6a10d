#include "layout/spacing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "format/format.h"
#include "layout/alignment.h"
#include "layout/listing.h"
#include "main/options.h"
#include "parse/meter.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"

float f0p = 0, f5p = 0, f1p = 0, f0x = 0, f5x = 0, f1x = 0;
float lnnp = 0, bnnp = 0, fnnp = 0, lnnx = 0, bnnx = 0;
float lbnp = 0, bbnp = 0, rbnp = 0, lbnx = 0, bbnx = 0, rbnx = 0;
float lnbp = 0, bnbp = 0, rnbp = 0, lnbx = 0, bnbx = 0, rnbx = 0;
float alfa_last = 0, beta_last = 0;

namespace {

constexpr float NO_FIT = 99;         // glue factor when a line cannot be shrunk or stretched
constexpr float MAX_STRETCH = 1.2f;  // stretch beyond this leaves a line underfull
constexpr float MAX_STRETCH_CONTINUED = 0.1f;  // the same when input lines do not end staves
constexpr float BAR_ROOM = 8;        // room kept for a closing bar line when checking a fit
constexpr float TINY = 1e-3f;

// Relative width of a note along a quadratic through (0, g0), (0.5, g5), (1, g1), x in whole
// notes. Where the quadratic turns down (long notes at some strictness values) it is held at
// its top, so that a longer note never gets less room; it is never negative. The quadratic is
// evaluated from its vertex, so that rounding cannot make it turn down either.
float rising_curve(float g0, float g5, float g1, float x) {
  const float a = 2 * (g1 - 2 * g5 + g0);
  const float b = g1 - g0 - a;
  x = std::max(x, 0.0f);
  float v = b * x + g0;
  if (a != 0) {
    const float top = -b / (2 * a);
    const float peak = g0 - b * b / (4 * a);
    if (a < 0 && top > 0) x = std::min(x, top);
    v = peak + a * (top - x) * (top - x);
  }
  return std::max(std::max(v, g0), 0.0f);
}

float width_curve(float g0, float g5, float g1, float dur) {
  const float norm = std::max(rising_curve(g0, g5, g1, 0.25f), TINY);
  return rising_curve(g0, g5, g1, dur / WHOLE) / norm;
}

// Length of a measure of the tune's meter.
float measure_length() {
  const int m2 = default_meter.meter2 < 1 ? 1 : default_meter.meter2;
  return static_cast<float>(WHOLE) * static_cast<float>(default_meter.meter1) /
         static_cast<float>(m2);
}

bool is_note(const SYMBOL& s) { return s.type == NOTE; }

// The first and last positions of the list.
int first_position() { return xp[0].next; }
int last_position() { return xp[xp_end()].prec; }

// Raises the widths of the positions of consecutive symbols of one voice that stand side by
// side, and sets how strongly the pitch step between two notes shortens their distance.
void merge_adjacent_widths(const std::vector<SYMBOL>& syms, int n) {
  if (n <= 0) return;
  if (syms[0].p == first_position())
    xp[syms[0].p].wl = std::max(xp[syms[0].p].wl, syms[0].wl);
  if (syms[n - 1].p == last_position())
    xp[syms[n - 1].p].wr = std::max(xp[syms[n - 1].p].wr, syms[n - 1].wr);
  for (int i = 1; i < n; i++) {
    const SYMBOL& a = syms[i - 1];
    const SYMBOL& b = syms[i];
    XPOS& A = xp[a.p];
    XPOS& B = xp[b.p];
    if (A.next != b.p) continue;
    A.wr = std::max(A.wr, a.wr);
    B.wl = std::max(B.wl, b.wl);
    if (is_note(a) && is_note(b)) {
      const float f = b.word_st == 0 ? fnnp : 1;
      const float g = std::max(1 - 0.01f * std::fabs(b.y - a.y), 0.9f);
      B.tfac = f * g;
    }
  }
}

// Widens the positions between two consecutive symbols of one voice that other voices hold
// apart, when together they give less room than the two symbols need.
void widen_gaps(const std::vector<SYMBOL>& syms, int n) {
  const int end = xp_end();
  for (int i = 1; i < n; i++) {
    const SYMBOL& a = syms[i - 1];
    const SYMBOL& b = syms[i];
    if (xp[a.p].next == b.p) continue;
    const float need = b.wl + a.wr;
    float have = xp[b.p].wl + xp[a.p].wr;
    for (int k = xp[a.p].next; k != b.p && k != end; k = xp[k].next) have += xp[k].wl + xp[k].wr;
    if (have >= need || have <= 0) continue;
    const float f = need / have;
    xp[a.p].wr *= f;
    xp[b.p].wl *= f;
    for (int k = xp[a.p].next; k != b.p && k != end; k = xp[k].next) {
      xp[k].wl *= f;
      xp[k].wr *= f;
    }
  }
}

// Natural (p) and largest (x) distance of a note after a symbol that is not a note.
void note_after_other(XPOS& c, float prev_wr, float measure) {
  const float ap = lbnp * nwid(c.dur);
  const float mp = std::min(ap, lbnp * nwid(rbnp * measure));
  c.space = std::max(prev_wr + (1 - bbnp) * mp + bbnp * ap, 14.0f);
  const float ax = lbnx * xwid(c.dur);
  const float mx = std::min(ax, lbnx * xwid(rbnx * measure));
  c.stretch = std::max(prev_wr + (1 - bbnx) * mx + bbnx * ax, 18.0f);
  c.shrink = std::max(c.shrink, 12.0f);
}

void other_after_note(XPOS& c, const XPOS& prev, float measure) {
  c.space = std::max(
      c.wl + (1 - bnbp) * lnbp * nwid(rnbp * measure) + bnbp * lnbp * nwid(prev.dur), 13.0f);
  c.stretch = std::max(
      c.wl + (1 - bnbx) * lnbx * xwid(rnbx * measure) + bnbx * lnbx * xwid(prev.dur), 17.0f);
}

void note_after_note(XPOS& c, const XPOS& prev) {
  c.space = lnnp * (nwid(prev.dur) + nwid(c.dur)) * 0.5f * (1 - bnnp) + bnnp * lnnp * nwid(prev.dur);
  c.stretch =
      lnnx * (xwid(prev.dur) + xwid(c.dur)) * 0.5f * (1 - bnnx) + bnnx * lnnx * xwid(prev.dur);
}

void report_overfull(int bars) {
  if (verbose < 4) putfmt(stderr, "\n");
  putfmt(stderr, "+++ Overfull after %d bar%s in staff %d\n", bars, bars == 1 ? "" : "s", mline);
}

// The shrink and stretch factors of a line of natural width S, smallest M and largest X.
struct Glue {
  float alpha = 0, beta = 0;
  float used(float S, float M, float X) const { return (1 - alpha - beta) * S + beta * X + alpha * M; }
};

Glue choose_glue(float S, float M, float X, float width, bool last_line) {
  Glue g;
  if (S <= width) {
    g.beta = X > S ? (width - S) / (X - S) : NO_FIT;
    if (!cfmt.stretchstaff) g.beta = 0;
  } else {
    g.alpha = M < S ? (S - width) / (S - M) : NO_FIT;
  }
  if (gmode == GLUE_SHRINK) g = {1, 0};
  if (gmode == GLUE_STRETCH) g = {0, 1};
  if (gmode == GLUE_SPACE) g = {0, 0};
  const float max_stretch = cfmt.continueall ? MAX_STRETCH_CONTINUED : MAX_STRETCH;
  if (g.beta > max_stretch) {
    // Underfull: a few bars are not spread over the whole staff. A line that would be
    // stretched (the last one only when it is asked to be) is set like the one before and ends
    // short; it takes over only a stretch, since shrinking a line that has room to spare would
    // crush its notes.
    g.alpha = 0;
    if (!cfmt.stretchstaff) g.beta = 0;
    if (last_line ? !cfmt.stretchlast : cfmt.stretchstaff) {
      const Glue before{0, beta_last};
      g = before.used(S, M, X) < width ? before : Glue{};
    }
    if (!cfmt.continueall && vb > 2)
      putfmt(stderr, "\n%s: +++ Underfull (%.0fpt of %.0fpt) in staff %d\n", "set_glue",
             g.used(S, M, X) * cfmt.scale, cfmt.staffwidth, mline);
  }
  // Shrinking past the smallest distances would make notes cross.
  g.alpha = std::clamp(g.alpha, 0.0f, 1.0f);
  g.beta = std::max(g.beta, 0.0f);
  return g;
}

// How far a line may be shrunk before it counts as overflowing.
float permitted_shrink() {
  if (gmode == GLUE_SPACE) return 0;
  if (cfmt.continueall && gmode == GLUE_FILL) return cfmt.maxshrink;
  return 1;
}

// A place where a line may end: after a bar that closes a bar with notes, or after a key
// change. S is the natural width of the line up to there, bars the bars it then holds.
struct Break {
  int after = 0;
  float S = 0;
  int bars = 0;
};

// A line as filled from ip1 towards the tentative end ip2, as far as the permitted shrink q
// lets it go.
struct Fill {
  int end = 0;            // where the line ends (exclusive)
  bool overflow = false;  // the music up to ip2 does not fit
  int bars = 0;           // bars that fit
};

// Fills a line from ip1 and ends it after the last place it may end at that fits; without
// one, at the first position that does not fit, but never before the position after ip1.
// Every place that fits goes to breaks when it is given.
Fill fill_line(int ip1, int ip2, float width, float q, std::vector<Break>* breaks) {
  const int end = xp_end();
  float S = 0, M = 0;
  int notes = 0, brk = -1;
  Fill f;
  int k = ip1;
  for (; k != ip2 && k != end; k = xp[k].next) {
    S += xp[k].space;
    M += xp[k].shrink;
    const float over = S - width + (xp[k].type == BAR ? 0 : BAR_ROOM);
    // Shrink factor needed; a line already at its smallest distances cannot shrink at all.
    const float a = M < S ? over / (S - M) : (over > 0 ? NO_FIT : 0);
    if (a > q) break;
    if (xp[k].type == NOTE) notes++;
    const bool closes_bar = xp[k].type == BAR && notes > 0;
    if (closes_bar) {
      f.bars++;
      notes = 0;
    }
    if (closes_bar || xp[k].type == KEYSIG) {
      brk = k;
      if (breaks) breaks->push_back({xp[k].next, S, f.bars});
    }
  }
  f.overflow = k != ip2 && k != end;
  if (!f.overflow)
    f.end = k;
  else if (brk >= 0)
    f.end = xp[brk].next;
  else
    f.end = k == ip1 ? xp[ip1].next : k;
  return f;
}

// Whether the music [from, to) fits into at most n lines filled one after the other.
bool fits_in_lines(int from, int to, float width, float q, int n) {
  const int end = xp_end();
  for (int k = from; k != to && k != end; k = fill_line(k, to, width, q, nullptr).end)
    if (--n < 0) return false;
  return true;
}

// The fewest lines that hold the music [from, to).
int lines_needed(int from, int to, float width, float q) {
  const int end = xp_end();
  int n = 0;
  for (int k = from; k != to && k != end; k = fill_line(k, to, width, q, nullptr).end) n++;
  return n;
}

// Where the first of the lines that the music [ip1, ip2) needs ends so that they come out
// alike: of the places the first line may end at (breaks, in order), the one nearest to an
// even share of the natural width that still leaves the rest to the fewest lines. Filling
// each line in turn would crush the first lines and leave a few bars for the last. nullptr
// when the line has no place to end at.
const Break* balanced_break(int ip1, int ip2, float width, float q,
                            const std::vector<Break>& breaks) {
  if (breaks.empty()) return nullptr;
  const int end = xp_end();
  const int n = lines_needed(ip1, ip2, width, q);
  float total = 0;
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) total += xp[k].space;
  const float share = total / static_cast<float>(std::max(n, 1));
  size_t c = 0;
  for (size_t i = 1; i < breaks.size(); i++)
    if (std::fabs(breaks[i].S - share) < std::fabs(breaks[c].S - share)) c = i;
  // Ending later never makes the rest need more lines, and the last place is where filling
  // the line ends it: the first place from c on that leaves n - 1 lines is found by halving.
  auto leaves_rest = [&](size_t i) { return fits_in_lines(breaks[i].after, ip2, width, q, n - 1); };
  if (leaves_rest(c)) return &breaks[c];
  size_t lo = c + 1, hi = breaks.size() - 1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (leaves_rest(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return &breaks[lo];
}

void report_glue(const Glue& g, float total, float S, float M, float X) {
  std::string what;
  if (g.alpha > 0)
    what = strfmt("Shrink staff %.0f%%", g.alpha * 100);
  else if (g.beta > 0)
    what = strfmt("Stretch staff %.0f%%", g.beta * 100);
  else
    what = "No shrink or stretch";
  trace("%s to width %.0f (%.0f,%.0f,%.0f)\n", what.c_str(), total, M, S, X);
}

}  // namespace

void set_style_pars(float strictness) {
  const float s = std::isfinite(strictness) ? std::clamp(strictness, 0.0f, 1.0f) : 0.0f;
  f0p = 0.4f * (1 - s) * (1 - s);
  f5p = 0.6f;
  f1p = 1.0f;
  f0x = 0.6f * (1 - s) * (1 - s);
  f5x = 0.7f;
  f1x = 1.0f;
  lnnp = 40, lnnx = 90;
  bnnp = 1, bnnx = 1;
  fnnp = 1;
  lbnp = 30, lbnx = 50;
  bbnp = 0.2f, bbnx = 0.2f;
  rbnp = 0.12f, rbnx = 0.10f;
  lnbp = 30, lnbx = 55;
  bnbp = 0.9f, bnbx = 0.9f;
  rnbp = 0.1f, rnbx = 0.1f;
  if (verbose > 3)
    putfmt(stderr, "Set style parameters, strictness %.2f (f0p=%.3f, f0x=%.3f)\n", s, f0p, f0x);
}

float nwid(float dur) { return width_curve(f0p, f5p, f1p, dur); }

float xwid(float dur) { return width_curve(f0x, f5x, f1x, dur); }

void set_xpwid() {
  const int end = xp_end();
  for (int k = first_position(); k != end; k = xp[k].next) {
    xp[k].wl = xp[k].wr = 1;
    xp[k].tfac = 1;
  }
  for (int v = nvoice - 1; v >= 0; v--)
    if (voice[v].draw) merge_adjacent_widths(symv[v], voice[v].nsym);
  for (int v = nvoice - 1; v >= 0; v--)
    if (voice[v].draw) widen_gaps(symv[v], voice[v].nsym);
}

void set_spaces() {
  const int end = xp_end();
  const float measure = measure_length();
  for (int k = first_position(); k != end; k = xp[k].next) {
    const int next = xp[k].next;
    xp[k].dur = next != end ? xp[next].time - xp[k].time : 0;
  }
  int prev = -1;
  for (int k = first_position(); k != end; prev = k, k = xp[k].next) {
    XPOS& c = xp[k];
    const float prev_wr = prev >= 0 ? xp[prev].wr : 0;
    const bool after_note = prev >= 0 && xp[prev].type == NOTE;
    c.shrink = prev_wr + c.wl;
    c.space = c.stretch = c.shrink;
    if (c.type == NOTE && after_note)
      note_after_note(c, xp[prev]);
    else if (c.type == NOTE)
      note_after_other(c, prev_wr, measure);
    else if (after_note)
      other_after_note(c, xp[prev], measure);
    c.space *= c.tfac;
    c.stretch *= c.tfac;
    c.space = std::max(c.space, c.shrink);
    c.stretch = std::max(c.stretch, c.space);
  }
  if (verbose > 10) print_poslist();
}

int check_overflow(int ip1, int ip2, float width) {
  const float q = permitted_shrink();
  std::vector<Break> breaks;
  const Fill fill = fill_line(ip1, ip2, width, q, &breaks);
  if (!fill.overflow) return fill.end;
  const Break* b = balanced_break(ip1, ip2, width, q, breaks);
  if (!cfmt.continueall) report_overfull(b ? b->bars : fill.bars);
  return b ? b->after : fill.end;
}

float set_glue(int ip1, int ip2, float width) {
  const int end = xp_end();
  float S = 0, M = 0, X = 0;
  int n = 0, last = -1;
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) {
    S += xp[k].space;
    M += xp[k].shrink;
    X += xp[k].stretch;
    last = k;
    n++;
  }
  if (last >= 0 && xp[last].type != BAR) {
    const float s0 = 3 + xp[last].wr;
    float s1 = s0;
    if (xp[last].type == NOTE) s1 = std::max(s0, xp[last].wr + lnbp * nwid(xp[last].dur));
    M += s0;
    S += s1;
    X += s1;
  }
  const Glue g = choose_glue(S, M, X, width, ip2 == end);
  float total = g.used(S, M, X);
  // Nothing to stretch (or no distances at all) while the line is to fill the width: the room
  // left is shared out evenly.
  float extra = 0;
  if (n > 0 && S < width && (S < TINY || (g.beta >= NO_FIT && X - S < TINY))) {
    extra = (width - total) / static_cast<float>(n);
    total = width;
  }
  float x = 0;
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) {
    x += xp[k].space * (1 - g.alpha - g.beta) + xp[k].stretch * g.beta + xp[k].shrink * g.alpha +
         extra;
    xp[k].x = x;
  }
  alfa_last = g.alpha;
  beta_last = g.beta;
  if (vb > 1) report_glue(g, total, S, M, X);
  return total;
}

void adjRests(int n) {
  auto sounding = [](const SYMBOL& s) { return s.type == NOTE || s.type == REST; };
  for (int i = 2; i <= n - 2; i++) {
    SYMBOL& s = sym[i];
    if (s.type != REST || !s.fullmes || sounding(sym[i - 1]) || sounding(sym[i + 1])) continue;
    s.head = HEAD_WHOLE;
    s.dots = 0;
    s.x = 0.5f * (sym[i - 1].x + sym[i + 1].x);
  }
}

void adjSpace(int n) {
  // Tuplets: r notes or rests of one length from a tuplet start.
  int first = -1, left = 0;
  for (int i = 1; i < n; i++) {
    const SYMBOL& s = sym[i];
    if (s.type != NOTE && s.type != REST) {
      first = -1;
      continue;
    }
    if (s.p_plet) {
      first = i;
      left = s.r_plet;
    } else if (first >= 0 && s.len != sym[first].len) {
      first = -1;
    }
    if (first >= 0 && --left <= 0) {
      adjGroup(first, i);
      first = -1;
    }
  }
  // Beam groups of exactly three notes of one length.
  first = -1;
  int count = 0;
  for (int i = 1; i < n; i++) {
    const SYMBOL& s = sym[i];
    if (s.type == NOTE && s.word_st && !s.word_end && !s.p_plet) {
      first = i;
      count = 1;
      continue;
    }
    if (first < 0) continue;
    if (s.type != NOTE || s.len != sym[first].len) {
      first = -1;
      continue;
    }
    count++;
    if (s.word_end) {
      if (count == 3) adjGroup(first, i);
      first = -1;
    }
  }
}

void adjGroup(int i1, int i2) {
  if (i2 <= i1) return;
  const float D = sym[i2].x - sym[i1].x;
  const int n = i2 - i1;
  const float d = static_cast<float>(sym[i1].len);
  const float p = lnnp * nwid(d);
  const float e = lnnx * xwid(d);
  const float P = static_cast<float>(n) * p;
  float W = sym[i1].wr + sym[i2].wl;
  for (int k = i1 + 1; k < i2; k++) W += sym[k].wl + sym[k].wr;
  float alpha = 0, beta = 0;
  bool even = false;
  if (D <= P) {
    even = std::fabs(W - P) < TINY;
    if (!even) alpha = (D - P) / (W - P);
  } else {
    even = std::fabs(static_cast<float>(n) * e - P) < TINY;
    if (!even) beta = (D - P) / (static_cast<float>(n) * e - P);
  }
  if (even || alpha < 0 || alpha > 1 || beta < 0) {
    // The group cannot be set from its distances: plain even steps keep its notes in order.
    for (int k = i1 + 1; k < i2; k++)
      sym[k].x = sym[i1].x + D * static_cast<float>(k - i1) / static_cast<float>(n);
    return;
  }
  for (int k = i1 + 1; k < i2; k++)
    sym[k].x = sym[k - 1].x + (1 - alpha - beta) * p + beta * e +
               alpha * (sym[k].wl + sym[k - 1].wr);
}
