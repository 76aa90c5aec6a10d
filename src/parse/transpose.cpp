#include "parse/transpose.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

int halftones = 0;

int acc_value(int code) {
  switch (code) {
    case A_SH: return 1;
    case A_DSH: return 2;
    case A_FT: return -1;
    case A_DFT: return -2;
    default: return 0;  // natural, or none
  }
}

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

// Half tones from the natural letter, back to an accidental code.
int acc_code(int value) {
  switch (value) {
    case 1: return A_SH;
    case 2: return A_DSH;
    case -1: return A_FT;
    case -2: return A_DFT;
    default: return A_NT;
  }
}

// The letter as a signature writes it: in the octave of the standard order of sharps ("fcgdAeB")
// or of flats ("BeAdGcF"), so that it stands at its usual place on the staff.
char signature_letter(int letter, bool flat) {
  static constexpr char sharp_case[7] = {'A', 'B', 'c', 'd', 'e', 'f', 'g'};
  static constexpr char flat_case[7] = {'A', 'B', 'c', 'd', 'e', 'F', 'G'};
  return flat ? flat_case[letter] : sharp_case[letter];
}

// True when the key's accidentals are the standard signature of sf, in its order.
bool is_standard_signature(const kdata& d, int sf) {
  KEYSTR standard;
  fillKsig(&standard, sf);
  const kdata& s = standard.data;
  if (s.accs != d.accs) return false;
  for (int a = 0; a < d.accs; ++a) {
    const bool same_letter = letter_index(static_cast<char>(s.aval[a])) ==
                             letter_index(static_cast<char>(d.aval[a]));
    if (s.atyp[a] != d.atyp[a] || !same_letter) return false;
  }
  return true;
}

void put_signature_acc(kdata& d, int value, int letter) {
  if (d.accs >= KEY_MAXACC) return;
  value = std::clamp(value, -2, 2);
  const char c = signature_letter(letter, value < 0);
  d.atyp[d.accs] = acc_code(value);
  d.aval[d.accs] = c;
  d.apos[d.accs] = note_pos(c);
  ++d.accs;
}

// An explicit signature ("K:D ^g", "K:C ^f_B") names the accidental of every letter it lists;
// the letters it does not list are natural. Transposed, every letter moves to its new letter
// with its accidental corrected: the new signature lists the moved entries, in their order
// (a natural stays a natural), then the other letters that come out sharp or flat, in the
// standard orders.
void move_explicit_signature(kdata& d) {
  std::array<int, 7> value{};  // half tones of each old letter from its natural
  std::array<int, 7> place{};  // for a listed letter, its place in the old list from 1
  int listed = 0;
  for (int a = 0; a < std::min(d.accs, KEY_MAXACC); ++a) {
    const int i = mod(letter_index(static_cast<char>(d.aval[a])), 7);
    value[i] = acc_value(d.atyp[a]);  // a letter written twice keeps its last accidental
    if (!place[i]) place[i] = ++listed;
  }
  d.accs = 0;
  for (int k = 1; k <= listed; ++k)
    for (int i = 0; i < 7; ++i)
      if (place[i] == k) put_signature_acc(d, value[i] + d.add_acc[i], mod(i + d.add_transp, 7));
  for (const char* order : {"FCGDAEB", "BEADGCF"}) {
    const bool sharps = order[0] == 'F';
    for (const char* c = order; *c; ++c) {
      const int i = mod(*c - 'A' - d.add_transp, 7);  // the old letter that lands on c
      if (!place[i] && (sharps ? d.add_acc[i] > 0 : d.add_acc[i] < 0))
        put_signature_acc(d, d.add_acc[i], *c - 'A');
    }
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
    int target = semitone[letter_index(tspec[i])];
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
  const bool standard = is_standard_signature(d, sf_old);
  d.sf = sfnew;
  d.add_transp = addt;
  for (int i = 0; i < 7; ++i) {
    int j = mod(addt + i, 7);
    d.add_acc[i] = letter_acc(j, sfnew) - letter_acc(i, sf_old);
  }
  // The signature drawn follows: the standard one of the new count, or the written accidentals
  // moved with the notes.
  if (standard) fillKsig(key, sfnew);
  else move_explicit_signature(d);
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
      int letter = letter_index(c);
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

void transpose_note(int letter, int* pitch, int* acc) {
  if (halftones == 0 || ivc < 0 || ivc >= nvoice || !voice[ivc].key) return;
  const kdata& d = voice[ivc].key->data;
  letter = mod(letter, 7);
  *pitch += d.add_transp;
  if (*acc == 0) return;  // the key signature carries the change
  int j = mod(letter + d.add_transp, 7);
  int v = acc_value(*acc) + d.add_acc[letter];
  // Beyond a double sharp or flat the note is spelled on the neighbouring letter.
  while (v > 2) {
    v -= mod(semitone[mod(j + 1, 7)] - semitone[j], 12);
    j = mod(j + 1, 7);
    ++*pitch;
  }
  while (v < -2) {
    v += mod(semitone[j] - semitone[mod(j - 1, 7)], 12);
    j = mod(j - 1, 7);
    --*pitch;
  }
  *acc = acc_code(v);
}
