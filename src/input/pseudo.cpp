#include "input/pseudo.h"

void doPSComment(FILE*, FILE*, std::string&) {}
