// src/main/setup.h
/// Start-up of the tables and the page format.
#pragma once

/// Allocates the symbol lists, the position list, the voice records and the staff-start
/// symbols with the sizes maxSyms and maxVc, once. Out of memory is fatal.
void alloc_structs();
/// 1 once alloc_structs has sized the tables; their sizes cannot change afterwards.
int tables_allocated();
/// Builds the start-up format (style, "fonts.fmt", style file, options) into cfmt and copies it
/// to sfmt and dfmt. Returns 1, or 0 when the style file cannot be read.
int set_page_format();
