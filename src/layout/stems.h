// src/layout/stems.h
/// Preparation of one voice's symbols before widths and spacing: vertical positions of notes
/// and rests, beam groups, stem directions with the placement of chord heads and their
/// accidentals, and stem ends. Each pass takes the range [n1, n2) of a voice's list.
#pragma once

#include <vector>

struct SYMBOL;

/// Heights of notes and rests: y of the first head (12, the middle line, for a rest), the
/// lowest, highest and mean head heights ymn, ymx, yav and the float copies ylo, yhi.
void set_sym_chars(int n1, int n2, std::vector<SYMBOL>& symb);
/// Makes every note without flags a beam group of its own, and starts a group after it.
void set_beams(int n1, int n2, std::vector<SYMBOL>& symb);
/// Stem directions (one per beam group), chord head placement, and stem ends ys. forced is the
/// direction the voice asks for with stems=up or stems=down (1, -1), 0 to choose freely.
void set_stems(int n1, int n2, std::vector<SYMBOL>& symb, int forced = 0);
/// The middle staff line's height, which the stem of a note far outside the staff reaches.
constexpr int STEM_MIDDLE_LINE = 12;
/// Whether a stem pointing stem (1 up, -1 down) towards the staff starts from a head on or
/// beyond the second ledger line: such a stem reaches the middle line, so that it and its flags
/// stand clear of the ledger lines.
bool stem_to_middle(const SYMBOL& s, int stem);
/// The ink of an accidental around the point it is drawn at, in points: how far it reaches to
/// the left and right, below and above.
struct AccidentalInk {
  float left, right, below, above;
};
AccidentalInk accidental_ink(int acc);
/// Head order, displacement of heads a second apart (shhd), accidental distances (shac) and
/// the extreme displacements xmn, xmx of one note; called by set_stems.
void set_head_directions(SYMBOL& s);
