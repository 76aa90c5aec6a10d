// tests/draw/written.h
/// What a writer puts into a file, as text: the library and glyph tests read their PostScript
/// back through this.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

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
