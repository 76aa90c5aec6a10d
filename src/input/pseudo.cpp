#include "input/pseudo.h"

#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "support/strings.h"

namespace {

constexpr int TEXTBLOCK_LINES = 100;  // a text block ends after this many lines at the latest

// Reads the lines of a text block up to its "endtext" line and drops them.
void skip_text_block(FILE* fpin) {
  std::string l;
  for (int k = 0; k < TEXTBLOCK_LINES && !std::feof(fpin); k++) {
    l.clear();
    getline(l, LINEBUF, fpin);
    linenum++;
    if (l.compare(0, 2, "%%") == 0) l.erase(0, 2);
    std::string w;
    getword(0, l, w);
    if (w == "endtext") return;
  }
}

}  // namespace

void doPSComment(FILE* fpin, FILE*, std::string& line) {
  std::string l = line.substr(2);
  l = l.substr(0, l.find('%'));
  std::string keyword;
  getword(0, l, keyword);
  if (keyword != "begintext") return;
  if (epsf && !within_block) return;  // the block's lines are then read as ordinary input
  skip_text_block(fpin);
}
