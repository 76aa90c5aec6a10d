#include "layout/widths.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "format/format.h"
#include "layout/navigation.h"
#include "layout/stems.h"
#include "output/fonts.h"
#include "parse/symbols.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

// Staff heights above which a neighbouring note or label needs room over a bar's label.
constexpr int LABEL_CLEAR = 28;
constexpr float HIGH_NOTE = 27;  // heads above this stand over the staff
constexpr float TEXT_GAP = 3;    // between the texts of neighbouring notes, about a blank
constexpr float MAX_TEXT_LEAD = 4;  // a text over a note starts at most this far left of it

void raise(float& w, float a) { w = std::max(w, a); }

// Estimated width of a text in points, in a font of the given size.
float text_width(std::string_view text, float size) {
  std::string s;
  float w = 0;
  tex_str(text, s, &w);
  return w * size;
}

bool is_note_or_rest(const SYMBOL& s) { return s.type == NOTE || s.type == REST; }
bool has_annotation(const SYMBOL& s) { return s.ann != nullptr; }
bool has_chord_symbol(const SYMBOL& s) { return !s.ach.empty(); }
bool has_label(const SYMBOL& s) { return has_chord_symbol(s) || has_annotation(s); }
std::string_view annotation_text(const SYMBOL& s) {
  return s.ann && s.ann->t ? std::string_view(s.ann->t) : std::string_view();
}

// Room for a text above a note (chord symbol or annotation): enough to reach the texts of the
// neighbouring notes that carry the same kind of text, as they are printed (both kinds in the
// chord-symbol font, each starting text_lead left of its note), with a gap between them.
void text_room(int i, int n, std::vector<SYMBOL>& symb, std::string_view text,
               bool (*carries)(const SYMBOL&)) {
  SYMBOL& s = symb[i];
  if (i > 0 && symb[i - 1].type == BAR && symb[i - 1].v != 0)
    raise(s.wl, 8.0f * static_cast<float>(symb[i - 1].vtxt.size()));
  const float w = printed_width(text, cfmt.achordfont);
  const float lead = text_lead(w);
  const int prev = prec_note(i, n, symb);
  if (prev > 0 && carries(symb[prev])) raise(s.wl, lead);
  const int next = next_note(i, n, symb);
  if (next >= 0 && carries(symb[next])) raise(s.wr, w - lead + TEXT_GAP);
}

void note_widths(int i, int n, std::vector<SYMBOL>& symb) {
  SYMBOL& s = symb[i];
  s.wl = s.wr = 4.5f;
  if (s.head == HEAD_OPEN) {
    s.wl = 6;
    s.wr = 14;
  } else if (s.head == HEAD_WHOLE) {
    s.wl = 8;
    s.wr = 18;
  }
  const int heads = std::clamp(s.npitch, 0, MAXHD);
  for (int m = 0; m < heads; m++) {
    raise(s.wr, 6 + s.shhd[m]);
    raise(s.wl, 6 - s.shhd[m]);
    // the accidental's ink, at least 3 beyond the point it is drawn at
    if (s.accs[m])
      raise(s.wl, s.shac[m] - s.shhd[m] + std::max(3.0f, accidental_ink(s.accs[m]).left));
  }
  for (int k = 0; k < std::min(s.dc.n, MAXDC); k++)
    if (s.dc.t[k] == D_SLIDE) s.wl += 10;
  const int graces = std::min(s.gr.n, MAXGR);
  if (graces > 0) {
    float g = s.gr.a[0] ? 13.5f : 10.0f;
    for (int k = 1; k < graces; k++) g += s.gr.a[k] ? 11.0f : 7.0f;
    s.wl += g + 1;
  }
  const bool flagged = s.word_st && s.word_end && s.stem == 1 && s.flags > 0;
  if (flagged) raise(s.wr, 12);
  if (s.dots > 0) {
    float dots = 12 + s.xmx + 3.5f * static_cast<float>(s.dots - 1);
    if (flagged && static_cast<int>(s.y) % 6 == 0) dots += 5;  // head on a line
    raise(s.wr, dots);
  }
  const int prev = preceded_by_note(i, n, symb);
  if (prev >= 0) {
    if (symb[prev].stem == 1 && s.stem == -1) raise(s.wl, 7);
    if (symb[prev].y > HIGH_NOTE && s.y > HIGH_NOTE) raise(s.wl, 7.5f);
  }
  if (has_chord_symbol(s)) text_room(i, n, symb, s.ach, has_chord_symbol);
  if (has_annotation(s)) text_room(i, n, symb, annotation_text(s), has_annotation);
  const float vf = vocal_width_factor(cfmt.vocalfont);
  for (const char* word : s.wordp) {
    if (!word) continue;
    const float w = (text_width(word, 1) + cwid(' ')) * cfmt.vocalfont.size * vf;
    raise(s.wl, 0.4f * w);
    raise(s.wr, 0.6f * w);
  }
}

// The repeat dots stand 10 from the bar line and 6 apart; a note beside them keeps as much
// room from them as from the dots of a double repeat, even in a fully shrunk line.
void plain_bar_widths(SYMBOL& s) {
  const float rep = static_cast<float>(std::max(s.rep, 1));
  switch (s.u) {
    case BAR_SINGLE: s.wl = 3, s.wr = 3; break;
    case BAR_DOUBLE: s.wl = 7, s.wr = 4; break;
    case BAR_LREP: s.wl = 1, s.wr = 6 * rep + 7; break;
    case BAR_RREP: s.wl = 6 * rep + 7, s.wr = 1; break;
    case BAR_DREP: s.wl = 12, s.wr = 12; break;
    case BAR_THICK_THIN: s.wl = 3, s.wr = 9; break;
    case BAR_THIN_THICK: s.wl = 9, s.wr = 3; break;
    default: s.wl = s.wr = 0; break;
  }
}

// Half the width of the label drawn over a bar: its chord symbol, annotation or number.
float bar_label_width(const SYMBOL& s) {
  if (has_chord_symbol(s)) return 0.5f * printed_width(s.ach, cfmt.barlabelfont);
  if (has_annotation(s)) return 0.5f * printed_width(annotation_text(s), cfmt.barlabelfont);
  return 0.5f * printed_width(strfmt("%d", s.t), cfmt.barnumfont);
}

bool carries_label(const SYMBOL& s) {
  const bool numbered = cfmt.barnums > 0 && s.t != 0 && s.t % cfmt.barnums == 0;
  return numbered || has_label(s);
}

// Room for the label of bar i, so that it clears the notes and texts beside it.
void bar_label_room(int i, int ns1, int n, std::vector<SYMBOL>& symb) {
  SYMBOL& s = symb[i];
  const float w = bar_label_width(s);
  bool note_before = false;
  for (int k = ns1; k < i; k++)
    if (is_note_or_rest(symb[k])) note_before = true;
  float h = note_before ? 60.0f : 0.0f;
  if (i > 0) {
    const SYMBOL& before = symb[i - 1];
    if (before.type == NOTE) h = static_cast<float>(before.ymx) + (before.stem == 1 ? 26 : 0);
    if (has_label(before)) h = 60;
  }
  raise(s.wl, 2);
  if (h > LABEL_CLEAR || !note_before) raise(s.wl, w + 1);
  if (i + 1 < n) {
    const SYMBOL& after = symb[i + 1];
    if (after.type == NOTE && after.ymx > LABEL_CLEAR) raise(s.wr, w + 2);
    if (has_label(after)) raise(s.wr, w + 4);
  }
}

void keysig_widths(SYMBOL& s) {
  const int k1 = s.u;
  const int k2 = s.v < 0 ? s.acc1 : s.v;
  if (k2 < k1) {
    s.wl = 1;
    s.wr = 0;
  } else {
    s.wl = 3;
    s.wr = 6.0f * static_cast<float>(k2 - k1 + 1) - 2;
  }
}

}  // namespace

float text_lead(float width) { return std::min(0.4f * width, MAX_TEXT_LEAD); }

float vocal_width_factor(const FONTSPEC& f) {
  return f.name.find("Helvetica") != std::string::npos ? 1.1f : 1.05f;
}

void setSymWidths(int ns1, int ns2, std::vector<SYMBOL>& symb, int vc) {
  const int n = std::min(ns2, static_cast<int>(symb.size()));
  for (int i = std::max(ns1, 0); i < n; i++) {
    SYMBOL& s = symb[i];
    s.wl = s.wr = 0;
    switch (s.type) {
      case INVISIBLE: s.wl = s.wr = 0.5f * static_cast<float>(s.u); break;
      case NOTE:
      case REST: note_widths(i, n, symb); break;
      case BAR:
        plain_bar_widths(s);
        if (vc == ivc0 && carries_label(s)) bar_label_room(i, ns1, n, symb);
        break;
      case CLEF:
        if (s.u != NOCLEF && s.u != NOCLEF_M8 && s.u != NOCLEF_P8) s.wl = s.wr = 13.5f;
        break;
      case TIMESIG:
        if (s.w != M_FREE) s.wl = s.wr = 4.0f * static_cast<float>(s.ach.size() + 1);
        break;
      case KEYSIG: keysig_widths(s); break;
      default: putfmt(stderr, ">>> cannot set width for sym type %d\n", s.type); break;
    }
    s.pl = s.wl;
    s.pr = s.wr;
    s.xl = s.wl;
    s.xr = s.wr;
  }
}
