#include "parse/lyrics.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "parse/symbols.h"
#include "support/diag.h"

int nwline = 0;
std::array<char, NWPOOL> wpool{};
int nwpool = 0;

namespace {

bool ends_syllable(char c) { return c == ' ' || c == '_' || c == '*' || c == '|'; }

// Reads one item at line[i]: a lone "_", "*", "|" or "-" (which becomes "^"), or a syllable up
// to a blank, "_", "*", "|" or an unescaped "-". A syllable ended by "-" gets "^" appended.
std::string read_item(std::string_view line, std::size_t& i) {
  char c = line[i];
  if (ends_syllable(c) || c == '-') {
    ++i;
    return c == '-' ? "^" : std::string(1, c);
  }
  std::string item;
  while (i < line.size() && !ends_syllable(line[i])) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
      item += '-';
      i += 2;
    } else if (line[i] == '-') {
      ++i;
      item += '^';
      break;
    } else {
      item += line[i++];
    }
  }
  return item;
}

// "*" and "~" that do not follow a backslash are blanks inside a syllable.
void blank_joiners(std::string& item) {
  for (std::size_t k = 0; k < item.size(); ++k)
    if ((item[k] == '*' || item[k] == '~') && (k == 0 || item[k - 1] != '\\')) item[k] = ' ';
}

// Index of the next symbol of the given type after index from in the current voice, or -1.
int next_of_type(int from, int type) {
  for (int k = from + 1; k < voice[ivc].nsym; ++k)
    if (symv[ivc][k].type == type) return k;
  return -1;
}

void attach_syllables(std::string_view line, std::size_t i) {
  int isym = nsym0 - 1;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const char* at = line.data() + i;
    std::string item = read_item(line, i);
    if (item == "|") {
      isym = next_of_type(isym, BAR);
      if (isym < 0) {
        syntax("Not enough bar lines for |", at);
        return;
      }
      continue;
    }
    blank_joiners(item);
    isym = next_of_type(isym, NOTE);
    if (isym < 0) {
      syntax("Too few notes for words", at);
      return;
    }
    symv[ivc][isym].wordp[nwline] = add_wd(item);
  }
}

}  // namespace

const char* add_wd(std::string_view str) {
  if (str.empty()) return nullptr;
  int n = static_cast<int>(str.size());
  if (n + 1 > NWPOOL - nwpool)
    rx("Overflow while parsing vocals; increase NWPOOL and recompile.", "");
  char* w = wpool.data() + nwpool;
  std::memcpy(w, str.data(), str.size());
  w[n] = '\0';
  nwpool += n + 1;
  return w;
}

int parse_vocals(std::string_view line) {
  if (!line.starts_with("w:")) return 0;
  const std::string text(line);  // ends with a zero, as syntax reports expect
  const char* saved_p0 = p0;
  p0 = text.c_str();  // syntax reports count columns in this line
  if (nwline >= NWLINE) {
    syntax("Too many lyrics lines under one music line; line ignored", text.c_str());
  } else if (nvoice > 0 && ivc >= 0 && ivc < nvoice) {
    attach_syllables(text, 2);
  }
  p0 = saved_p0;
  nwline = std::min(nwline + 1, NWLINE);
  return 1;
}
