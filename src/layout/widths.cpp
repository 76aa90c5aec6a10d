#include "layout/widths.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "format/format.h"
#include "layout/navigation.h"
#include "layout/stems.h"
#include "output/fonts.h"
#include "parse/keys.h"
#include "parse/meter.h"
#include "parse/symbols.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

// Staff heights above which a neighbouring note or label needs room over a bar's label.
constexpr int LABEL_CLEAR = 28;
constexpr float HIGH_NOTE = 27;  // heads above this stand over the staff
constexpr float TEXT_GAP = 3;    // between the texts of neighbouring notes, about a blank
constexpr float MAX_TEXT_LEAD = 4;  // a text over a note starts at most this far left of it

// Ink of the clefs left and right of their x, at full size, measured with Ghostscript's bbox device; a
// clef changed within a line is drawn smaller, except the C clef.
constexpr float TREBLE_CLEF_LEFT = 8.6f, TREBLE_CLEF_RIGHT = 7.8f;
constexpr float ALTO_CLEF_LEFT = 6.6f, ALTO_CLEF_RIGHT = 9.1f;
constexpr float BASS_CLEF_LEFT = 9.9f, BASS_CLEF_RIGHT = 9.8f;
constexpr float SMALL_CLEF = 0.85f;
// Common and cut time: the C reaches this far left and right of its x.
constexpr float COMMON_TIME_LEFT = 5.3f, COMMON_TIME_RIGHT = 4.1f;
// The numbers of a time signature: 16-point Times, widened by 1.2, each centred on the x.
constexpr float METER_SIZE = 16, METER_WIDENING = 1.2f;
// Room beside the ink of the signatures that open a line or change within it. With the
// symbol before, a clef keeps about two thirds of a staff space from the key signature after
// it, a key signature a staff space from the time signature after it; a bar keeps as much
// from a key signature after it as a clef does.
constexpr float CLEF_ROOM = 13.5f;  // left of a clef: from the staff's start or what is before
constexpr float CLEF_TAIL = 2.5f;   // right of a clef's ink
constexpr float KEY_LEAD = 1.5f;    // left and right of a key signature's ink
constexpr float KEY_TAIL = 1.5f;
constexpr float METER_LEAD = 4.5f;  // left and right of a time signature's ink
constexpr float METER_TAIL = 3.5f;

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

// Number of signs a key signature symbol draws, showing key: with the naturals that cancel the
// key before it.
int key_signs(const SYMBOL& s, const KEYSTR* key) {
  const int k1 = s.u;
  const int k2 = s.v < 0 ? s.acc1 : s.v;
  const int n = k2 - k1 + 1;
  if (n > KEY_SIG_MOST) return 0;
  const int naturals = key ? std::clamp(key->ncancel, 0, KEY_MAXACC) : 0;
  return std::max(n, 0) + naturals;
}

SignatureInk clef_ink(int clef, bool small) {
  if (clef >= ALTO && clef <= ALTO_P8) return {ALTO_CLEF_LEFT, ALTO_CLEF_RIGHT};
  const float f = small ? SMALL_CLEF : 1;
  if (clef >= BASS && clef <= BASS_P8) return {f * BASS_CLEF_LEFT, f * BASS_CLEF_RIGHT};
  return {f * TREBLE_CLEF_LEFT, f * TREBLE_CLEF_RIGHT};  // the treble clefs, and any other code
}

// The signs of a key signature: the ink of its first and last accidentals, or the widest of a
// sharp, flat or natural when the key record does not tell them.
SignatureInk key_ink(int signs, const KEYSTR* key) {
  float left = 0, right = 0;
  if (key && key_sign_count(*key) >= signs) {
    left = accidental_ink(key_sign_type(*key, 0)).left;
    right = accidental_ink(key_sign_type(*key, signs - 1)).right;
  } else {
    for (const int acc : {A_SH, A_FT, A_NT}) {
      left = std::max(left, accidental_ink(acc).left);
      right = std::max(right, accidental_ink(acc).right);
    }
  }
  return {left, KEY_SIG_STEP * static_cast<float>(signs - 1) + right};
}

// Blank beside the ink of the figures of a time signature (and of "+", as in 2+3), left and
// right, in thousandths of the font size: the Times figures as Ghostscript measures them.
struct Bearings {
  short left, right;
};
constexpr Bearings FIGURE_BEARINGS[] = {{24, 24},  {111, 106}, {30, 25}, {43, 69},
                                        {12, 28},  {32, 62},   {34, 32}, {20, 51},
                                        {56, 55},  {30, 41}};
constexpr Bearings PLUS_BEARINGS = {30, 30};

Bearings bearings_of(char c) {
  if (c >= '0' && c <= '9') return FIGURE_BEARINGS[c - '0'];
  return c == '+' ? PLUS_BEARINGS : Bearings{0, 0};
}

// The two numbers, each centred on the time signature's x: the ink of the wider at each side.
SignatureInk meter_ink(const SYMBOL& s) {
  const FONTSPEC font{"Times-Roman", METER_SIZE, 0};
  const float scale = METER_WIDENING * METER_SIZE / 1000;
  SignatureInk ink;
  for (const std::string& text : {s.ach, strfmt("%d", s.v)}) {
    if (text.empty()) continue;
    const float half = 0.5f * METER_WIDENING * printed_width(text, font);
    ink.left = std::max(ink.left, half - scale * bearings_of(text.front()).left);
    ink.right = std::max(ink.right, half - scale * bearings_of(text.back()).right);
  }
  return ink;
}

void clef_widths(SYMBOL& s) {
  if (s.u == NOCLEF || s.u == NOCLEF_M8 || s.u == NOCLEF_P8) return;
  s.wl = CLEF_ROOM;
  s.wr = signature_ink(s).right + CLEF_TAIL;
}

// The key signature s of voice v: a change read in the music has its own key record, the
// signature that opens a line shows the voice's key.
void keysig_widths(SYMBOL& s, int v) {
  const KEYSTR* key = s.v < 0 && s.ksig ? s.ksig : v >= 0 && v < nvoice ? voice[v].key : nullptr;
  if (key_signs(s, key) == 0) {
    s.wl = 1;
    s.wr = 0;
    return;
  }
  const SignatureInk ink = signature_ink(s, key);
  s.wl = ink.left + KEY_LEAD;
  s.wr = ink.right + KEY_TAIL;
}

void timesig_widths(SYMBOL& s) {
  if (s.w == M_FREE) return;
  const SignatureInk ink = signature_ink(s);
  s.wl = ink.left + METER_LEAD;
  s.wr = ink.right + METER_TAIL;
}

}  // namespace

SignatureInk signature_ink(const SYMBOL& s, const KEYSTR* key) {
  switch (s.type) {
    case CLEF:
      if (s.u == NOCLEF || s.u == NOCLEF_M8 || s.u == NOCLEF_P8) return {};
      return clef_ink(s.u, s.v != 0);
    case KEYSIG: {
      const int signs = key_signs(s, key);
      return signs > 0 ? key_ink(signs, key) : SignatureInk{};
    }
    case TIMESIG:
      if (s.w == M_FREE) return {};
      if (s.w == M_COMMON || s.w == M_CUT) return {COMMON_TIME_LEFT, COMMON_TIME_RIGHT};
      return meter_ink(s);
    default: return {};
  }
}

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
      case CLEF: clef_widths(s); break;
      case TIMESIG: timesig_widths(s); break;
      case KEYSIG: keysig_widths(s, vc); break;
      default: putfmt(stderr, ">>> cannot set width for sym type %d\n", s.type); break;
    }
    s.pl = s.wl;
    s.pr = s.wr;
    s.xl = s.wl;
    s.xr = s.wr;
  }
}
