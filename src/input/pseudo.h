// src/input/pseudo.h
/// Pseudo-comments ("%%" lines): format changes and text blocks in the input.
/// For now only the least the tune loop needs: the lines of a text block are consumed so that
/// they are not read as music, and everything else is left alone.
#pragma once

#include <cstdio>
#include <string>

/// Handles one pseudo-comment line read from fpin; fp is the PostScript output.
void doPSComment(FILE* fpin, FILE* fp, std::string& line);
