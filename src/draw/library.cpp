// src/draw/library.cpp
// The text of the PostScript library. Every procedure is written as a blank line, "/name {" with
// a usage comment, the body and "} bind def"; the glyph outlines come from glyphs.cpp.
#include "draw/library.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "draw/glyphs.h"
#include "support/printf.h"

namespace {

constexpr float STEM_DX = 3.5f;    // stems stand this far right (up) or left (down) of the head
constexpr float STEM_DY = 1.0f;    // and start this far from the centre
// drawGraceNotes puts the beam ends 2 right of the head centres, so another offset here would part
// the stems from their beam.
constexpr float GSTEM_DX = 2.0f;   // grace-note stems stand this far right of the head centre

/// The start of a glyph procedure that stores its operands as the head position x y.
const char* const STORE_XY = "  dup /y exch def exch dup /x exch def exch moveto\n";

/// A small clef: x is divided by 0.85 so that the clef scaled by 0.85 lands at x.
void def_small_clef(FILE* fp, const char* name, const char* clef) {
  // The operand stack is not part of the graphics state, so the divided x survives gsave. For x =
  // 17 the clef gets 20, and 20 * 0.85 is 17 again; heights are not corrected and shrink towards
  // the bottom line.
  putfmt(fp, "\n/%s {  %% usage: x %s  - small clef for a change within a line\n"
             "  0.85 div gsave 0.85 0.85 scale %s grestore\n} bind def\n",
         name, name, clef);
}

/// A clef with a small "8" above or below it, the 8 centred on x at the height in "pos".
void def_octave_clef(FILE* fp, const char* name, const char* clef, const char* pos) {
  putfmt(fp, "\n/%s {  %% usage: x %s  - %s with an octave sign\n"
             "  dup %s\n  /Times-Roman findfont 12 scalefont setfont\n  %s\n} bind def\n",
         name, name, clef, clef, pos);
}

/// Accidental relative to the current head: "dx name" draws name0 at (x - dx, y).
void def_rel_acc(FILE* fp, const char* name) {
  // x and y are the variables that the last head or rest stored, so the head must come before its
  // accidental. With the head at (100, 12), "8 sh" becomes 92 12 sh0.
  putfmt(fp, "\n/%s {  %% usage: dx %s  - accidental left of the head\n"
             "  neg x add y %s0\n} bind def\n",
         name, name, name);
}

/// Grace-note accidental: the full-size sign at (x, y) scaled by sx and sy.
void def_grace_acc(FILE* fp, const char* name, const char* sign, const char* sx, const char* sy) {
  // translate comes before scale so that the position itself is not shrunk; the sign is then drawn
  // at the new origin.
  putfmt(fp, "\n/%s {  %% usage: x y %s  - grace-note accidental\n"
             "  gsave translate %s %s scale 0 0 %s grestore\n} bind def\n",
         name, name, sx, sy, sign);
}

/// A font name as a PostScript name: the name comes from format files, so every byte that could
/// end the name and start PostScript code (blanks, delimiters, control and non-ASCII bytes) is
/// left out.
std::string ps_name(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127) continue;
    if (std::string_view("()<>[]{}/%").find(c) != std::string_view::npos) continue;
    out += c;
  }
  return out;
}

}  // namespace

void define_text_encoding(FILE* fp) {
  putfmt(fp, "\n/ISOLatin1Text ISOLatin1Encoding dup length array copy dup 45 /hyphen put def\n");
}

void define_font(FILE* fp, const std::string& font, int n) {
  const std::string name = ps_name(font);
  // Symbol has an encoding of its own; with Latin-1 names its glyphs would no longer be found at
  // their codes. The test uses the filtered name, the one that is written out.
  if (name == "Symbol") {
    putfmt(fp, "/F%d { 1 eq {/bx true def} { /bx false def} ifelse\n  dup 0.72 mul  /fh exch def\n"
               "  /%s exch selectfont } bind def\n",
           n, name.c_str());
    return;
  }
  // Copies the font dictionary entry by entry into a new one, replaces Encoding and registers the
  // result under the name with -ISO added. FID is skipped because definefont supplies its own.
  putfmt(fp, "\n/%s findfont\ndup length dict begin\n"
             "   {1 index /FID ne {def} {pop pop} ifelse} forall\n"
             "   /Encoding ISOLatin1Text def\n   currentdict\nend\n"
             "/%s-ISO exch definefont pop\n",
         name.c_str(), name.c_str());
  // The box flag lies on top of the size: "20 1 F3" sets bx to true and fh to 14.4, the text
  // height that box uses, then selects the font at 20 points.
  putfmt(fp, "/F%d { 1 eq {/bx true def} { /bx false def} ifelse\n  dup 0.72 mul  /fh exch def\n"
             "  /%s-ISO exch selectfont } bind def\n",
         n, name.c_str());
}

void def_misc(FILE* fp) {
  putfmt(fp, "\n/cshow {  %% usage: string cshow  - show centred on the current point\n"
             "  dup stringwidth pop 2 div neg 0 rmoveto\n   bx {box} if show\n} bind def\n");
  putfmt(fp, "\n/lshow {  %% usage: string lshow  - show ending at the current point\n"
             "  dup stringwidth pop neg 0 rmoveto bx {box} if show\n} bind def\n");
  putfmt(fp, "\n/rshow {  %% usage: string rshow  - show starting at the current point\n"
             "  bx {box} if show\n} bind def\n");
  // The frame stands 2 points clear of the text. A string 30 wide in a 20-point font (fh 14.4)
  // gets a box 34 by 18.4, drawn up, right, down and left from the corner 2 left of and 2 below
  // the current point; grestore brings that point back for the show that follows.
  putfmt(fp, "\n/box {  %% usage: string box  - box around the string, string stays on the stack\n"
             "  gsave 1.5 setlinewidth dup stringwidth pop\n  -2 -2 rmoveto 4 add fh 4 add 2 copy\n"
             "  0 exch rlineto 0 rlineto neg 0 exch rlineto neg 0 rlineto\n"
             "  closepath stroke grestore\n} bind def\n");
  putfmt(fp, "\n/wd { moveto bx {box} if show } bind def\n");
  // Operands are x1 x2 y, with y serving both ends: "10 40 -20 wln" strokes from (40, -20) back to
  // (10, -20).
  putfmt(fp, "\n/wln {\n  dup 3 1 roll moveto gsave 0.6 setlinewidth lineto stroke grestore\n"
             "} bind def\n");
  // the lyric hyphen is the minus sign drawn narrower and taller
  putfmt(fp, "\n/whf {moveto gsave 0.5 1.2 scale /minus glyphshow grestore} bind def\n");
}

void def_nclef(FILE* fp) {
  putfmt(fp, "\n/nclef {  %% usage: x nclef  - no clef\n  0 moveto\n} bind def\n");
}

void def_tclef(FILE* fp) {
  putfmt(fp, "\n/tclef {  %% usage: x tclef  - treble clef\n  0 moveto\n");
  outline_tclef(fp);
  putfmt(fp, "  fill\n} bind def\n");
  def_small_clef(fp, "stclef", "tclef");
}

void def_td8clef(FILE* fp) {
  def_octave_clef(fp, "td8clef", "tclef", "-20 moveto (8) cshow");
  def_small_clef(fp, "std8clef", "td8clef");
}

void def_tu8clef(FILE* fp) {
  // The blank before the 8 counts in the centring, so the digit lands half a blank right of x, 1.5
  // points for this font at size 12.
  def_octave_clef(fp, "tu8clef", "tclef", "+35 moveto ( 8) cshow");
  def_small_clef(fp, "stu8clef", "tu8clef");
}

void def_bclef(FILE* fp) {
  putfmt(fp, "\n/bclef {  %% usage: x bclef  - bass clef\n  0 moveto\n");
  outline_bclef(fp);
  putfmt(fp, "  fill\n} bind def\n");
  // Scaling alone would pull height 18, the fourth line, down to 15.3. The shift of 4 is made in
  // scaled units, thus 3.4 points, and brings it to 18.7.
  putfmt(fp, "\n/sbclef {  %% usage: x sbclef  - small bass clef, dots on the fourth line\n"
             "  0.85 div gsave 0.85 0.85 scale 0 4 translate bclef grestore\n} bind def\n");
}

void def_bd8clef(FILE* fp) {
  def_octave_clef(fp, "bd8clef", "bclef", "-10 moveto (8) cshow");
  def_small_clef(fp, "sbd8clef", "bd8clef");
}

void def_bu8clef(FILE* fp) {
  def_octave_clef(fp, "bu8clef", "bclef", "+25 moveto (8) cshow");
  def_small_clef(fp, "sbu8clef", "bu8clef");
}

void def_cclef(FILE* fp) {
  putfmt(fp, "\n/cchalf {  %% usage: x cchalf  - upper half of the C clef\n  0 moveto\n");
  outline_cchalf(fp);
  putfmt(fp, "  fill\n} bind def\n");
  // The dups give one x to each of four parts: the upper half, its mirror image about the middle
  // line, a thick bar from x-6.5 to x-3.5 and a thin line at x-1.8. The bars are drawn while y is
  // still flipped, which changes nothing because they span the whole staff.
  putfmt(fp, "\n/cclef {  %% usage: x cclef  - C clef\n"
             "  dup dup dup\n   cchalf gsave 0 24 translate 1 -1 scale cchalf\n"
             "   6.5 sub 0 moveto 0 24 rlineto 3 0 rlineto 0 -24 rlineto fill\n"
             "   1.8 sub 0 moveto 0 24 rlineto 0.8 setlinewidth stroke grestore\n} bind def\n");
  putfmt(fp, "\n/scclef {  %% usage: x scclef  - C clef for a change within a line\n"
             "  cclef\n} bind def\n");
}

void def_cd8clef(FILE* fp) {
  def_octave_clef(fp, "cd8clef", "cclef", "-10 moveto (8) cshow");
  def_small_clef(fp, "scd8clef", "cd8clef");
}

void def_cu8clef(FILE* fp) {
  def_octave_clef(fp, "cu8clef", "cclef", "+25 moveto (8) cshow");
  def_small_clef(fp, "scu8clef", "cu8clef");
}

// STORE_XY leaves the head position in x and y, and stems, flags, dots, accidentals and
// decorations start from there. They therefore have to follow their head, and in a chord they
// refer to the head drawn last before them.
void def_hd1(FILE* fp) {
  putfmt(fp, "\n/hd {  %% usage: x y hd  - solid note head\n%s", STORE_XY);
  outline_hd(fp);
  putfmt(fp, "  fill\n} bind def\n");
}

void def_hd2(FILE* fp) {
  putfmt(fp, "\n/Hd {  %% usage: x y Hd  - open note head\n%s", STORE_XY);
  outline_Hd(fp);
  putfmt(fp, "  fill\n} bind def\n");
}

void def_hd3(FILE* fp) {
  putfmt(fp, "\n/HD {  %% usage: x y HD  - whole note\n%s", STORE_XY);
  outline_HD(fp);
  putfmt(fp, "  fill\n} bind def\n");
}

void def_stems(FILE* fp) {
  // len counts from the head centre, so the 1 point skipped at the start is taken off again: with
  // len 20 the up stem runs from y+1 to y+20 and the down stem from y-1 to y-20. The flag
  // procedures take the same len and so meet the stem end.
  putfmt(fp, "\n/su {  %% usage: len su  - up stem\n"
             "  x y moveto %.1f %.1f rmoveto %.1f sub 0 exch rlineto stroke\n} bind def\n",
         STEM_DX, STEM_DY, STEM_DY);
  putfmt(fp, "\n/sd {  %% usage: len sd  - down stem\n"
             "  x y moveto %.1f %.1f rmoveto neg %.1f add 0 exch rlineto stroke\n} bind def\n",
         -STEM_DX, -STEM_DY, STEM_DY);
}

void def_beam(FILE* fp) {
  // The given points form the upper edge and the beam hangs t below it. "10 40 60 46 3 bm" goes
  // through (60, 46), (60, 43), (10, 37) and (10, 40), and fill closes it; a negative t puts the
  // thickness above instead.
  putfmt(fp, "\n/bm {  %% usage: x1 y1 x2 y2 t bm  - beam of thickness t\n"
             "  3 1 roll moveto dup 0 exch neg rlineto\n"
             "  dup 4 1 roll sub lineto 0 exch rlineto fill\n} bind def\n");
  // bx is a variable, not graphics state: grestore brings back the font but not bx, so boxing
  // stays off until the next F procedure sets it.
  putfmt(fp, "\n/bnum {  %% usage: x y (str) bnum  - number on a beam or tuplet\n"
             "  3 1 roll moveto gsave /Times-Italic 12 selectfont\n"
             "  /bx false def cshow grestore\n} bind def\n");
  putfmt(fp, "\n/hbr {  %% usage: x1 y1 x2 y2 hbr  - half bracket\n"
             "  moveto lineto 0 -3 rlineto stroke\n} bind def\n");
}

void def_sl(FILE* fp) {
  // The stack is used from the top, in eight pairs: the start point, three points of the first
  // curve, a relative step that gives the slur its thickness at the far end, and three absolute
  // points of the curve back.
  putfmt(fp, "\n/SL {  %% usage: pp2x pp1x p1 pp1 pp2 p2 p1 SL  - filled slur\n"
             "  moveto curveto rlineto curveto fill\n} bind def\n");
}

void def_dot(FILE* fp) {
  putfmt(fp, "\n/dt {  %% usage: dx dy dt  - dot beside the head\n"
             "  y add exch x add exch 1.2 0 360 arc fill\n} bind def\n");
}

void def_deco(FILE* fp) {
  putfmt(fp, "\n/grm {  %% usage: y grm  - gracing mark\n  x exch moveto\n");
  outline_grm(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/stc {  %% usage: y stc  - staccato\n  x exch 1.2 0 360 arc fill\n} bind def\n");
  putfmt(fp, "\n/hat {  %% usage: y hat  - marcato\n  x exch moveto\n"
             "  -4 -2 rmoveto 4 6 rlineto currentpoint stroke moveto\n"
             "  4 -6 rlineto -2 0 rlineto -3 4.5 rlineto fill\n} bind def\n");
  putfmt(fp, "\n/att {  %% usage: y att  - accent\n  x exch moveto\n"
             "  -4 -3 rmoveto 8 3 rlineto -8 3 rlineto stroke\n} bind def\n");
  putfmt(fp, "\n/cpu {  %% usage: y cpu  - roll sign above the head\n  x exch moveto\n");
  outline_cpu(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/cpd {  %% usage: y cpd  - roll sign below the head\n  x exch moveto\n");
  outline_cpd(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/sld {  %% usage: y dx sld  - slide up to the head\n"
             "  x exch sub exch moveto\n");
  outline_sld(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/emb {  %% usage: y emb  - emphasis bar\n"
             "  gsave 1.4 setlinewidth 1 setlinecap x exch moveto \n"
             " -3.5 0 rmoveto 7 0 rlineto stroke grestore\n} bind def\n");
  putfmt(fp, "\n/trl {  %% usage: y trl  - trill\n"
             "  gsave /Times-Roman-Bold-Italic 14 selectfont\n"
             "  x 4 sub exch moveto (tr) show grestore\n} bind def\n");
}

void def_deco1(FILE* fp) {
  putfmt(fp, "\n/hld {  %% usage: y hld  - fermata\n"
             "  x exch 2 copy 1.5 add 1.3 0 360 arc moveto\n");
  outline_hld(fp);
  putfmt(fp, "  fill\n} bind def\n");
  // The position is kept on the stack because stroke clears the current point, and the solid top
  // has to start from the same place as the frame.
  putfmt(fp, "\n/dnb {  %% usage: y dnb  - down bow\n  x exch 2 copy moveto\n");
  outline_dnb_frame(fp);
  putfmt(fp, "  stroke moveto\n");
  outline_dnb_top(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/upb {  %% usage: y upb  - up bow\n  x exch moveto\n");
  outline_upb(fp);
  putfmt(fp, "  stroke\n} bind def\n");
}

void def_hl(FILE* fp) {
  putfmt(fp, "\n/hl {  %% usage: y hl  - ledger line\n"
             "  gsave 1 setlinewidth x exch moveto \n"
             "   -5.5 0 rmoveto 11 0 rlineto stroke grestore\n} bind def\n");
  // draw_ledger_lines makes this name by adding "1" to "hl" for whole notes, and the reach it
  // records, 7 to each side, is half of the 14 drawn here.
  putfmt(fp, "\n/hl1 {  %% usage: y hl1  - long ledger line\n"
             "  gsave 1 setlinewidth x exch moveto \n"
             "   -7 0 rmoveto 14 0 rlineto stroke grestore\n} bind def\n");
}

namespace {

/// A flag procedure: it moves to the end of the stem of length len and fills the outline.
void def_flag(FILE* fp, const char* name, bool up, const char* what, void (*outline)(FILE*)) {
  putfmt(fp, "\n/%s {  %% usage: len %s  - %s\n", name, name, what);
  // Both branches lead to the stem end that su and sd draw: with the head at (100, 12), len 20
  // gives (103.5, 32) for an up stem and (96.5, -8) for a down stem.
  if (up)
    putfmt(fp, "  y add x %.1f add exch moveto\n", STEM_DX);
  else
    putfmt(fp, "  neg y add x %.1f sub exch moveto\n", STEM_DX);
  outline(fp);
  putfmt(fp, "  fill\n} bind def\n");
}

}  // namespace

// draw_note builds the names from "f", the flag count (at most 4) and u or d, so these names and
// those of def_xflags cannot change alone.
void def_flags1(FILE* fp) {
  def_flag(fp, "f1u", true, "single flag on an up stem", outline_f1u);
  def_flag(fp, "f1d", false, "single flag on a down stem", outline_f1d);
}

void def_flags2(FILE* fp) {
  def_flag(fp, "f2u", true, "double flag on an up stem", outline_f2u);
  def_flag(fp, "f2d", false, "double flag on a down stem", outline_f2d);
}

void def_xflags(FILE* fp) {
  def_flag(fp, "xfu", true, "one more curl on an up stem", outline_xfu);
  def_flag(fp, "xfd", false, "one more curl on a down stem", outline_xfd);
  // The extra curl is placed as if on a stem 9.5 shorter, nearer the head: len 30 draws the double
  // flag at 30 and the curl at 20.5. Quadruple flags add another curl 14.7 short of the end, here
  // at 15.3.
  putfmt(fp, "\n/f3d {  %% usage: len f3d  - triple flag on a down stem\n"
             "  dup f2d 9.5 sub xfd\n} bind def\n");
  putfmt(fp, "\n/f4d {  %% usage: len f4d  - quadruple flag on a down stem\n"
             "  dup dup f2d 9.5 sub xfd 14.7 sub xfd\n} bind def\n");
  putfmt(fp, "\n/f3u {  %% usage: len f3u  - triple flag on an up stem\n"
             "  dup f2u 9.5 sub xfu\n} bind def\n");
  putfmt(fp, "\n/f4u {  %% usage: len f4u  - quadruple flag on an up stem\n"
             "  dup dup f2u 9.5 sub xfu 14.7 sub xfu\n} bind def\n");
}

namespace {

constexpr float FLAT_FX = 0.8f;             // x scale of the flat's design grid
constexpr float NARROW_FLAT_FX = 0.7111111f; // x scale of the narrow flats of a double flat

void def_flat(FILE* fp, const char* name, const char* what, float fx) {
  putfmt(fp, "\n/%s {  %% usage: x y %s  - %s\n  2 copy moveto\n", name, name, what);
  outline_ft_belly(fp, fx);
  putfmt(fp, "  fill moveto\n");
  outline_ft_stem(fp, fx);
  putfmt(fp, "  stroke\n} bind def\n");
}

}  // namespace

void def_acc(FILE* fp) {
  def_flat(fp, "ft0", "flat", FLAT_FX);
  def_rel_acc(fp, "ft");
  def_flat(fp, "ftx", "narrow flat", NARROW_FLAT_FX);
  putfmt(fp, "\n/dft0 {  %% usage: x y dft0  - double flat\n"
             "  2 copy exch 2.5 sub exch ftx exch 1.5 add exch ftx\n} bind def\n");
  def_rel_acc(fp, "dft");
  putfmt(fp, "\n/sh0 {  %% usage: x y sh0  - sharp\n  2 copy moveto\n");
  outline_sh_bars(fp);
  putfmt(fp, "  fill moveto\n");
  outline_sh_stems(fp);
  putfmt(fp, "  stroke\n} bind def\n");
  def_rel_acc(fp, "sh");
  putfmt(fp, "\n/nt0 {  %% usage: x y nt0  - natural\n  2 copy moveto\n");
  outline_nt_bars(fp);
  putfmt(fp, "  fill moveto\n");
  outline_nt_stems(fp);
  putfmt(fp, "  stroke\n} bind def\n");
  def_rel_acc(fp, "nt");
  putfmt(fp, "\n/dsh0 {  %% usage: x y dsh0  - double sharp\n  moveto\n");
  outline_dsh(fp);
  putfmt(fp, "  fill\n} bind def\n");
  def_rel_acc(fp, "dsh");
}

void def_achord(FILE* fp) {
  putfmt(fp, "\n/ach {  %% usage: x y (str) ach  - chord symbol\n"
             "  3 1 roll moveto rshow\n} bind def\n");
}

void def_annot(FILE* fp) {
  putfmt(fp, "\n/ann {  %% usage: x y (str) ann  - annotation\n"
             "  3 1 roll moveto rshow\n} bind def\n");
}

namespace {

void def_glyph_rest(FILE* fp, const char* name, const char* what, void (*outline)(FILE*)) {
  putfmt(fp, "\n/%s {  %% usage: x y %s  - %s\n%s", name, name, what, STORE_XY);
  outline(fp);
  putfmt(fp, "  fill\n} bind def\n");
}

}  // namespace

void def_rests(FILE* fp) {
  def_glyph_rest(fp, "r4", "quarter rest", outline_r4);
  def_glyph_rest(fp, "r8", "eighth rest", outline_r8);
  def_glyph_rest(fp, "r16", "sixteenth rest", outline_r16);
  putfmt(fp, "\n/r1 {  %% usage: x y r1  - whole rest\n%s"
             "  -3 6 rmoveto 0 -3 rlineto 6 0 rlineto 0 3 rlineto fill\n} bind def\n", STORE_XY);
  putfmt(fp, "\n/r2 {  %% usage: x y r2  - half rest\n%s"
             "  -3 0 rmoveto 0 3 rlineto 6 0 rlineto 0 -3 rlineto fill\n} bind def\n", STORE_XY);
  // A sixteenth rest at (x, y), then an eighth rest 1.6 further right and 5.5 higher. Both store x
  // and y, so the later one decides where following dots are measured from, and swapping the two
  // would move them.
  putfmt(fp, "\n/r32 {  %% usage: x y r32  - thirty-second rest\n"
             "  2 copy r16 5.5 add exch 1.6 add exch r8\n} bind def\n");
  putfmt(fp, "\n/r64 {  %% usage: x y r64  - sixty-fourth rest\n"
             "  2 copy 5.5 add exch 1.6 add exch r16\n5.5 sub exch 1.5 sub exch r16\n} bind def\n");
}

void def_bars(FILE* fp) {
  putfmt(fp, "\n/bar {  %% usage: x bar  - thin bar line\n"
             "  0 moveto  0 24 rlineto stroke\n} bind def\n");
  putfmt(fp, "\n/dbar {  %% usage: x dbar  - thin double bar line\n"
             "  0 moveto 0 24 rlineto -3 -24 rmoveto\n   0 24 rlineto stroke\n} bind def\n");
  // The thick bar covers x to x+3. Its path ends at the foot of its right side, which currentpoint
  // keeps across fill, so the thin line follows at x+6; fbar2 mirrors this to the left.
  putfmt(fp, "\n/fbar1 {  %% usage: x fbar1  - thick-thin bar line\n"
             "  0 moveto  0 24 rlineto 3 0 rlineto 0 -24 rlineto \n  currentpoint fill moveto\n"
             "  3 0 rmoveto 0 24 rlineto stroke\n} bind def\n");
  putfmt(fp, "\n/fbar2 {  %% usage: x fbar2  - thin-thick bar line\n"
             "  0 moveto  0 24 rlineto -3 0 rlineto 0 -24 rlineto \n  currentpoint fill moveto\n"
             "  -3 0 rmoveto 0 24 rlineto stroke\n} bind def\n");
  putfmt(fp, "\n/rdots {  %% usage: x rdots  - repeat dots\n"
             "  0 moveto 0 9 rmoveto currentpoint 2 copy 1.2 0 360 arc \n"
             "  moveto 0 6 rmoveto  currentpoint 1.2 0 360 arc fill\n} bind def\n");
}

void def_ends(FILE* fp) {
  // The line is drawn from right to left: (x2, 38) up to (x2, 50), over to (x1, 50), down to (x1,
  // 38). The first two numbers must therefore add up to the third. The text starts at (x1+1, 42).
  putfmt(fp, "\n/end1 {  %% usage: x1 x2 (str) end1  - first ending, closed at both ends\n"
             "  3 1 roll %d moveto 0 %d rlineto dup %d lineto 0 %d rlineto stroke\n"
             "  1 add %d moveto gsave /Times-Roman 10 selectfont 1.2 0.95 scale\n"
             "  show grestore\n} bind def\n",
         38, 12, 50, -12, 42);
  putfmt(fp, "\n/end2 {  %% usage: x1 x2 (str) end2  - second ending, open at the right\n"
             "  3 1 roll %d moveto dup %d lineto 0 %d rlineto stroke\n"
             "  1 add %d moveto gsave /Times-Roman 10 selectfont 1.2 0.95 scale\n"
             "  show grestore\n} bind def\n",
         50, 50, -12, 42);
}

void def_gnote(FILE* fp) {
  // With l = 10, as drawGraceNotes passes it, the stem ends at (x+2, y+10), the flag curls down to
  // (x+4, y+2) and the slash runs from (x-1, y+4) to (x+6, y+8).
  putfmt(fp, "\n/gn1 {  %% usage: x y l gn1  - single grace note with flag and slash\n"
             "  3 1 roll 2 copy moveto\n");
  outline_gnh(fp);
  putfmt(fp, "  fill moveto %.2f 0 rmoveto 0 exch rlineto\n"
             "  3 -4 4 -5 2 -8 rcurveto -5 2 rmoveto 7 4 rlineto stroke\n} bind def\n",
         GSTEM_DX);
  putfmt(fp, "\n/gnt {  %% usage: x y l gnt  - grace note\n  3 1 roll 2 copy moveto\n");
  outline_gnh(fp);
  putfmt(fp, "  fill moveto %.2f 0 rmoveto 0 exch rlineto stroke\n", GSTEM_DX);
  putfmt(fp, "} bind def\n");
  putfmt(fp, "\n/gbm2 {  %% usage: x1 y1 x2 y2 gbm2  - two grace-note beams\n"
             "  gsave 1.4 setlinewidth\n  4 copy 0.5 sub moveto 0.5 sub lineto stroke\n"
             "  3.4 sub moveto 3.4 sub lineto stroke grestore\n} bind def\n");
  putfmt(fp, "\n/gbm3 {  %% usage: x1 y1 x2 y2 gbm3  - three grace-note beams\n"
             "  gsave 1.2 setlinewidth\n  4 copy 0.3 sub moveto 0.3 sub lineto stroke\n"
             "  4 copy 2.5 sub moveto 2.5 sub lineto stroke\n"
             "  4.7 sub moveto 4.7 sub lineto stroke grestore\n} bind def\n");
  putfmt(fp, "\n/ghl {  %% usage: x y ghl  - grace-note ledger line\n"
             "  gsave 0.7 setlinewidth moveto \n   -3 0 rmoveto 6 0 rlineto stroke grestore\n"
             "} bind def\n");
  putfmt(fp, "\n/gsl {  %% usage: x1 y1 x2 y2 x3 y3 x0 y0 gsl  - grace-note slur\n"
             "  moveto curveto stroke\n} bind def\n");
  def_grace_acc(fp, "gsh0", "sh0", "0.7", "0.7");
  def_grace_acc(fp, "gft0", "ft0", "0.7", "0.7");
  def_grace_acc(fp, "gnt0", "nt0", "0.7", "0.7");
  def_grace_acc(fp, "gdf0", "dft0", "0.7", "0.6");
  def_grace_acc(fp, "gds0", "dsh0", "0.7", "0.7");
}

void def_csg(FILE* fp) {
  putfmt(fp, "\n/csig {  %% usage: x csig  - common time\n  0 moveto\n");
  outline_csig(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/ctsig {  %% usage: x ctsig  - cut time\n"
             "  dup csig 4 moveto 0 16 rlineto stroke\n} bind def\n");
}

void def_nsg(FILE* fp) {
  putfmt(fp, "\n/nsig {  %% usage: x nsig  - no time signature\n  0 moveto\n} bind def\n");
}

void def_sep(FILE* fp) {
  putfmt(fp, "\n/sep0 {  %% usage: x1 x2 sep0  - separator line\n"
             "  0 moveto 0 lineto stroke\n} bind def\n");
}

void def_tsig(FILE* fp) {
  // The position is set before the scale and read back after it, so it does not move: an x of 60
  // is read back as 50 in the wider units. The lower number is shown first, on baseline 1; the
  // saved point then leads to the upper one, 12 higher.
  putfmt(fp, "\n/tsig {  %% usage: x (top) (bot) tsig  - time signature with numbers\n"
             "  3 -1 roll 0 moveto /bx false def\n"
             "   gsave /Times-Courier 16 selectfont 1.2 1 scale\n"
             "   0 1.0 rmoveto currentpoint 3 -1 roll cshow\n"
             "   moveto 0 12 rmoveto cshow grestore\n} bind def\n");
}

void def_staff(FILE* fp) {
  putfmt(fp, "\n/staff {  %% usage: l staff  - five staff lines of length l\n"
             "  gsave 0.6 setlinewidth 0 0 moveto\n");
  // One round draws a line, then goes back by l and up 6, which gives lines at 0, 6, 12, 18 and
  // 24. The last move, to 30, paints nothing, and the pop after the loop removes l.
  for (int i = 0; i < 5; i++) putfmt(fp, "  dup 0 rlineto dup neg 6 rmoveto\n");
  putfmt(fp, "  pop stroke grestore\n} bind def\n");
}

void def_brace(FILE* fp) {
  putfmt(fp, "\n/bracehalf {  %% usage: bracehalf  - upper half of a brace, from its middle\n");
  outline_bracehalf(fp);
  putfmt(fp, "  fill\n} bind def\n");
  putfmt(fp, "\n/brace {  %% usage: scale x0 y0 brace  - brace centred at (x0, y0)\n"
             "  3 copy moveto gsave 1 exch scale bracehalf grestore\n"
             "   moveto gsave neg 1 exch scale bracehalf grestore\n} bind def\n");
  putfmt(fp, "\n/brackhead {  %% usage: brackhead  - serif of a bracket\n");
  outline_brackhead(fp);
  putfmt(fp, "  fill\n} bind def\n");
  // The serif goes to y0+h and its mirror image to y0, then a bar 3 wide on the left of x0 joins
  // them. Each 3 copy keeps the operands for the next part.
  putfmt(fp, "\n/bracket {  %% usage: h x0 y0 bracket  - bracket from y0 up by h\n"
             "  3 copy moveto 0 exch rmoveto brackhead\n"
             "   3 copy moveto pop gsave 1 -1 scale brackhead grestore \n"
             "   moveto -3 0 rlineto 0 exch rlineto 3 0 rlineto fill\n} bind def\n");
}

void def_typeset(FILE* fp) {
  // Shares the missing width among the blanks, 8#040 being the code of the blank: width 300, a
  // string 280 wide and 5 blanks add 4 points to each. nspaces must not be 0, as div would then
  // raise an error.
  putfmt(fp, "\n/WS {  %% usage: w nspaces str WS  - justified line\n"
             "  dup stringwidth pop 4 -1 roll\n   sub neg 3 -1 roll div 0 8#040 4 -1 roll\n"
             "   widthshow\n} bind def\n");
  putfmt(fp, "\n/W1 {  %% usage: w nspaces str W1  - unjustified line\n"
             "  show pop pop\n} bind def\n");
  putfmt(fp, "\n/str 50 string def\n");
  // By the order on the stack the line itself is shown first, then two blanks, then its natural
  // width as a number.
  putfmt(fp, "\n/W0 {  %% usage: w nspaces str W0  - line with its width shown before it\n"
             "  dup stringwidth pop str cvs exch show (  ) show show pop pop\n} bind def\n");
  // Leaves the width, the width used and the word count. Words are taken from the top of the
  // stack, so the first word of the text must be pushed last. The sum starts at minus one blank,
  // as n words have n-1 gaps: with blank 3, words 20, 30, 25 and width 60 it goes -3, 20, 53; 81
  // is too much, so 53 and 2 remain. The first word is accepted at any width, since a count of 0
  // ends the paragraph in P1 and P2.
  putfmt(fp, "\n/WC {  %% usage: mark w1 .. wn width WC  - words that fit into the width\n"
             "  counttomark 1 sub dup 0 eq { 0 }\n"
             "  {  ( ) stringwidth pop neg 0 3 -1 roll\n"
             "  {  dup 3 add index stringwidth pop ( ) stringwidth pop add\n"
             "  dup 3 index add 4 index lt 2 index 1 lt or\n"
             "  {3 -1 roll add exch 1 add} {pop exit} ifelse\n"
             "  } repeat } ifelse\n} bind def\n");
  // WC counts the words of one line, and the repeat shows and consumes them. At count 0 the four
  // pops clear the count, the used width, the width and the mark. grestore returns to the start of
  // the line before LF.
  putfmt(fp, "\n/P1 {  %% usage: mark w1 .. wn width P1  - ragged paragraph\n"
             "  {  WC dup 0 le {exit} if\n"
             "      exch pop gsave { exch show ( ) show } repeat grestore LF\n"
             "   } loop pop pop pop pop\n} bind def\n");
  // The spare width is shared among the gaps: width 60 with 53 used by two words adds 7 between
  // them. A line of one word gets 0, which also avoids dividing by 0, and so does the last line,
  // recognised by its count being equal to the number of words left above the mark.
  putfmt(fp, "\n/P2 {  %% usage: mark w1 .. wn width P2  - justified paragraph\n"
             "  {  WC dup 0 le {exit} if\n"
             "      dup 1 sub dup 0 eq\n"
             "      { pop exch pop 0.0 }\n"
             "      { 3 2 roll 3 index exch sub exch div } ifelse\n"
             "      counttomark 3 sub 2 index eq { pop 0 } if exch gsave\n"
             "      {  3 2 roll show ( ) show dup 0 rmoveto } repeat\n"
             "      grestore LF pop\n"
             "   } loop pop pop pop pop\n} bind def\n");
}

namespace {

void write_library(FILE* fp) {
  // bx is set by the font procedures; it is given a value here as well, so that a file in which
  // no font has been selected yet can still show a centred string (the "8" of an octave clef).
  putfmt(fp, "\n/bx false def\n");
  def_misc(fp);
  def_nclef(fp);
  def_tclef(fp);
  def_td8clef(fp);
  def_tu8clef(fp);
  def_bclef(fp);
  def_bd8clef(fp);
  def_bu8clef(fp);
  def_cclef(fp);
  def_cd8clef(fp);
  def_cu8clef(fp);
  def_hd1(fp);
  def_hd2(fp);
  def_hd3(fp);
  def_stems(fp);
  def_beam(fp);
  def_sl(fp);
  def_dot(fp);
  def_deco(fp);
  def_deco1(fp);
  def_hl(fp);
  def_flags1(fp);
  def_flags2(fp);
  def_xflags(fp);
  def_acc(fp);
  def_achord(fp);
  def_annot(fp);
  def_rests(fp);
  def_bars(fp);
  def_ends(fp);
  def_gnote(fp);
  def_csg(fp);
  def_nsg(fp);
  def_sep(fp);
  def_tsig(fp);
  def_staff(fp);
  def_brace(fp);
  def_typeset(fp);
}

// The library as write_library writes it, made once a run: with one EPS file per tune it is
// written hundreds of times, and formatting its numbers took a third of the run.
const std::string& library_text() {
  static const std::string text = [] {
    char* data = nullptr;
    size_t size = 0;
    FILE* mem = open_memstream(&data, &size);
    // The empty string marks the failure. It is kept like a result, so define_symbols then formats
    // the library directly on each call.
    if (!mem) return std::string();
    write_library(mem);
    // data and size are only valid once the stream is flushed or closed, so fclose must come
    // before the copy. The buffer then belongs to the caller, hence the free.
    std::fclose(mem);
    std::string t(data, size);
    std::free(data);
    return t;
  }();
  return text;
}

}  // namespace

void define_symbols(FILE* fp) {
  const std::string& text = library_text();
  if (text.empty())
    write_library(fp);
  else
    std::fwrite(text.data(), 1, text.size(), fp);
}
