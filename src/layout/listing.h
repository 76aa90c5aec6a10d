// src/layout/listing.h
/// Readable listings on standard error: the parsed symbols, to see what the parser made of a
/// tune, and the position list that the layout spaces.
#pragma once

struct SYMBOL;

/// Lists every voice's symbols: a heading "Voice <id> (n of m)" and one line per symbol.
void print_vsyms();
/// Lists symbols num1 up to (not including) num2 of the list symb, one line each.
void print_syms(int num1, int num2, const SYMBOL* symb);
/// Lists the position list as a table: position, next position, type, time, duration, widths,
/// tfac, shrink, space, stretch, line end and the symbol of each voice there.
void print_poslist();
