#include "layout/alignment.h"

std::vector<XPOS> xp;
int ixpfree = 0;
