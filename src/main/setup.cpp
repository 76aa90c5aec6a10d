#include "main/setup.h"

void alloc_structs() {}
int set_page_format() { return 1; }
