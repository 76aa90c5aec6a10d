#include "input/pseudo.h"

#include <cstring>

#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"

namespace {

constexpr int TEXTBLOCK_LINES = 100;  // a text block ends after this many lines at the latest

// First blank-delimited word of s.
std::string first_word(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find(' ', a) - a);
}

// Reads the lines of a text block up to its "endtext" line and drops them.
void skip_text_block(FILE* fpin) {
  char buf[LINEBUF];
  for (int k = 0; k < TEXTBLOCK_LINES && std::fgets(buf, LINEBUF, fpin); k++) {
    linenum++;
    std::string l = buf;
    if (l.compare(0, 2, "%%") == 0) l.erase(0, 2);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (first_word(l) == "endtext") return;
  }
}

}  // namespace

void doPSComment(FILE* fpin, FILE*, std::string& line) {
  std::string l = line.substr(2);
  l = l.substr(0, l.find('%'));
  if (first_word(l) != "begintext") return;
  if (epsf && !within_block) return;  // the block's lines are then read as ordinary input
  skip_text_block(fpin);
}
