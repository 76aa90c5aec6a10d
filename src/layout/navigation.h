// src/layout/navigation.h
/// Small walks along a symbol list that the layout and drawing passes share: the next or
/// previous note or rest, and whether one follows or precedes directly.
#pragma once

#include <utility>
#include <vector>

struct SYMBOL;

/// Index of the first note or rest after k and before n, or -1.
int next_note(int k, int n, const std::vector<SYMBOL>& symb);
/// Index of the last note or rest before k (down to 0), or -1. n is not used.
int prec_note(int k, int n, const std::vector<SYMBOL>& symb);
/// Skipping only invisible symbols after k (before n): the index of the note or rest that
/// follows, or -1 when any other symbol comes first or the list ends.
int followed_by_note(int k, int n, const std::vector<SYMBOL>& symb);
/// The same backwards from k down to 0.
int preceded_by_note(int k, int n, const std::vector<SYMBOL>& symb);
/// Exchanges two integers.
inline void xch(int& i, int& j) { std::swap(i, j); }
