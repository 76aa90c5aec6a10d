#include "layout/listing.h"

#include "parse/symbols.h"

void print_vsyms() {}
void print_syms(int, int, const SYMBOL*) {}
