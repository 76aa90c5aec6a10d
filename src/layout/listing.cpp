/*
 * Turns symbols and layout positions into text on standard error without changing them. One symbol
 * becomes one line: describe picks the fields to show by type and joins the strings its helpers
 * return. print_vsyms hands each voice's list to print_syms, while print_poslist follows the next
 * links of xp, so its rows come in list order and not by index.
 */
#include "layout/listing.h"

#include <string>

#include "layout/alignment.h"
#include "parse/decorations.h"
#include "parse/symbols.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

const char* bar_name(int u) {
  switch (u) {
    case BAR_SINGLE: return "|";
    case BAR_DOUBLE: return "||";
    case BAR_LREP: return "|:";
    case BAR_RREP: return ":|";
    case BAR_DREP: return "::";
    case BAR_THICK_THIN: return "[|";
    case BAR_THIN_THICK: return "|]";
    case BAR_INVIS: return "invisible";
    default: return "?";
  }
}

// Any other value gives an empty string, so a note without an accidental shows its bare number.
const char* acc_sign(int a) {
  switch (a) {
    case A_SH: return "^";
    case A_NT: return "=";
    case A_FT: return "_";
    case A_DSH: return "^^";
    case A_DFT: return "__";
    default: return "";
  }
}

// "pitch" with accidental and the tie marks of each chord note.
std::string pitches(const SYMBOL& s) {
  std::string out;
  for (int j = 0; j < s.npitch && j < MAXHD; j++) {
    if (j) out += ' ';
    out += strfmt("%s%d", acc_sign(s.accs[j]), s.pits[j]);
    // A length appears only where it differs from the symbol's own: a sharp note 5 of length 24 in
    // a symbol of length 48 gives "^5/24".
    if (s.lens[j] != s.len) out += strfmt("/%d", s.lens[j]);
    if (s.sl1[j]) out += strfmt("(%d", s.sl1[j]);
    if (s.sl2[j]) out += strfmt(")%d", s.sl2[j]);
    if (s.ti2[j]) out += "<t";
    if (s.ti1[j]) out += "-";
  }
  return out;
}

// Marks common to notes and rests: beams, slurs, tuplets, grace notes, decorations, lyrics.
std::string note_marks(const SYMBOL& s) {
  std::string out;
  if (s.word_st) out += " beam[";
  if (s.word_end) out += " beam]";
  if (s.slur_st) out += strfmt(" slur_st=%d", s.slur_st);
  if (s.slur_end) out += strfmt(" slur_end=%d", s.slur_end);
  if (s.p_plet) out += strfmt(" tuplet=%d:%d:%d", s.p_plet, s.q_plet, s.r_plet);
  if (s.fullmes) out += " fullmes";
  if (s.gr.n) {
    out += " grace={";
    for (int j = 0; j < s.gr.n && j < MAXGR; j++)
      out += strfmt("%s%s%d", j ? " " : "", acc_sign(s.gr.a[j]), s.gr.p[j]);
    out += "}";
  }
  for (int j = 0; j < s.dc.n && j < MAXDC; j++) {
    const int t = s.dc.t[j];
    // Entry 0 and numbers past the end of annname have no name to show and print as "?".
    out += strfmt(" %s", t > 0 && t < static_cast<int>(annname.size()) ? annname[t] : "?");
  }
  for (int j = 0; j < NWLINE; j++)
    if (s.wordp[j]) out += strfmt(" w%d=\"%s\"", j + 1, s.wordp[j]);
  return out;
}

// The fields u and v are read according to the type: bar kind and ending for a bar, the two
// numbers of the meter for a time signature.
std::string describe(const SYMBOL& s) {
  std::string out;
  switch (s.type) {
    case NOTE:
      out = strfmt("len=%d head=%d dots=%d flags=%d  %s", s.len, s.head, s.dots, s.flags,
                   pitches(s).c_str());
      out += note_marks(s);
      break;
    case REST:
      out = strfmt("len=%d head=%d dots=%d%s", s.len, s.head, s.dots, s.invis ? " invisible" : "");
      out += note_marks(s);
      break;
    case BAR:
      out = strfmt("%s", bar_name(s.u));
      if (s.rep) out += strfmt(" rep=%d", s.rep);
      // The text marker is tested before the plain number, so that such an ending shows its text
      // and not the marker's value.
      if (s.v == ENDING_TEXT)
        out += strfmt(" ending=\"%s\"", s.vtxt.c_str());
      else if (s.v)
        out += strfmt(" ending=%d", s.v);
      break;
    case CLEF: out = strfmt("%s", SymClef(s.u)); break;
    case TIMESIG: out = strfmt("%d/%d flag=%d", s.u, s.v, s.w); break;
    case KEYSIG: out = strfmt("sf=%d accidentals=%d", s.q, s.acc1); break;
    default: break;
  }
  // Labels and the line-end mark can sit on any type, so they follow the switch.
  if (!s.ach.empty()) out += strfmt(" \"%s\"", s.ach.c_str());
  if (s.ann) out += strfmt(" !%s! at %d,%.1f", TextStr(s.ann), s.ann->p, s.ann->y);
  if (s.eoln) out += " eoln";
  return out;
}

}  // namespace

// Nothing checks num2 against the list's length, so the caller must keep it within the list.
void print_syms(int num1, int num2, const SYMBOL* symb) {
  for (int k = num1; k < num2; k++)
    putfmt(stderr, "  %4d %-9s %s\n", k, SymName(symb[k].type), describe(symb[k]).c_str());
}

void print_vsyms() {
  for (int v = 0; v < nvoice; v++) {
    putfmt(stderr, "\nVoice <%s> (%d of %d)\n", voice[v].id.c_str(), v + 1, nvoice);
    print_syms(0, voice[v].nsym, symv[v].data());
  }
}

void print_poslist() {
  putfmt(stderr, "\n----------- xpos list -----------\n");
  putfmt(stderr, " num ptr  type      time   dur     width    tfac  shrk  spac  stre  eol  vc:");
  for (int v = 0; v < nvoice; v++) putfmt(stderr, " %4d", v + 1);
  putfmt(stderr, "\n");
  const int end = xp_end();
  // num counts the rows from 1, while k is the index in xp that the ptr column shows; the list
  // head xp[0] gets no row.
  for (int k = xp[0].next, num = 1; k != end; k = xp[k].next, num++) {
    const XPOS& x = xp[k];
    putfmt(stderr, "%4d %3d  %-9s %6.1f %5.1f  %4.1f %4.1f  %4.2f %5.1f %5.1f %5.1f  %3d     ", num,
           k, SymName(x.type), x.time, x.dur, x.wl, x.wr, x.tfac, x.shrink, x.space, x.stretch,
           x.eoln);
    // A position's p can be shorter than the number of voices; its row then ends early. A negative
    // entry means the voice has no symbol there, and its dash keeps the column five wide.
    for (int v = 0; v < nvoice && v < static_cast<int>(x.p.size()); v++) {
      if (x.p[v] >= 0)
        putfmt(stderr, " %4d", x.p[v]);
      else
        putfmt(stderr, "    -");
    }
    putfmt(stderr, "\n");
  }
}
