// tests/draw/written.h
/// What a writer puts into a file, as text: the library and glyph tests read their PostScript
/// back through this; and the prologue that drawing tests put before what they draw.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/library.h"
#include "support/printf.h"

/// Runs writer(fp) on an in-memory file and returns everything it wrote.
template <class Writer>
std::string written_by(Writer&& writer) {
  char* data = nullptr;
  size_t size = 0;
  FILE* fp = open_memstream(&data, &size);
  writer(fp);
  std::fclose(fp);
  std::string text(data, size);
  std::free(data);
  return text;
}

/// The document prologue as the output files have it: encoding, fonts, library, line style, T
/// and M.
inline std::string prologue() {
  return written_by([](FILE* fp) {
    putfmt(fp, "%%!PS-Adobe-3.0\n");
    define_text_encoding(fp);
    define_font(fp, "Times-Roman", 0);
    define_font(fp, "Helvetica", 1);
    define_symbols(fp);
    putfmt(fp, "\n0 setlinecap 0 setlinejoin 0.8 setlinewidth\n");
    putfmt(fp, "\n/T {translate} bind def\n/M {moveto} bind def\n");
    putfmt(fp, "/LF {0 -9 rmoveto} def\n");  // the line feed of the text blocks
  });
}
