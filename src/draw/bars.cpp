#include "draw/bars.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "draw/extents.h"
#include "format/format.h"
#include "layout/stems.h"
#include "layout/widths.h"
#include "output/buffer.h"
#include "output/fonts.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/printf.h"
#include "support/text.h"

std::array<ENDINGS, MAXENDINGS> ending;
int num_ending = 0;
int mes1 = 0;

namespace {

constexpr double REPEAT_DOTS_STEP = 6;    // from one pair of dots to the next
constexpr double OPEN_ENDING_LENGTH = 50; // bracket of an ending that runs past the line end
constexpr double LABEL_HEIGHT = 32;       // bar labels and numbers, 8 points above the staff
constexpr double LINE_NUMBER_HEIGHT = 38; // the bar number at the start of a line
constexpr double ENDING_BOTTOM = 38;      // the hooks of an ending bracket start here
constexpr double ENDING_TOP = 50;         // and its line runs at this height
constexpr double ENDING_CLEAR = 2;        // an ending bracket keeps this far above the music under it
constexpr double ENDING_LINE = 0.4;       // half the width of its line
constexpr double ENDING_REST_GAP = 2;     // the rest of an ending keeps clear of the signatures
constexpr double ENDING_JOIN = 4;         // an ending starting this near another's end follows it

bool surplus_reported = false;  // the report of a line with too many endings is written once
std::vector<RUNNING_ENDING> running;  // per voice: the ending that goes on over its next line

/// The text as the body of a PostScript string.
std::string ps_string(std::string_view text) {
  std::string t;
  tex_str(text, t, nullptr);
  return t;
}

/// Vertical shift of a key signature for the clef: its positions are those of a treble staff.
int clef_shift(int clef) {
  if (clef >= ALTO && clef <= ALTO_P8) return -3;
  if (clef >= BASS && clef <= BASS_P8) return -6;
  return 0;  // treble clefs, the clefs without a staff, and any other code
}

/// True for a bar at which an ending bracket stops.
bool closes_ending(const SYMBOL& s) {
  switch (s.u) {
    case BAR_LREP:
    case BAR_RREP:
    case BAR_DREP:
    case BAR_THICK_THIN:
    case BAR_THIN_THICK: return true;
    default: return s.v > 0 || !s.vtxt.empty();
  }
}

const char* annotation_text(const SYMBOL& s) {
  return s.ann && s.ann->t && s.ann->t[0] ? s.ann->t : nullptr;
}

/// Selects font unless it is the current one (*current: 0 none, 1 label font, 2 number font).
void select_font(FILE* fp, int* current, int which, const FONTSPEC& font) {
  if (*current == which) return;
  set_font(fp, font, 0);
  *current = which;
}

/// How far the bar of type u with rep pairs of repeat dots reaches left and right of its x.
std::pair<double, double> bar_reach(int u, int rep) {
  const double dots = REPEAT_DOTS_GAP + REPEAT_DOTS_STEP * (rep - 1) + 1.5;
  switch (u) {
    case BAR_DOUBLE: return {3.5, 0.5};
    case BAR_LREP: return {0.5, dots};
    case BAR_RREP: return {dots, 0.5};
    case BAR_DREP: return {10.5, 10.5};
    case BAR_THICK_THIN: return {0.5, 6.5};
    case BAR_THIN_THICK: return {6.5, 0.5};
    default: return {0.5, 0.5};
  }
}

/// Records a text of the given font centred at x on the baseline y (left: starting at x).
void reach_label(const char* text, double x, double y, const FONTSPEC& font, bool centred) {
  const double width = printed_width(text, font);
  reach_text(centred ? x - width / 2 : x, y, width, font.size);
}

}  // namespace

void draw_bar(double x, const SYMBOL& s) {
  const int rep = std::max(s.rep, 1);
  if (s.u != BAR_INVIS) {
    const auto [left, right] = bar_reach(s.u, rep);
    reach_box(x - left, x + right, 0, 24);
  }
  switch (s.u) {
    case BAR_SINGLE: a2b("%.1f bar\n", x); break;
    case BAR_DOUBLE: a2b("%.1f dbar\n", x); break;
    case BAR_LREP:
      a2b("%.1f fbar1 %.1f rdots\n", x, x + REPEAT_DOTS_GAP);
      for (int k = 1; k < rep; k++) a2b("%.1f rdots\n", x + REPEAT_DOTS_GAP + REPEAT_DOTS_STEP * k);
      break;
    case BAR_RREP:
      a2b("%.1f fbar2 %.1f rdots\n", x, x - REPEAT_DOTS_GAP);
      for (int k = 1; k < rep; k++) a2b("%.1f rdots\n", x - REPEAT_DOTS_GAP - REPEAT_DOTS_STEP * k);
      break;
    case BAR_DREP:  // the two thick bars overlap into one, thin lines and dots on either side
      a2b("%.1f fbar1 %.1f rdots\n", x - 1, x + 9);
      a2b("%.1f fbar2 %.1f rdots\n", x + 1, x - 9);
      break;
    case BAR_THICK_THIN: a2b("%.1f fbar1\n", x); break;
    case BAR_THIN_THICK: a2b("%.1f fbar2\n", x); break;
    case BAR_INVIS: break;
    default: putfmt(stderr, ">>> dont know how to draw bar type %d\n", s.u); break;
  }
  a2b("\n");
}

void draw_timesig(double x, const SYMBOL& s) {
  switch (s.w) {
    case 4: a2b("%.1f nsig\n", x); break;
    case 1: a2b("%.1f csig\n", x); break;
    case 2: a2b("%.1f ctsig\n", x); break;
    default: a2b("%.1f (%s) (%d) tsig\n", x, ps_string(s.ach).c_str(), s.v); break;
  }
}

int draw_ksig(int /*sn*/, double x, const SYMBOL& s) {
  const int count = s.v >= 0 ? s.v : s.acc1;
  if (count > KEY_SIG_MOST) {
    putfmt(stderr, "+++ Keysig seems to have %d symbols ???\n", count);
    return 0;
  }
  // A key change read in the music carries its own key; the signature that opens a staff line
  // stands for the voice's key.
  const KEYSTR* ks = (s.v < 0 && s.ksig) ? s.ksig : voice[ivc].key;
  if (!ks) return 0;
  const int shift = clef_shift(ks->data.clef);
  const int n = key_sign_count(*ks);
  // The signs stand evenly, one step apart whatever their heights: the naturals that cancel the
  // key before, then the key's own accidentals.
  for (int a = 0; a < n; a++) {
    const double p = x + KEY_SIG_STEP * a;
    const int type = key_sign_type(*ks, a);
    const char* proc = type == A_SH ? "sh0" : type == A_FT ? "ft0" : type == A_NT ? "nt0" : nullptr;
    if (!proc) continue;
    const int y = key_sign_pos(*ks, a) + shift;
    a2b("%.1f %d %s ", p, y, proc);
    const AccidentalInk ink = accidental_ink(type);
    reach_box(p - ink.left, p + ink.right, y - ink.below, y + ink.above);
  }
  return n;
}

void draw_barnums(FILE* fp) {
  int font = 0;
  bool note_passed = false;
  for (int i = 0; i < nsym; i++) {
    const SYMBOL& s = sym[i];
    if (s.type == NOTE || s.type == REST) note_passed = true;
    if (s.type != BAR) continue;
    const char* label = !s.ach.empty() ? s.ach.c_str() : annotation_text(s);
    if (label) {
      select_font(fp, &font, 1, cfmt.barlabelfont);
      a2b(" %.1f %.1f M (%s) cshow ", static_cast<double>(s.x), LABEL_HEIGHT,
          ps_string(label).c_str());
      reach_label(label, s.x, LABEL_HEIGHT, cfmt.barlabelfont, true);
    }
    // The bar that ends the line begins the bar that the next line opens with, and that line
    // shows its number.
    if (s.t == 0 || (i == nsym - 1 && cfmt.barnums > 0)) continue;
    const bool every_n = cfmt.barnums > 0 && s.t % cfmt.barnums == 0 && !label;
    const bool line_start = cfmt.barnums == 0 && !note_passed;
    if (!every_n && !line_start) continue;
    select_font(fp, &font, 2, cfmt.barnumfont);
    const std::string number = strfmt("%d", s.t);
    if (cfmt.barnums == 0) {
      a2b(" 0 %.0f M (%s) rshow ", LINE_NUMBER_HEIGHT, number.c_str());
      reach_label(number.c_str(), 0, LINE_NUMBER_HEIGHT, cfmt.barnumfont, false);
    } else {
      a2b(" %.1f %.1f M (%s) cshow ", static_cast<double>(s.x), LABEL_HEIGHT, number.c_str());
      reach_label(number.c_str(), s.x, LABEL_HEIGHT, cfmt.barnumfont, true);
    }
  }
  a2b("\n");
}

namespace {

/// Where the walk over the bars after an ending's start ended.
struct EndingWalk {
  int stop = -1;   // the bar at which the ending stops; -1 when none came
  int first = -1;  // the latest bar while one bar was counted
  int mes = 0;     // bars counted, those of the lines before included
};

/// Walks the line from sym[from] for an ending of code num that spanned mes bars before: it stops
/// at a repeat, a thick bar or the next ending, and a second ending once it spans mesmax bars.
EndingWalk walk_ending(int from, int num, int mesmax, int mes) {
  EndingWalk w;
  w.mes = mes;
  for (int j = from; j < nsym; j++) {
    const SYMBOL& s = sym[j];
    if (s.type != BAR) continue;
    if (s.u != BAR_INVIS) w.mes++;
    if (w.mes == 1) w.first = j;
    if (closes_ending(s) || (num == 2 && w.mes > 0 && w.mes >= mesmax)) {
      w.stop = j;
      break;
    }
  }
  return w;
}

/// True when the line's last bar closes an ending although it no longer looks so: its left
/// repeat was split off to open the next line, or the ending it carried was moved there.
bool closes_at_line_end() {
  const VCESPEC& vc = voice[ivc];
  return nsym > 0 && sym[nsym - 1].type == BAR &&
         (vc.insert_btype == BAR_LREP || vc.insert_num != 0);
}

/// True when an ending still open at the line's end goes on over the next line: looking ahead
/// in the block, a first ending closes at a repeat sign, a second ending once it spans its bars,
/// and music comes before that bar. Any other bar that would close it, and a double bar, end
/// the search: such an ending keeps to its line. (After a last ending a new part may follow
/// that closes with a repeat of its own.)
bool runs_on(const RUNNING_ENDING& e) {
  if (ivc < 0 || ivc >= static_cast<int>(symv.size())) return false;
  const std::vector<SYMBOL>& list = symv[ivc];
  const int to = std::min(voice[ivc].nsym, static_cast<int>(list.size()));
  bool music = false;
  int mes = e.mes;
  for (int j = std::max(voice[ivc].line_next, 0); j < to; j++) {
    const SYMBOL& s = list[j];
    if (s.type == NOTE || s.type == REST) music = true;
    if (s.type != BAR) continue;
    if (s.u != BAR_INVIS) mes++;
    const bool repeat = s.u == BAR_RREP || s.u == BAR_DREP;
    if ((e.first && repeat) || (e.num == 2 && mes >= e.mesmax)) return music;
    if (closes_ending(s) || s.u == BAR_DOUBLE) return false;
  }
  return false;
}

/// The x where the staff line ends: its last bar, or the room after its last symbol.
double line_end_x() {
  const SYMBOL& s = sym[nsym - 1];
  return s.type == BAR ? s.x : s.x + s.wr;
}

/// Records the bracket of ending e from x a over the bars of the line from index from on (e.mes
/// bars were spanned on the lines before); cont marks the rest of an ending that began on an
/// earlier line.
void place_ending(RUNNING_ENDING e, int from, double a, const std::string& etxt, bool cont) {
  const int num = e.num;
  EndingWalk w = walk_ending(from, num, e.mesmax, e.mes);
  if (w.stop < 0 && closes_at_line_end()) w.stop = nsym - 1;
  e.mes = w.mes;
  const bool goes_on = w.stop < 0 && runs_on(e);
  const int j0 = w.stop >= 0 ? w.stop : (goes_on || cont) ? -1 : w.first;
  double b = -1;
  int type = E_CLOSED;
  if (j0 >= 0) {
    b = sym[j0].x - (num == 1 ? 3.0 : 0.0);
    type = sym[j0].u == BAR_SINGLE ? E_OPEN : E_CLOSED;
  } else if (goes_on || cont) {  // open to the end of the staff
    b = line_end_x();
    type = E_OPEN;
  }
  if (goes_on) {
    if (running.size() <= static_cast<size_t>(ivc)) running.resize(ivc + 1);
    running[ivc] = e;
  }

  if (num_ending >= MAXENDINGS) {
    if (!surplus_reported)
      putfmt(stderr, ">>> more than %d endings on one staff line, the rest are not drawn\n",
             MAXENDINGS);
    surplus_reported = true;
  } else {
    ENDINGS& rec = ending[num_ending++];
    rec.num = num;
    rec.etxt = etxt;
    rec.a = a;
    rec.b = b;
    rec.type = type;
    rec.cont = cont;
  }
  if (num == 1) mes1 = w.mes;
  if (num == 2) mes1 = 0;
}

}  // namespace

void set_ending(int i) {
  const SYMBOL& start = sym[i];
  RUNNING_ENDING e;
  e.num = start.v;
  e.mesmax = e.num == 2 ? mes1 : 0;
  e.first = e.num == 1 || (e.num == ENDING_TEXT && !start.vtxt.empty() && start.vtxt[0] == '1');
  const std::string label = !start.vtxt.empty() ? start.vtxt.substr(0, VTXTLEN)
                                                 : strfmt("%d", e.num);
  place_ending(e, i + 1, start.x, label, false);
}

void continue_ending() {
  if (ivc < 0 || running.size() <= static_cast<size_t>(ivc) || running[ivc].num == 0) return;
  const int from = ivc < static_cast<int>(nsym_st.size()) ? std::clamp(nsym_st[ivc], 0, nsym) : 0;
  if (from >= nsym) return;  // nothing of the voice on this line: the ending goes on after it
  const RUNNING_ENDING e = running[ivc];
  running[ivc] = RUNNING_ENDING{};
  double a = 0;  // the bracket starts a little after the opening symbols
  for (int k = 0; k < from; k++) a = std::max(a, static_cast<double>(sym[k].x + sym[k].wr));
  a = std::min(a + ENDING_REST_GAP, static_cast<double>(sym[from].x));
  place_ending(e, from, a, "", true);
}

void clear_running_endings() { running.clear(); }

namespace {

/// x where the bracket of ending e ends: a bracket that runs past the line end is drawn open,
/// OPEN_ENDING_LENGTH long.
double ending_end(const ENDINGS& e) { return std::trunc(e.b) < 0 ? e.a + OPEN_ENDING_LENGTH : e.b; }

/// True when ending e follows ending before as a further ending of the same repeat: it starts
/// where that one ends, and is not a first ending (which begins a repeat of its own).
bool same_repeat(const ENDINGS& before, const ENDINGS& e) {
  const bool first = e.num == 1 || (e.num == ENDING_TEXT && !e.etxt.empty() && e.etxt[0] == '1');
  return !first && std::abs(e.a - ending_end(before)) <= ENDING_JOIN;
}

}  // namespace

void drawEnds() {
  // Notes, texts or curves that reach a bracket's line lift the bracket over them; the
  // brackets of one repeat then stand at one height, the highest any of them needs.
  std::array<double, MAXENDINGS> lifts{};
  for (int k = 0; k < num_ending; k++) {
    const ENDINGS& e = ending[k];
    lifts[static_cast<size_t>(k)] =
        std::max(0.0, reach_top(e.a + 1, ending_end(e)) + ENDING_CLEAR - ENDING_TOP);
  }
  for (int first = 0; first < num_ending;) {
    int end = first + 1;
    while (end < num_ending && same_repeat(ending[end - 1], ending[end])) end++;
    const auto group = lifts.begin() + first;
    std::fill(group, lifts.begin() + end, *std::max_element(group, lifts.begin() + end));
    first = end;
  }
  for (int k = 0; k < num_ending; k++) {
    const ENDINGS& e = ending[k];
    const std::string t = ps_string(e.etxt);
    const bool past_end = std::trunc(e.b) < 0;  // the ending runs past the end of the line
    const double b = ending_end(e);
    const double lift = lifts[static_cast<size_t>(k)];
    if (lift > 0) a2b("gsave 0 %.1f T ", lift);
    if (!e.cont)
      a2b("%.1f %.1f (%s) %s\n", e.a, b, t.c_str(), !past_end && e.type == E_CLOSED ? "end1" : "end2");
    else if (e.type == E_CLOSED)  // the rest of an ending: a hook at its end only, no label
      a2b("%.1f %.1f () end2\n", b, e.a);
    else  // the rest of an ending, open at both ends
      a2b("%.1f %.1f M %.1f %.1f lineto stroke\n", e.a, ENDING_TOP, b, ENDING_TOP);
    if (lift > 0) a2b("grestore\n");
  }
  // Recorded once all are placed: an ending does not lift the one that follows it.
  for (int k = 0; k < num_ending; k++) {
    const ENDINGS& e = ending[k];
    const double lift = lifts[static_cast<size_t>(k)];
    reach_text_box(e.a, ending_end(e), ENDING_BOTTOM + lift, ENDING_TOP + ENDING_LINE + lift);
  }
  clear_endings();
}

void clear_endings() {
  num_ending = 0;
  surplus_reported = false;
}
