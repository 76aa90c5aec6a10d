// src/layout/times.h
/// The time of every symbol from the start of the block, with tuplets, and the numbers of the
/// bars that start a measure.
#pragma once

#include <vector>

struct METERSTR;
struct SYMBOL;

/// Sets time of symb[n1..n2-1] and the bar number t of every bar that completes a measure
/// (0 for the others), continuing from barinit; meter0 is the voice's meter at the start of the
/// block, changed by the time signatures met. Returns the bar number reached (barinit when the
/// block numbers no bar).
int set_sym_times(int n1, int n2, std::vector<SYMBOL>& symb, const METERSTR& meter0);
