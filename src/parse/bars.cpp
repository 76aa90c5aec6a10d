#include "parse/bars.h"

#include "parse/symbols.h"

int parse_bar() { return 0; }
void parse_ending(int) {}
int isrepstr(int) { return 0; }
const char* repstr(int, const char* q) { return q; }
const char* repquot(int, const char* q) { return q; }
