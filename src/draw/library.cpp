// src/draw/library.cpp
#include "draw/library.h"

#include "support/printf.h"

void define_font(FILE* fp, const std::string& name, int n) {
  if (name == "Symbol") {
    putfmt(fp, "/F%d { 1 eq {/bx true def} { /bx false def} ifelse\n  dup 0.72 mul  /fh exch def\n  /%s exch selectfont } bind def\n", n, name.c_str());
    return;
  }
  putfmt(fp, "\n/%s findfont\ndup length dict begin\n   {1 index /FID ne {def} {pop pop} ifelse} forall\n   /Encoding ISOLatin1Encoding def\n   currentdict\nend\n/%s-ISO exch definefont pop\n", name.c_str(), name.c_str());
  putfmt(fp, "/F%d { 1 eq {/bx true def} { /bx false def} ifelse\n  dup 0.72 mul  /fh exch def\n  /%s-ISO exch selectfont } bind def\n", n, name.c_str());
}

void def_misc(FILE*) {}
void def_nclef(FILE*) {}
void def_tclef(FILE*) {}
void def_td8clef(FILE*) {}
void def_tu8clef(FILE*) {}
void def_bclef(FILE*) {}
void def_bd8clef(FILE*) {}
void def_bu8clef(FILE*) {}
void def_cclef(FILE*) {}
void def_cd8clef(FILE*) {}
void def_cu8clef(FILE*) {}
void def_hd1(FILE*) {}
void def_hd2(FILE*) {}
void def_hd3(FILE*) {}
void def_stems(FILE*) {}
void def_beam(FILE*) {}
void def_sl(FILE*) {}
void def_dot(FILE*) {}
void def_deco(FILE*) {}
void def_deco1(FILE*) {}
void def_hl(FILE*) {}
void def_flags1(FILE*) {}
void def_flags2(FILE*) {}
void def_xflags(FILE*) {}
void def_acc(FILE*) {}
void def_achord(FILE*) {}
void def_annot(FILE*) {}
void def_rests(FILE*) {}
void def_bars(FILE*) {}
void def_ends(FILE*) {}
void def_gnote(FILE*) {}
void def_csg(FILE*) {}
void def_nsg(FILE*) {}
void def_sep(FILE*) {}
void def_tsig(FILE*) {}
void def_staff(FILE*) {}
void def_brace(FILE*) {}
void def_typeset(FILE*) {}

void define_symbols(FILE* fp) {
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
