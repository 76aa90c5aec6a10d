// src/draw/library.h
/// The PostScript procedure library that every output file carries in its setup: the glyphs of
/// music (clefs, heads, flags, rests, accidentals, decorations, braces), the line primitives of
/// music (staff, bars, stems, beams, slurs, ledger lines, endings), the text procedures, and the
/// font procedures F0, F1, ... The drawing code then writes short calls such as "%.1f bar\n".
#pragma once

#include <cstdio>
#include <string>

/// Writes the whole library to fp, group by group in the order below. The text is the same for
/// every file.
void define_symbols(FILE* fp);

/// Writes the encoding the text fonts are re-encoded to: ISO Latin-1, but with the hyphen at
/// the code of "-", where ISO Latin-1 has the minus sign. It goes before the fonts.
void define_text_encoding(FILE* fp);

/// Writes the font procedure "F<n>" (operands: size box) for the font name. Every font but
/// "Symbol" is first re-encoded to the text encoding as "<name>-ISO". Bytes that cannot stand
/// in a PostScript name (blanks, delimiters, control bytes) are left out of the name.
void define_font(FILE* fp, const std::string& name, int n);

// The procedure groups, in the order in which define_symbols writes them.
void def_misc(FILE* fp);      ///< cshow lshow rshow box wd wln whf
void def_nclef(FILE* fp);     ///< nclef
void def_tclef(FILE* fp);     ///< tclef stclef
void def_td8clef(FILE* fp);   ///< td8clef std8clef
void def_tu8clef(FILE* fp);   ///< tu8clef stu8clef
void def_bclef(FILE* fp);     ///< bclef sbclef
void def_bd8clef(FILE* fp);   ///< bd8clef sbd8clef
void def_bu8clef(FILE* fp);   ///< bu8clef sbu8clef
void def_cclef(FILE* fp);     ///< cchalf cclef scclef
void def_cd8clef(FILE* fp);   ///< cd8clef scd8clef
void def_cu8clef(FILE* fp);   ///< cu8clef scu8clef
void def_hd1(FILE* fp);       ///< hd (solid head)
void def_hd2(FILE* fp);       ///< Hd (open head of a half note)
void def_hd3(FILE* fp);       ///< HD (whole note)
void def_stems(FILE* fp);     ///< su sd
void def_beam(FILE* fp);      ///< bm bnum hbr
void def_sl(FILE* fp);        ///< SL (filled slur)
void def_dot(FILE* fp);       ///< dt
void def_deco(FILE* fp);      ///< grm stc hat att cpu cpd sld emb trl
void def_deco1(FILE* fp);     ///< hld dnb upb
void def_hl(FILE* fp);        ///< hl hl1 (ledger lines)
void def_flags1(FILE* fp);    ///< f1u f1d
void def_flags2(FILE* fp);    ///< f2u f2d
void def_xflags(FILE* fp);    ///< xfu xfd f3d f4d f3u f4u
void def_acc(FILE* fp);       ///< ft0 ft ftx dft0 dft sh0 sh nt0 nt dsh0 dsh
void def_achord(FILE* fp);    ///< ach
void def_annot(FILE* fp);     ///< ann
void def_rests(FILE* fp);     ///< r4 r8 r16 r1 r2 r32 r64
void def_bars(FILE* fp);      ///< bar dbar fbar1 fbar2 rdots
void def_ends(FILE* fp);      ///< end1 end2
void def_gnote(FILE* fp);     ///< gn1 gnt gbm2 gbm3 ghl gsl gsh0 gft0 gnt0 gdf0 gds0
void def_csg(FILE* fp);       ///< csig ctsig
void def_nsg(FILE* fp);       ///< nsig
void def_sep(FILE* fp);       ///< sep0
void def_tsig(FILE* fp);      ///< tsig
void def_staff(FILE* fp);     ///< staff
void def_brace(FILE* fp);     ///< bracehalf brace brackhead bracket
void def_typeset(FILE* fp);   ///< WS W1 str W0 WC P1 P2
