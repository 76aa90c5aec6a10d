#include "draw/pass.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "draw/bars.h"
#include "draw/beams.h"
#include "draw/extents.h"
#include "draw/notes.h"
#include "draw/slurs.h"
#include "format/format.h"
#include "layout/widths.h"
#include "output/buffer.h"
#include "output/fonts.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

constexpr int BUFFER_MARGIN = 100;  // room left in the page buffer before each symbol
constexpr double TEXT_LIFT = 3;   // a text's baseline stands this far over the ink under it
constexpr double TEXT_DROP = 1;   // a text's capitals stay this far under the ink over it

/// The clef procedure for clef code u, in its small form for a change within the line.
const char* clef_proc(int u, bool small) {
  switch (u) {
    case TREBLE: return small ? "stclef" : "tclef";
    case TREBLE_M8:
    case TENOR: return small ? "std8clef" : "td8clef";
    case TREBLE_P8: return small ? "stu8clef" : "tu8clef";
    case ALTO: return small ? "scclef" : "cclef";
    case ALTO_M8: return small ? "scd8clef" : "cd8clef";
    case ALTO_P8: return small ? "scu8clef" : "cu8clef";
    case BASS: return small ? "sbclef" : "bclef";
    case BASS_M8: return small ? "sbd8clef" : "bd8clef";
    case BASS_P8: return small ? "sbu8clef" : "bu8clef";
    case NOCLEF:
    case NOCLEF_M8:
    case NOCLEF_P8: return "nclef";  // no clef, with or without an octave mark
    default: return small ? "stclef" : "tclef";
  }
}

/// How far the clef of code u reaches below and above the staff's bottom line, with its octave
/// mark; the small form is counted at full size.
std::pair<double, double> clef_heights(int u) {
  switch (u) {
    case TREBLE_M8:
    case TENOR: return {-20.5, 33.6};
    case TREBLE_P8: return {-8.5, 44};
    case ALTO_M8: return {-10.5, 24};
    case ALTO_P8:
    case BASS_P8: return {0, 34};
    case ALTO: return {0, 24};
    case BASS: return {2, 24};
    case BASS_M8: return {-10.5, 24};
    case NOCLEF:
    case NOCLEF_M8:
    case NOCLEF_P8: return {12, 12};
    default: return {-8.5, 33.6};  // the treble clef
  }
}

/// Draws the clef symbol s at x; the voice's key takes its clef.
void draw_clef(double x, const SYMBOL& s) {
  a2b("%.1f %s\n", x, clef_proc(s.u, s.v != 0));
  const auto [lo, hi] = clef_heights(s.u);
  const SignatureInk ink = signature_ink(s);
  reach_box(x - ink.left, x + ink.right, lo, hi);
  if (voice[ivc].key) voice[ivc].key->data.clef = s.u;
}

/// Draws the note sym[i] and stores the heights of its texts and marks; inbeam and bm carry
/// the beam group being drawn.
void draw_note_sym(int i, int* inbeam, BEAM* bm) {
  SYMBOL& s = sym[i];
  const double x = s.x;
  // The room the note has: its own left width and the previous symbol's right width, against
  // the distance from that symbol.
  const double xl = i > 0 ? static_cast<double>(sym[i - 1].x) : 0;
  const double w = s.wl + (i > 0 ? static_cast<double>(sym[i - 1].wr) : 0);
  const double d = x - xl;
  if (s.word_st && !s.word_end && calculate_beam(i, bm)) *inbeam = 1;
  double achy = 0, anny = 0;
  const double top = draw_note(x, w, d, s, *inbeam ? 0 : 1, &achy, &anny);
  s.achy = static_cast<float>(achy);
  if (s.ann) s.ann->y = static_cast<float>(anny);
  s.dc.top = static_cast<float>(top);
  // The beams go over the stems once the group's last note is written; a tuplet number on
  // them may lift the chord symbols just stored.
  if (*inbeam && bm->i2 == i) {
    *inbeam = 0;
    drawBeams(bm);
  }
}

/// Draws the rest sym[i], at the height of the beam when it stands inside a beam group.
void draw_rest_sym(int i, int inbeam, BEAM* bm) {
  SYMBOL& s = sym[i];
  const double x = s.x;
  double y = s.y;
  if (inbeam) y = rest_under_beam(static_cast<float>(x), s.head, bm);
  double achy = 0, anny = 0;
  drawRest(x, y, s, &achy, &anny);
  s.achy = static_cast<float>(achy);
  if (s.ann) s.ann->y = static_cast<float>(anny);
}

/// A chord symbol or annotation of the symbol at x as the layout measured it: converted, in the
/// chord-symbol font (both kinds are shown in it), starting text_lead left of x.
struct StaffText {
  std::string t;
  double x0 = 0, width = 0;
};

StaffText measure_text(const char* text, double x) {
  StaffText m;
  m.width = printed_width(text, cfmt.achordfont, &m.t);
  m.x0 = x - text_lead(static_cast<float>(m.width));
  return m;
}

/// The height for text m given the height y: placed above the staff (side 1) it goes up over
/// whatever is drawn under it, placed below (side -1) down under whatever is drawn over it.
double clear_height(const StaffText& m, double y, int side) {
  const double x1 = m.x0 + m.width;
  if (side > 0 && y > STAFF_MIDDLE) y = std::max(y, reach_top(m.x0, x1) + TEXT_LIFT);
  if (side < 0 && y < STAFF_MIDDLE)
    y = std::min(y, reach_bottom(m.x0, x1) - TEXT_DROP - TEXT_ASCENT * cfmt.achordfont.size);
  return y;
}

/// Writes text m with the procedure proc on the baseline y and records its ink.
void write_text(const StaffText& m, double y, const char* proc) {
  a2b("%.1f %.1f (%s) %s ", m.x0, y, m.t.c_str(), proc);
  reach_text(m.x0, y, m.width, cfmt.achordfont.size);
}

bool has_text_sym(const SYMBOL& s) { return s.type == NOTE || s.type == REST; }
bool has_annotation(const SYMBOL& s) { return s.ann && s.ann->t && s.ann->t[0]; }

/// Chord symbols and annotations of the notes and rests of the line, in the chord-symbol font.
/// The chord symbols of the line all stand on one baseline, the highest that any of them needs
/// over its note and the ink under its whole width. They are recorded there before anything is
/// written, so that the annotations go over them and never the other way round; an annotation
/// beside a chord symbol goes one line over the symbols' line.
void draw_chord_symbols(FILE* fp) {
  set_font(fp, cfmt.achordfont, 0);
  std::vector<StaffText> chords(static_cast<size_t>(std::max(nsym, 0)));  // by symbol
  double line = 0;
  for (int i = 0; i < nsym; i++) {
    const SYMBOL& s = sym[i];
    if (!has_text_sym(s) || s.ach.empty()) continue;
    chords[static_cast<size_t>(i)] = measure_text(s.ach.c_str(), s.x);
    line = std::max(line, clear_height(chords[static_cast<size_t>(i)], s.achy, 1));
  }
  for (const StaffText& m : chords)
    if (!m.t.empty()) reach_text(m.x0, line, m.width, cfmt.achordfont.size);
  for (int i = 0; i < nsym; i++) {
    const SYMBOL& s = sym[i];
    if (!has_text_sym(s)) continue;
    if (!s.ach.empty()) write_text(chords[static_cast<size_t>(i)], line, "ach");
    if (has_annotation(s)) {
      const int side = s.ann->p == ANN_BELOW ? -1 : 1;
      double y = s.ann->y;
      clear_of_chord_symbol(s, line, &y);
      const StaffText m = measure_text(s.ann->t, s.x);
      write_text(m, clear_height(m, y, side), "ann");
    }
  }
  a2b("\n");
}

/// Writes a lyric hyphen at (x, y), of the given width in the vocal font of the given size.
void draw_hyphen(double x, double y, double width, double size) {
  a2b("%.1f %.1f whf ", x, y);
  reach_box(x, x + width, y, y + 0.4 * size);
}

/// Number of lyric lines under the symbol: one more than its last line with a syllable.
int lyric_lines(const SYMBOL& s) {
  for (int j = NWLINE; j > 0; j--)
    if (s.wordp[j - 1]) return j;
  return 0;
}

}  // namespace

void drawSyms(FILE* fp, float bspace, float* bpos) {
  int inbeam = 0;
  BEAM bm;
  int nwl = 0;
  clear_reach();
  continue_ending();  // an ending from the line before goes on over this one
  for (int i = 0; i < nsym; i++) {
    SYMBOL& s = sym[i];
    nwl = std::max(nwl, lyric_lines(s));
    if (nbuf + BUFFER_MARGIN > BUFFSZ)
      rx("PS output exceeds reserved space per staff", " -- increase BUFFSZ1");
    const double x = s.x;
    switch (s.type) {
      case NOTE: draw_note_sym(i, &inbeam, &bm); break;
      case REST: draw_rest_sym(i, inbeam, &bm); break;
      case BAR:
        if (s.v != 0) set_ending(i);
        draw_bar(x, s);
        break;
      case CLEF: draw_clef(x, s); break;
      case TIMESIG: draw_timesig(x, s); break;
      case KEYSIG:
        // The voice's key keeps its own signed count; a key change read in the music becomes
        // the voice's key from here on.
        draw_ksig(i, x, s);
        if (s.v < 0 && s.ksig && voice[ivc].key) asgnKsig(voice[ivc].key, s.ksig);
        break;
      case INVISIBLE: break;
      default: putfmt(stderr, ">>> cannot draw symbol type %d\n", s.type); break;
    }
  }

  drawNPletBkts();
  if (ivc == ivc0) draw_barnums(fp);
  // Slurs and ties before the chord symbols and annotations: those above the notes lift them.
  drawAllSlurs();
  drawAllPhrasings();
  if (voice[ivc].do_ach) draw_chord_symbols(fp);
  if (ivc == ivc0) drawEnds();
  clear_endings();  // endings collected by the other voices are dropped

  // The lowest point of everything drawn so far, the heads 5 under their centres: stems, beams,
  // tuplet numbers, marks, grace notes, slurs and texts under the staff count as well.
  const float botnote = staff_reach.lowest;
  float botpos = std::min(-bspace, botnote);
  if (nwl > 0) drawVocals(fp, nwl, botnote, bspace, &botpos);
  *bpos = std::min(botpos, staff_reach.lowest);  // the lyrics' descenders too
}

void drawVocals(FILE* fp, int nwl, float botnote, float bspace, float* botpos) {
  const double size = cfmt.vocalfont.size;
  const double lskip = 1.1 * size;
  set_font(fp, cfmt.vocalfont, 0);
  double y = -cfmt.vocalspace;
  if (botnote - size < y) y = botnote - size;
  const double f = vocal_width_factor(cfmt.vocalfont);  // as the room for the lyrics was measured
  // Width in points of a text measured by the string conversion.
  auto width_of = [&](std::string_view text, std::string* t) {
    std::string scratch;
    float w = 0;
    tex_str(text, t ? *t : scratch, &w);
    return w * size * f;
  };
  const double hyphen_width = cwid('-') * size * f;

  for (int j = 0; j < std::min(nwl, NWLINE); j++) {
    bool hyphen_pending = false;
    double lastx = -10;  // right end of the last word written
    for (int i = 0; i < nsym; i++) {
      const char* wp = sym[i].wordp[j];
      if (!wp) continue;
      std::string word = wp;
      double x0 = sym[i].x;
      // A syllable that ends in "^" is followed by a hyphen; it is measured without the sign.
      const bool hyphen_after = word.size() > 1 && word.back() == '^';
      if (hyphen_after) word.pop_back();
      if (hyphen_pending) {  // centred in the gap before this syllable, where it starts
        const double g = (x0 - 0.4 * width_of(word, nullptr)) - lastx;
        draw_hyphen(lastx + 0.5 * g - 0.5 * hyphen_width, y, hyphen_width, size);
      }
      hyphen_pending = hyphen_after;
      if (word == "_") {  // the previous word is held: an extender line under this note
        if (lastx < 0 && i > 0) lastx = sym[i - 1].x + sym[i - 1].wr;
        if (lastx >= 0 && x0 + 1 > lastx + 3) {
          a2b("%.1f %.1f %.1f wln ", lastx + 3, x0 + 1, y);
          reach_box(lastx + 3, x0 + 1, y - 0.5, y + 0.5);
        }
        continue;
      }
      if (word == "^") {  // a hyphen of its own under this note
        draw_hyphen(x0, y, hyphen_width, size);
        lastx = x0 + hyphen_width;
        continue;
      }
      std::string t;
      const double wid = width_of(word, &t);
      if (std::isdigit(static_cast<unsigned char>(word[0])))
        x0 -= 3 * cwid('1') * size * f;  // a verse number stands left of the note
      else
        x0 -= 0.4 * wid;
      if (t != " ") {
        a2b("(%s) %.1f %.1f wd ", t.c_str(), x0, y);
        reach_text(x0, y, wid, size);
      }
      lastx = x0 + wid;
    }
    if (hyphen_pending) draw_hyphen(lastx + 5, y, hyphen_width, size);
    a2b("\n");
    y -= lskip;
  }
  *botpos = static_cast<float>(y + lskip - bspace);
}
