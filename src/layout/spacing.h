// src/layout/spacing.h
/// Horizontal spacing: the room each position of the time grid takes from the one before
/// (natural, smallest and largest distance, growing with the note lengths along a curve set by
/// the strictness), where a staff line must end, how a line is justified to the staff width,
/// and the evening out of tuplets, three-note groups and whole-measure rests in one voice.
/// Distances are in points at staff scale.
#pragma once

/// Glue modes (gmode, option -g).
constexpr int GLUE_FILL = 1;     ///< shrink or stretch each line to the staff width
constexpr int GLUE_SHRINK = 2;   ///< always set lines at their smallest distances
constexpr int GLUE_SPACE = 3;    ///< always at the natural distances
constexpr int GLUE_STRETCH = 4;  ///< always at the largest distances

/// Spacing parameters, set by set_style_pars. First letter: l length in points of a note of
/// width 1, b blend weight, r fraction of a measure; middle letters the neighbours (nn note to
/// note, bn other symbol to note, nb note to other symbol); last letter the distance served
/// (p natural, x largest).
extern float f0p, f5p, f1p;  ///< natural width curve at no length, a half and a whole note
extern float f0x, f5x, f1x;  ///< the same for the largest distances
extern float lnnp, bnnp, fnnp, lnnx, bnnx;
extern float lbnp, bbnp, rbnp, lbnx, bbnx, rbnx;
extern float lnbp, bnbp, rnbp, lnbx, bnbx, rnbx;

extern float alfa_last, beta_last;  ///< shrink and stretch factors of the previous staff line

/// Sets the spacing parameters for a strictness between 0 and 1 (held within that range): the
/// stricter, the more a note's room follows its length.
void set_style_pars(float strictness);
/// Natural and largest relative width of a note lasting dur length units: 1 for a quarter
/// note, never less for a longer note, never negative.
float nwid(float dur);
float xwid(float dur);

/// Merges the widths of the symbols at each position into its wl and wr, and sets its tfac.
void set_xpwid();
/// Sets dur, space, shrink and stretch of every position.
void set_spaces();
/// Where the staff line starting at ip1 must end (a position, exclusive) so that it fits into
/// width, given the tentative end ip2; reports an overfull line.
int check_overflow(int ip1, int ip2, float width);
/// Justifies the line [ip1, ip2) to width, setting every position's x; returns the width used.
float set_glue(int ip1, int ip2, float width);
/// Centres whole-measure rests between the bars around them, in the line buffer of n symbols.
void adjRests(int n);
/// Evens the spacing of tuplets and of beam groups of three equal notes in the line buffer.
void adjSpace(int n);
/// Keeps sym[i1] and sym[i2] in place and spaces the symbols between them evenly.
void adjGroup(int i1, int i2);
