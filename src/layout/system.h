// src/layout/system.h
/// The staff-system driver: sets the block of music parsed so far onto the page.
#pragma once

#include <cstdio>

/// Sets the current block of music and ends it: every voice's symbol list is emptied, its meter
/// and key carried over to the next block, and the parser state reset. A block that holds music
/// first makes sure the document's header and first page are written to fp (open_first_page).
/// At verbosity above 1 the parsed symbols are listed on standard error first.
void outMusic(FILE* fp);
