#include "parse/keys.h"

#include <string>

KEYSTR default_key;
KEYSTR savekey;
int bagpipe = 0;

int parseKey(std::string_view, KEYSTR*, int) { return 1; }
int parseKsig(KEYSTR* ks, std::string_view, int) { return ks->data.accs; }
int fillKsig(KEYSTR* ks, int) { return ks->data.accs; }
int addMode(KEYSTR* ks, int, int) { return ks->data.accs; }
int clefoffset(char) { return 0; }
int note_pos(char) { return -3; }
int numeric_pitch(char) { return 0; }
KEYSTR* newKsig(const char*) { return nullptr; }
KEYSTR* copyKsig(const KEYSTR*, KEYSTR* dst) { return dst; }
KEYSTR* asgnKsig(KEYSTR* dst, const KEYSTR* src) { return copyKsig(src, dst); }
void append_key_change(const KEYSTR*, const KEYSTR*) {}
const char* dmpKsig(const KEYSTR*) { return "[[NULL]]"; }
int nocasecmpn(std::string_view, std::string_view, int) { return 0; }
