#include "parse/lyrics.h"

int nwline = 0;
std::array<char, NWPOOL> wpool{};
int nwpool = 0;

int parse_vocals(std::string_view line) { return line.starts_with("w:") ? 1 : 0; }
const char* add_wd(std::string_view) { return nullptr; }
