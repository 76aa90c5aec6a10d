#include "parse/scanner.h"

#include "input/reader.h"
#include "parse/symbols.h"

int parse_music_line(std::string_view) { return TO_BE_CONTINUED; }
int parse_sym() { return 0; }
int parse_space() { return 0; }
int parse_nl() { return 0; }
int parse_esc() { return 0; }
int parse_uint() { return 0; }
void sync_voice_state() {}
