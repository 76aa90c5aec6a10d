#include "draw/notes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "draw/extents.h"
#include "format/format.h"
#include "layout/stems.h"
#include "output/buffer.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

// Heights on the staff: lines at 0, 6, 12, 18 and 24, one diatonic step 3 points.
constexpr int STAFF_BOTTOM_LEDGER = -5;  // heads below this need ledger lines
constexpr int STAFF_TOP_LEDGER = 29;     // heads above this need ledger lines
constexpr double ACH_DEFAULT = 38.01;    // chord symbol 14 points above the top line
constexpr double ANN_BELOW_DEFAULT = -12.01;  // annotation 12 points below the bottom line
constexpr double REST_TEXT_HEIGHT = 38.0;     // chord symbols and annotations of rests
constexpr int MAXFLAGS = 4;              // flag procedures exist for 1 to 4 flags
constexpr double UNISON_STEM = 20.0;     // second stem of a unison in a chord
constexpr double FLAG_REACH = 17.4;      // flags hang this far from the stem end, towards the head
constexpr double FLAG_WIDTH = 7;         // and reach this far right of the stem
constexpr double GRACE_HEAD = 2.3;       // half the size of a grace-note head
constexpr double GRACE_FLAG_TOP = 10;    // a single grace note's stem, flag and slash end here
constexpr double GRACE_ACC_REACH = 6.3;  // a grace-note accidental reaches this far up and down
constexpr double GRACE_LEDGER = 3;       // half the length of a grace-note ledger line
constexpr double LEDGER = 7;             // half the length of the long ledger line
constexpr double MARK_HALF_WIDTH = 7.5;  // half the width of the widest mark above a note

/// How far the mark of decoration code drawn at height h reaches below and above h, with its
/// line width: the heights that the chord symbols and the staff above keep clear of.
struct MarkReach {
  double below, above;
};
MarkReach mark_reach(int code) {
  switch (code) {
    case D_EMBAR: return {0.7, 0.7};
    case D_HAT: return {2.3, 4.3};
    case D_ATT: return {3.4, 3.4};
    case D_ROLL: return {0, 5.5};
    case D_HOLD: return {0, 8.7};
    case D_TRILL: return {0.2, 8.4};
    case D_UPBOW: return {1.5, 9};
    case D_DOWNBOW: return {0, 7.7};
    default: return {2, 2};  // the gracing mark
  }
}

/// Height of chord note m.
int head_y(const SYMBOL& s, int m) { return 3 * s.pits[m] - 54 + s.yadd; }

bool on_line(int y) { return y % 6 == 0; }

bool has_deco(const SYMBOL& s, int code) {
  return std::find(s.dc.t.begin(), s.dc.t.begin() + std::clamp(s.dc.n, 0, MAXDC), code) !=
         s.dc.t.begin() + std::clamp(s.dc.n, 0, MAXDC);
}

const char* head_proc(int head) {
  switch (head) {
    case HEAD_WHOLE: return "HD";
    case HEAD_OPEN: return "Hd";
    default: return "hd";  // also an unknown code: a filled head keeps the stack clean
  }
}

/// Procedure of an accidental drawn relative to its head, or nullptr for no accidental.
const char* acc_proc(int acc) {
  switch (acc) {
    case A_SH: return "sh";
    case A_NT: return "nt";
    case A_FT: return "ft";
    case A_DSH: return "dsh";
    case A_DFT: return "dft";
    default: return nullptr;
  }
}

/// Procedure of a grace note's accidental at an absolute position, or nullptr.
const char* grace_acc_proc(int acc) {
  switch (acc) {
    case A_SH: return "gsh0";
    case A_FT: return "gft0";
    case A_NT: return "gnt0";
    case A_DSH: return "gds0";
    case A_DFT: return "gdf0";
    default: return nullptr;
  }
}

/// How far the rest drawn by proc reaches from its position.
struct RestReach {
  double left, right, below, above;
};
RestReach rest_reach(const char* proc) {
  const std::string_view p = proc;
  if (p == "r1") return {3, 3, 3, 6};
  if (p == "r2") return {3, 3, 0, 3};
  if (p == "r4") return {2.9, 3.4, -7.9, 8.9};
  if (p == "r8") return {3.5, 3.4, -7.8, 5.5};
  if (p == "r16") return {5.2, 3.4, -8.2, 5.5};
  if (p == "r32") return {5.2, 5, -8.2, 11};
  return {6.7, 5, -13.7, 11};  // r64: two sixteenth rests, one above the other
}

/// Raises the chord-symbol height h above the note's heads, stem end, gracing mark,
/// decorations (top2) and grace notes (graces: the top of the grace notes, -1000 for none).
double raise_over_note(double h, const SYMBOL& s, double top2, double graces) {
  h = std::max(h, s.ymx + 8.0);
  h = std::max(h, static_cast<double>(s.ys) + 4);
  h = std::max(h, graces + 4);
  if (has_deco(s, D_GRACE)) h = std::max(h, s.ymx + 12.0);
  return std::max(h, top2);
}

/// Heights of the chord symbol and of the annotation of note s.
void note_text_heights(const SYMBOL& s, double top2, double graces, double* achy, double* anny) {
  *achy = raise_over_note(s.achy != 0 ? s.achy : ACH_DEFAULT, s, top2, graces);
  if (!s.ann) return;
  const double given = s.ann->y;
  if (s.ann->p == ANN_BELOW) {
    *anny = given != 0 ? given : ANN_BELOW_DEFAULT;
  } else {
    // Placed above, or with no placement of its own (then shown where a chord symbol stands):
    // over the staff it rises over the note as a chord symbol does.
    *anny = given != 0 ? given : ACH_DEFAULT;
    if (*anny > STAFF_MIDDLE) *anny = raise_over_note(*anny, s, top2, graces);
  }
  clear_of_chord_symbol(s, *achy, anny);
}

/// Ledger lines from the staff to the note's lowest and highest heads; for a whole note the
/// line nearest the head is the wide one.
void draw_ledger_lines(double x, const SYMBOL& s) {
  const char* wide = s.head == HEAD_WHOLE ? "1" : "";
  if (s.ymn < STAFF_BOTTOM_LEDGER)
    for (int y = -6; y >= s.ymn; y -= 6) a2b(" %d hl%s", y, y - 6 < s.ymn ? wide : "");
  if (s.ymx > STAFF_TOP_LEDGER)
    for (int y = 30; y <= s.ymx; y += 6) a2b(" %d hl%s", y, y + 6 > s.ymx ? wide : "");
  if (s.ymn < STAFF_BOTTOM_LEDGER || s.ymx > STAFF_TOP_LEDGER)
    reach_box(x - LEDGER, x + LEDGER, std::min(s.ymn, 0), std::max(s.ymx, 24));
}

/// Ledger lines from the staff out to a grace note at height y, each centred at x.
void draw_grace_ledger_lines(double x, int y) {
  if (y < STAFF_BOTTOM_LEDGER)
    for (int l = -6; l >= y; l -= 6) a2b("%.1f %d ghl ", x, l);
  else if (y > STAFF_TOP_LEDGER)
    for (int l = 30; l <= y; l += 6) a2b("%.1f %d ghl ", x, l);
}

/// Records a stem from the head at (x, y) to its end ys on the side of stem (1 up, -1 down),
/// with the flags that hang from its end.
void reach_stem(double x, double y, double ys, int stem, bool flagged) {
  const double xs = x + stem * 3.5;
  reach_box(xs - 0.5, xs + 0.5, y, ys);
  if (flagged) reach_box(xs, xs + FLAG_WIDTH, ys, ys - stem * FLAG_REACH);
}

/// A mark above the note: base height (stem up / otherwise), raised to a minimum and to clear
/// the marks written so far by gap. Returns the height.
double mark_height(const SYMBOL& s, double up_base, double down_base, double minimum,
                   double top, double gap) {
  const double base = s.stem == 1 ? up_base : down_base;
  return std::max({base, minimum, top + gap});
}

}  // namespace

void clear_of_chord_symbol(const SYMBOL& s, double achy, double* anny) {
  if (s.ach.empty() || !s.ann || !s.ann->t || !s.ann->t[0]) return;
  const double line = cfmt.achordfont.size;
  if (std::abs(*anny - achy) < line) *anny = achy + line;
}

double dot_offset(const SYMBOL& s, int y) {
  double dotx = s.xmx + 8;
  const bool lone_flagged = s.npitch == 1 && s.word_st && s.word_end && s.flags > 0 &&
                            s.stem == 1 && on_line(y);
  if (lone_flagged) dotx += 5;  // clear of the flag
  if (s.head == HEAD_OPEN) dotx += 1;
  if (s.head == HEAD_WHOLE) dotx += 2;
  return dotx;
}

int dot_rise(int y) { return on_line(y) ? 3 : 0; }

void drawBasicNote(double x, double w, double d, const SYMBOL& s, int m) {
  const int y = head_y(s, m);
  const double shhd = s.shhd[m];
  a2b("%.1f %d %s", x + shhd, y, head_proc(s.head));
  const double half_width = s.head == HEAD_WHOLE ? 6 : 4;
  reach_box(x + shhd - half_width, x + shhd + half_width, y - HEAD_REACH, y + HEAD_REACH);

  // A head displaced beside the stem outside the staff needs its own ledger line.
  if (shhd != 0) {
    if (y > STAFF_TOP_LEDGER) a2b(" %d hl", on_line(y) ? y : y - 3);
    else if (y < STAFF_BOTTOM_LEDGER) a2b(" %d hl", on_line(y) ? y : y + 3);
  }

  if (s.dots > 0) {
    const double doty = dot_rise(y);
    double dotx = dot_offset(s, y) - shhd;   // from the head, which is displaced by shhd
    for (int k = 0; k < s.dots; k++, dotx += DOT_STEP) a2b(" %.1f %.1f dt", dotx, doty);
    reach_box(x + shhd, x + shhd + dotx, y + doty - 1.5, y + doty + 1.5);
  }

  if (const char* acc = acc_proc(s.accs[m])) {
    // With room to spare before the note the accidental moves up to a fifth further left.
    double fac = 1;
    if (s.wl > 0) fac = std::clamp(1 + 0.3 * (d - w - 3) / s.wl, 1.0, 1.2);
    a2b(" %.1f %s", s.shac[m] * fac, acc);
    const double ax = x + shhd - s.shac[m] * fac;
    const AccidentalInk r = accidental_ink(s.accs[m]);
    reach_box(ax - r.left, ax + r.right, y - r.below, y + r.above);
  }
}

// Every mark is drawn from the head position that the heads left in x and y.
double draw_decos(double x, const SYMBOL& s, double* tp) {
  const int n = std::clamp(s.dc.n, 0, MAXDC);
  const double ys = s.ys;
  double top = -1000;

  // Marks at the head: staccato and slide.
  for (int k = n - 1; k >= 0; k--) {
    const int code = s.dc.t[k];
    if (code == D_STACC) {
      const int sig = s.stem == 1 ? -1 : 1;  // on the side away from the stem
      int y = static_cast<int>(s.y) + 6 * sig;
      if (top + 3 > y) y = static_cast<int>(top + 3);
      if (on_line(y) && y >= 0 && y <= 24) y += 3 * sig;  // into a space
      top = std::max(top, static_cast<double>(y));
      a2b(" %d stc", y);
      reach_box(x - 1.5, x + 1.5, y - 1.5, y + 1.5);
    } else if (code == D_SLIDE) {
      double xc = 5;
      for (int m = 0; m < std::clamp(s.npitch, 0, MAXHD); m++) {
        double dx = 5 - s.shhd[m] + (s.head == HEAD_WHOLE ? 2.5 : 0);
        if (s.accs[m]) dx = 4 - s.shhd[m] + s.shac[m];
        if (head_y(s, m) - s.ymn < 10 && dx > xc) xc = dx;
      }
      a2b(" %.1f %.1f sld", static_cast<double>(s.ymn), xc);
      reach_box(x - xc - 8, x - xc, s.ymn - 6.5, s.ymn);
    }
  }
  const double top1 = top;

  // Marks above the note or at the stem end.
  for (int k = n - 1; k >= 0; k--) {
    double h = 0;
    switch (s.dc.t[k]) {
      case D_EMBAR:
        h = mark_height(s, ys + 4, s.ymx + 6, 28, top, 3);
        a2b(" %.2f emb", h);
        top = std::max(top, h + 2);
        break;
      case D_GRACE:
      case D_HAT:
      case D_ATT:
        h = mark_height(s, ys + 5, s.ymx + 9, 30, top, 4);
        a2b(" %.2f %s", h, s.dc.t[k] == D_GRACE ? "grm" : s.dc.t[k] == D_HAT ? "hat" : "att");
        top = std::max(top, h + 2);
        break;
      case D_ROLL:
        if (s.stem == 1) {  // below the staff, leaving the marks above as they are
          h = std::min(s.y - 5.0, -2.0);
          a2b(" %.2f cpd", h);
          reach_box(x - 6, x + 6, h - 5.5, h);
          continue;
        }
        h = std::max({s.y + (s.dots > 0 && on_line(static_cast<int>(s.y)) ? 6.0 : 5.0), 26.0,
                      top + 1});
        a2b(" %.2f cpu", h);
        top = std::max(top, h + 8);
        break;
      case D_HOLD:
        h = mark_height(s, ys + 4, s.ymx + 6, 27, top, 4);
        a2b(" %.1f hld", h);
        top = std::max(top, h + 12);
        break;
      case D_TRILL:
        h = mark_height(s, ys + 5, s.ymx + 7, 30, top, 1);
        a2b(" %.1f trl", h);
        top = std::max(top, h + 8);
        break;
      case D_UPBOW:
      case D_DOWNBOW:
        h = mark_height(s, ys + 4, s.ymx + 8, 21, top, 4);
        a2b(" %.1f %s", h, s.dc.t[k] == D_UPBOW ? "upb" : "dnb");
        top = std::max(top, h + 10);
        break;
      default: continue;
    }
    const MarkReach r = mark_reach(s.dc.t[k]);  // the mark just written
    reach_box(x - MARK_HALF_WIDTH, x + MARK_HALF_WIDTH, h - r.below, h + r.above);
  }
  *tp = top;
  return top1;
}

double draw_note(double x, double w, double d, const SYMBOL& s, int fl, double* achy,
                 double* anny) {
  const double graces = drawGraceNotes(x, w, d, s);

  const char c = s.stem == 1 ? 'u' : 'd';   // stem side
  const char cc = s.stem == 1 ? 'd' : 'u';  // the other side, for a unison's second stem
  const double slen = s.stem * (static_cast<double>(s.ys) - s.y);
  const int flags = std::min(s.flags, MAXFLAGS);
  bool stem_written = false;
  const int npitch = std::clamp(s.npitch, 0, MAXHD);
  for (int m = 0; m < npitch; m++) {
    if (m > 0) a2b(" ");
    drawBasicNote(x, w, d, s, m);
    const double dy = head_y(s, m) - static_cast<double>(s.y);
    if (dy * dy < 0.01 && !stem_written) {  // the stem, once, from the head at y
      stem_written = true;
      if (s.stem != 0) a2b(" %.1f s%c", slen, c);
      if (fl == 1 && flags > 0) a2b(" %.1f f%d%c", slen, flags, c);
      if (s.stem != 0) reach_stem(x, s.y, s.ys, s.stem, fl == 1 && flags > 0);
    }
    if (m > 0 && s.pits[m] == s.pits[m - 1]) {  // a unison: a second stem the other way
      if (s.stem != 0) a2b(" %.2f s%c", UNISON_STEM, cc);
      if (flags > 0) a2b(" %.1f f%d%c", UNISON_STEM, flags, cc);
      if (s.stem != 0) {
        const double y = head_y(s, m);
        reach_stem(x, y, y - s.stem * UNISON_STEM, -s.stem, flags > 0);
      }
    }
  }

  double top2 = 0;
  const double top1 = draw_decos(x, s, &top2);
  draw_ledger_lines(x, s);
  note_text_heights(s, top2, graces, achy, anny);
  a2b("\n");
  return top1;
}

void drawRest(double x, double yy, const SYMBOL& s, double* achy, double* anny) {
  *achy = *anny = REST_TEXT_HEIGHT;
  if (s.invis) {
    clear_of_chord_symbol(s, *achy, anny);
    return;
  }
  static constexpr const char* short_rests[] = {"r4", "r8", "r16", "r32", "r64"};
  const char* proc = s.head == HEAD_WHOLE ? "r1"
                     : s.head == HEAD_OPEN ? "r2"
                                           : short_rests[std::clamp(s.flags, 0, 4)];
  a2b("%.2f %.0f %s", x, yy, proc);
  const RestReach r = rest_reach(proc);
  reach_box(x - r.left, x + r.right, std::round(yy) + r.below, std::round(yy) + r.above);

  // The dots keep the spacing of the rest's own height, also under a beam.
  const int y = static_cast<int>(s.y);
  double dotx = 6.5;
  double doty = on_line(y) ? 3 : 0;
  if (s.head == HEAD_WHOLE) {
    dotx = 8;
    doty = -3;
  } else if (s.head == HEAD_OPEN) {
    dotx = 8;
    doty = 3;
  }
  for (int k = 0; k < s.dots; k++, dotx += DOT_STEP) a2b(" %.1f %.1f dt", dotx, doty);

  // Marks stand over a rest as over a note at its height, without a stem (a fermata over the
  // staff); the texts go over them.
  if (s.dc.n > 0) {
    SYMBOL mark;
    mark.dc = s.dc;
    mark.npitch = 1;
    mark.head = s.head;
    mark.y = mark.ys = static_cast<float>(std::round(yy));
    mark.ymn = mark.ymx = static_cast<int>(std::round(yy));
    mark.pits[0] = (mark.ymx + 54) / 3;  // the pitch whose head stands there
    double top2 = 0;
    draw_decos(x, mark, &top2);
    *achy = std::max(*achy, top2);
    *anny = std::max(*anny, top2);
  }
  clear_of_chord_symbol(s, *achy, anny);
  a2b("\n");
}

double drawGraceNotes(double x, double w, double d, const SYMBOL& s) {
  int n = std::clamp(s.gr.n, 0, MAXGR);
  if (n == 0) return NO_GRACES;
  int first = 0;  // index in s.gr of the first grace note drawn
  if (n > MAXGRDRAW) {
    putfmt(stderr, ">>> %d grace notes before one note, drawing the last %d\n", n, MAXGRDRAW);
    first = n - MAXGRDRAW;
    n = MAXGRDRAW;
  }
  std::array<int, MAXGRDRAW> gp{}, ga{};
  for (int i = 0; i < n; i++) {
    gp[i] = s.gr.p[first + i];
    ga[i] = s.gr.a[first + i];
  }

  // With spare room before the note the graces spread out, up to 1.3 times.
  double f = w > 0 ? std::max(d / w - 1, 0.0) : 0;
  const double fac = 1 + 0.3 * f / (f + 0.3);

  // Clear of the main note's heads and accidentals.
  double dx = 0;
  for (int m = 0; m < std::clamp(s.npitch, 0, MAXHD); m++) {
    double v = -s.shhd[m];
    if (s.accs[m]) {
      v = s.shac[m] - s.shhd[m];
      if (s.accs[m] == A_FT || s.accs[m] == A_NT) v -= 2;
    }
    dx = std::max(dx, v);
  }

  std::array<double, MAXGRDRAW> xg{}, yg{}, px{}, py{};
  double xx = x - fac * (dx + 10);
  for (int i = n - 1; i >= 0; i--) {
    yg[i] = 3 * gp[i] - 54 + s.yadd;
    if (i == n - 1) {
      if (yg[i] >= s.ymx) xx += 1;
      if (yg[i] < s.ymn - 7 && n == 1) xx -= 2;
    } else if (yg[i] > yg[i + 1] + 8) {
      xx += 1.8 * fac;
    }
    xg[i] = xx;
    xx -= 7 * fac;
    if (ga[i]) xx -= 3.5;
  }

  if (n > 1) {
    // The beam: a least-squares line through the points 10 above the heads, every stem at
    // least 10 long.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; i++) {
      px[i] = xg[i] + 2;
      const double yv = yg[i] + 10;
      sx += px[i];
      sy += yv;
      sxx += px[i] * px[i];
      sxy += px[i] * yv;
    }
    const double den = n * sxx - sx * sx;
    double a = den != 0 ? (n * sxy - sx * sy) / den : 0;
    a = std::clamp(a, -0.5, 0.5);
    double b = (sy - a * sx) / n;
    if (bagpipe) {
      a = 0;
      b = 35;
    }
    double shortest = 1000;
    for (int i = 0; i < n; i++) shortest = std::min(shortest, a * px[i] + b - yg[i]);
    if (shortest < 10) b += 10 - shortest;
    for (int i = 0; i < n; i++) py[i] = a * px[i] + b;
  }

  double top = NO_GRACES;
  for (int i = 0; i < n; i++) {
    if (n > 1) a2b("%.1f %.1f %.1f gnt ", xg[i], yg[i], py[i] - yg[i]);
    else a2b("%.1f %.1f %.1f gn1 ", xg[i], yg[i], GRACE_FLAG_TOP);  // flag and slash
    const double stem_top = n > 1 ? py[i] : yg[i] + GRACE_FLAG_TOP;
    reach_box(xg[i] - GRACE_HEAD, xg[i] + (n > 1 ? GRACE_HEAD : 6.5), yg[i] - GRACE_HEAD, stem_top);
    top = std::max(top, stem_top);
    if (const char* acc = grace_acc_proc(ga[i])) {
      a2b("%.1f %.1f %s ", xg[i] - 4.5, yg[i], acc);
      reach_box(xg[i] - 7, xg[i] - 2, yg[i] - GRACE_ACC_REACH, yg[i] + GRACE_ACC_REACH);
      top = std::max(top, yg[i] + GRACE_ACC_REACH);
    }
    const int y = static_cast<int>(yg[i]);
    draw_grace_ledger_lines(xg[i], y);
    reach_box(xg[i] - GRACE_LEDGER, xg[i] + GRACE_LEDGER, std::min(y, 0), std::max(y, 24));
  }
  if (n > 1) {
    a2b("%.1f %.1f %.1f %.1f %s ", px[0], py[0], px[n - 1], py[n - 1], bagpipe ? "gbm3" : "gbm2");
    reach_line(px[0], py[0], px[n - 1], py[n - 1], 5.5, 0.7);  // the beams hang from the line
  }

  if (!slurgraces) return top;
  // The slur from the lowest grace note to the main note.
  int ii = 0;
  for (int i = 1; i < n; i++)
    if (yg[i] < yg[ii]) ii = i;
  double x0 = xg[ii], y0 = yg[ii] - 5;
  if (ii > 0) {
    x0 -= 4;
    y0 += 1;
  }
  double x3 = x - 1, y3 = s.ymn - 5;
  double dy1 = std::min(0.4 * (x3 - x0), 3.0), dy2 = dy1;
  double bet1 = 0.2;
  const double bet2 = 0.8;
  if (yg[ii] > s.ymn + 7) {  // graces well above the note: the slur comes down to its side
    x0 = xg[ii] - 1;
    y0 = yg[ii] - 4.5;
    y3 = s.ymn + 1.5;
    x3 = x - dx - 5.5;
    dy2 = 0.2 * (y0 - y3);
    dy1 = 0.8 * (y0 - y3);
    bet1 = 0;
  }
  if (y3 > y0 + 4) {
    y3 = y0 + 4;
    x0 = xg[ii] + 2;
    y0 = yg[ii] - 4;
  }
  const double x1 = bet1 * x3 + (1 - bet1) * x0, y1 = bet1 * y3 + (1 - bet1) * y0 - dy1;
  const double x2 = bet2 * x3 + (1 - bet2) * x0, y2 = bet2 * y3 + (1 - bet2) * y0 - dy2;
  a2b(" %.1f %.1f %.1f %.1f", x1, y1, x2, y2);
  a2b(" %.1f %.1f %.1f %.1f gsl\n", x3, y3, x0, y0);
  reach_curve(x0, y0, x1, y1, x2, y2, x3, y3, 0.5);
  return top;
}
