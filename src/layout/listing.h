// src/layout/listing.h
/// Readable listings of the parsed symbols on standard error, to see what the parser made of a
/// tune.
#pragma once

struct SYMBOL;

/// Lists every voice's symbols: a heading "Voice <id> (n of m)" and one line per symbol.
void print_vsyms();
/// Lists symbols num1 up to (not including) num2 of the list symb, one line each.
void print_syms(int num1, int num2, const SYMBOL* symb);
