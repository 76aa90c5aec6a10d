#include "parse/transpose.h"

#include "parse/keys.h"

int halftones = 0;

int get_halftones(const KEYSTR&, std::string_view) { return 0; }
void shift_key(int sf_old, int, int* sfnew, int* addt) {
  *sfnew = sf_old;
  *addt = 0;
}
void set_transtab(int, KEYSTR*) {}
std::string transpose_chord(std::string_view text, const KEYSTR*) { return std::string(text); }
void ach_transpose(KEYSTR*) {}
