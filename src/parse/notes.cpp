#include "parse/notes.h"

#include "parse/symbols.h"

int parse_note() { return 0; }
int parse_basic_note(int*, int*, int*) { return 0; }
int parse_length() { return 0; }
void identify_note(SYMBOL*, const char*) {}
void double_note(int, int, int, const char*) {}
