// src/input/pseudo.h
/// Pseudo-comments ("%%" lines): free text between tunes or between the lines of music (one-line
/// texts and text blocks), separators, vertical space, page breaks, and format lines that change
/// the format for the rest of the tune or, between tunes, of the input file.
#pragma once

#include <cstdio>
#include <string>

constexpr int TEXTBLOCK_LINES = 100;  ///< lines of a text block before it is reported as long

/// Handles one pseudo-comment line read from fpin; fp is the PostScript output. The handler
/// changes line.
void doPSComment(FILE* fpin, FILE* fp, std::string& line);
/// Reads the lines of a text block from fpin up to its "endtext" line and sets them in mode job.
void doTextBlock(FILE* fpin, FILE* fp, int job);
