#include "parse/transpose.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

int halftones = 0;

namespace {

constexpr int semitone[7] = {0, 2, 3, 5, 7, 8, 10};  // A B C D E F G
constexpr int sh_tab[7] = {5, 7, 2, 4, 6, 1, 3};     // sharps from which the letter is sharp
constexpr int fl_tab[7] = {3, 1, 6, 4, 2, 7, 5};     // flats from which the letter is flat
constexpr const char* root_tab = "ABCDEFG";
constexpr int MAX_HALFTONES = 120;                   // ten octaves: far beyond any instrument

int mod(int a, int n) { return ((a % n) + n) % n; }
int floor_div(int a, int n) { return a >= 0 ? a / n : -((-a + n - 1) / n); }

// Letter (A = 0) of the major tonic of a signature with sf sharps (or -sf flats): each sharp
// moves the tonic a fifth, four letters, up from C.
int tonic_letter(int sf) { return mod(2 + 4 * sf, 7); }

// +1 when letter is sharp in a signature with sf sharps, -1 when flat, else 0.
int letter_acc(int letter, int sf) {
  if (sh_tab[letter] <= sf) return 1;
  if (fl_tab[letter] <= -sf) return -1;
  return 0;
}

const char* acc_text(int acc) {
  switch (acc) {
    case -2: return "bb";
    case -1: return "b";
    case 1: return "#";
    case 2: return "##";
    default: return "";
  }
}

void trace_conversions(const kdata& d, int sf_old) {
  trace("old & new keysig    conversions\n");
  for (int i = 0; i < 7; ++i) {
    int j = mod(d.add_transp + i, 7);
    std::string line = strfmt("%c%s", root_tab[i], acc_text(letter_acc(i, sf_old)));
    line += strfmt(" -> %c%s  ", root_tab[j], acc_text(letter_acc(j, d.sf)));
    for (int acc = -1; acc <= 1; ++acc)
      line += strfmt("  %c%s -> %c%s", root_tab[i], acc_text(acc), root_tab[j],
                     acc_text(acc + d.add_acc[i]));
    trace("%s\n", line.c_str());
  }
}

}  // namespace

int get_halftones(const KEYSTR& key, std::string_view tspec) {
  if (tspec.empty()) return 0;
  std::size_t i = 0;
  int dir = 0;
  if (tspec[0] == '^') dir = 1;
  else if (tspec[0] == '_') dir = -1;
  if (dir != 0) ++i;
  if (i < tspec.size() && is_note_letter(tspec[i])) {
    int target = semitone[std::toupper(static_cast<unsigned char>(tspec[i])) - 'A'];
    ++i;
    if (i < tspec.size()) {
      if (tspec[i] == 'b') --target;
      else if (tspec[i] == '#') ++target;
      else wng("expecting accidental in transpose spec: ", std::string(tspec).c_str());
    }
    const kdata& d = key.data;
    int from = semitone[mod(d.root, 7)];
    if (d.root_acc == A_FT) --from;
    else if (d.root_acc == A_SH) ++from;
    int nht = mod(target, 12) - mod(from, 12);
    if (dir == 0) {
      if (nht > 6) nht -= 12;
      if (nht < -5) nht += 12;
    } else if (dir > 0 && nht < 1) {
      nht += 12;
    } else if (dir < 0 && nht > -1) {
      nht -= 12;
    }
    return nht;
  }
  int n = std::max(0, read_digits(tspec, i, MAX_HALFTONES));
  if (dir != 0 && n == 0) n = 12;
  return dir < 0 ? -n : n;
}

void shift_key(int sf_old, int nht, int* sfnew, int* addt) {
  int sf = mod(7 * nht + sf_old, 12);
  if (sf > 5) sf -= 12;
  int old_letter = tonic_letter(sf_old);
  int new_letter = tonic_letter(sf);
  int diff = new_letter - old_letter;
  *sfnew = sf;
  *addt = diff + 7 * (floor_div(nht, 12) - floor_div(diff, 7));
  if (vb >= 3)
    trace("shift_key: sf_old = %d new %d   root: old %c new %c  shift by %d\n", sf_old, sf,
          root_tab[old_letter], root_tab[new_letter], *addt);
}

void set_transtab(int nht, KEYSTR* key) {
  kdata& d = key->data;
  if (nht == 0) {
    d.add_transp = 0;
    d.add_acc.fill(0);
    return;
  }
  nht = std::clamp(nht, -MAX_HALFTONES, MAX_HALFTONES);
  int sf_old = d.sf;
  int sfnew = 0;
  int addt = 0;
  shift_key(sf_old, nht, &sfnew, &addt);
  d.sf = sfnew;
  d.add_transp = addt;
  for (int i = 0; i < 7; ++i) {
    int j = mod(addt + i, 7);
    d.add_acc[i] = letter_acc(j, sfnew) - letter_acc(i, sf_old);
  }
  if (verbose > 2) {
    int root = mod(d.root, 7);
    int newroot = mod(root + addt, 7);
    trace("Transpose root from %c%s to %c%s (shift by %d halftone%s)\n", root_tab[root],
          acc_text(letter_acc(root, sf_old)), root_tab[newroot],
          acc_text(letter_acc(newroot, sfnew)), nht, (nht == 1 || nht == -1) ? "" : "s");
  }
  if (verbose > 3) trace_conversions(d, sf_old);
}

std::string transpose_chord(std::string_view text, const KEYSTR* key) {
  for (const char* word : {"capo", "Capo", "Fine", "fine"})
    if (text.find(word) != std::string_view::npos) return std::string(text);
  const kdata& d = key->data;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '(')) out += text[i++];
    if (i < text.size() && is_note_letter(text[i])) {
      char c = text[i++];
      bool low = c >= 'a';
      int letter = (low ? c - 'a' : c - 'A');
      int acc = 0;
      if (i < text.size() && text[i] == 'b') acc = -1, ++i;
      else if (i < text.size() && text[i] == '#') acc = 1, ++i;
      int to = mod(d.add_transp + letter, 7);
      out += static_cast<char>((low ? 'a' : 'A') + to);
      out += acc_text(d.add_acc[letter] + acc);
    }
    while (i < text.size() && text[i] != ' ' && text[i] != '/') out += text[i++];
    if (i < text.size() && text[i] == '/') out += text[i++];
  }
  return out;
}

void ach_transpose(KEYSTR* key) {
  if (halftones == 0 || !key) return;
  ach = transpose_chord(ach, key).substr(0, PENDING_ACHLEN);
}
