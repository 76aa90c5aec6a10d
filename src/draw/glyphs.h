// src/draw/glyphs.h
/// The outlines of the music glyphs (clefs, note heads, rests, flags, accidentals, curved marks,
/// the C of common time, brace and bracket heads) and the writers that put them into the
/// library as relative path segments. Each outline writer writes only the path, relative to
/// the current point that the calling procedure has set; the procedure adds "fill" or "stroke".
#pragma once

#include <cstdio>
#include <span>

/// One point of a glyph outline on the glyph's design grid.
struct GPOINT {
  float x;
  float y;
};

/// Writes "  dx dy rmoveto": for i = 0 point 0 itself, otherwise point i minus point i-1, each
/// coordinate scaled by fx and fy.
void add_mv(FILE* fp, float fx, float fy, std::span<const GPOINT> p, int i);
/// Writes n "rlineto" lines, for the points i to i+n-1, each relative to the point before it.
void add_sg(FILE* fp, float fx, float fy, std::span<const GPOINT> p, int i, int n);
/// Writes n "rcurveto" lines, each from three points relative to the point just before them.
void add_cv(FILE* fp, float fx, float fy, std::span<const GPOINT> p, int i, int n);

// The outline writers, one per glyph; they are used by the library's procedure groups.
void outline_tclef(FILE* fp);     ///< treble clef, from (x, 0)
void outline_bclef(FILE* fp);     ///< bass clef curl and dots, from (x, 0)
void outline_cchalf(FILE* fp);    ///< upper half of the C clef, from (x, 0)
void outline_hd(FILE* fp);        ///< solid head, from its centre
void outline_Hd(FILE* fp);        ///< open head of a half note, from its centre
void outline_HD(FILE* fp);        ///< whole note, from its centre
void outline_grm(FILE* fp);       ///< gracing mark
void outline_cpu(FILE* fp);       ///< roll sign above the head
void outline_cpd(FILE* fp);       ///< roll sign below the head
void outline_sld(FILE* fp);       ///< slide, ending at the current point
void outline_hld(FILE* fp);       ///< arch of the fermata
void outline_dnb_frame(FILE* fp); ///< three sides of the down-bow sign (stroked)
void outline_dnb_top(FILE* fp);   ///< solid top of the down-bow sign
void outline_upb(FILE* fp);       ///< up-bow "V" (stroked)
void outline_f1u(FILE* fp);       ///< single flag of an up stem, from the stem end
void outline_f1d(FILE* fp);       ///< single flag of a down stem
void outline_f2u(FILE* fp);       ///< double flag of an up stem
void outline_f2d(FILE* fp);       ///< double flag of a down stem
void outline_xfu(FILE* fp);       ///< one further curl of an up stem
void outline_xfd(FILE* fp);       ///< one further curl of a down stem
void outline_ft_belly(FILE* fp, float fx);  ///< belly of a flat (x scale fx)
void outline_ft_stem(FILE* fp, float fx);   ///< stem of a flat (stroked)
void outline_sh_bars(FILE* fp);   ///< the two bars of a sharp
void outline_sh_stems(FILE* fp);  ///< the two verticals of a sharp (stroked)
void outline_nt_bars(FILE* fp);   ///< the two bars of a natural
void outline_nt_stems(FILE* fp);  ///< the two verticals of a natural (stroked)
void outline_dsh(FILE* fp);       ///< double sharp
void outline_r4(FILE* fp);        ///< quarter rest
void outline_r8(FILE* fp);        ///< eighth rest
void outline_r16(FILE* fp);       ///< sixteenth rest
void outline_gnh(FILE* fp);       ///< grace note head
void outline_csig(FILE* fp);      ///< the C of common time, from (x, 0)
void outline_bracehalf(FILE* fp); ///< upper half of a brace, from its middle
void outline_brackhead(FILE* fp); ///< serif at the top of a bracket
