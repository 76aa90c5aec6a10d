#include "parse/keys.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "parse/symbols.h"
#include "support/diag.h"
#include "support/memory.h"
#include "support/printf.h"

KEYSTR default_key;
KEYSTR savekey;
int bagpipe = 0;

namespace {

constexpr const char* sh_val = "fcgdAeB";  // order of sharps
constexpr const char* fl_val = "BeAdGcF";  // order of flats

struct Mode {
  const char* name;
  int shift;  // change of the signature count against the major key of the tonic
};
constexpr Mode modes[] = {{"mix", -1}, {"dor", -2}, {"phr", -4}, {"lyd", 1}, {"loc", -5},
                          {"maj", 0},  {"ion", 0},  {"aeo", -3}, {"min", -3}};

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_nocase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && nocasecmpn(s, prefix, static_cast<int>(prefix.size())) == 0;
}

// The mode that a word starts with: "mix", "dor", ... in any case, or a lone "m" (minor) that
// is not the start of a longer word such as "middle=".
const Mode* find_mode(std::string_view w, std::size_t* len) {
  for (const Mode& m : modes) {
    if (starts_nocase(w, m.name)) {
      *len = 3;
      return &m;
    }
  }
  static constexpr Mode minor{"m", -3};
  if (!w.empty() && w[0] == 'm' && (w.size() == 1 || !is_letter(w[1]))) {
    *len = 1;
    return &minor;
  }
  return nullptr;
}

// Tonic letter: signature count of its major key, and its root index (A = 0).
bool tonic(char c, int* sf, int* root) {
  static constexpr int tonic_sf[7] = {3, 5, 0, 2, 4, -1, 1};  // A B C D E F G
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u < 'A' || u > 'G') return false;
  *root = u - 'A';
  *sf = tonic_sf[*root];
  return true;
}

// A word that may carry explicit accidentals: after leading "*" and letters, a sign follows.
bool has_accidentals(std::string_view w) {
  std::size_t i = 0;
  while (i < w.size() && (w[i] == '*' || w[i] == ' ' || is_letter(w[i]))) ++i;
  return i < w.size() && (w[i] == '^' || w[i] == '_' || w[i] == '=');
}

void append_acc(kdata& d, int type, char letter) {
  if (d.accs >= KEY_MAXACC) return;
  d.atyp[d.accs] = type;
  d.aval[d.accs] = letter;
  d.apos[d.accs] = note_pos(letter);
  ++d.accs;
}

// What one key text builds up before it is stored in the record.
struct KeyScan {
  int sf = 0;
  int clef = 0;
  int adj_octave = 0;
  int adj_clef = 0;
  int root = 2;
  int root_acc = 0;
  char middle = 'B';
  bool middle_given = false;  // a "middle=" word was read
  bool sets_signature = false;  // a tonic was read: the count decides the signature
  bool mode_found = false;
  bool acc_word = false;      // a word of explicit accidentals was read
  std::string text;           // the whole key text, for messages
};

// A clef name at w[i] ("bass", "F", "alto", "C", "treble", "G", "tenor"; "none" only after
// "clef="), followed by something that is not a letter. Sets clef and middle note.
bool clef_name(std::string_view w, std::size_t& i, bool after_clef_eq, int* clef, char* middle) {
  struct Name {
    const char* name;
    int code;
    char middle;
  };
  static constexpr Name names[] = {{"bass", BASS, 'd'}, {"alto", ALTO, 'c'}, {"treble", TREBLE, 'B'},
                                   {"F", BASS, 'd'},    {"C", ALTO, 'c'},    {"G", TREBLE, 'B'}};
  std::string_view rest = w.substr(i);
  if (nocasecmpn(rest, "tenor", 6) == 0) {  // the whole rest of the word
    *clef = TENOR;
    *middle = 'B';
    i = w.size();
    return true;
  }
  if (after_clef_eq && starts_nocase(rest, "none")) {
    *clef = NOCLEF;
    *middle = 'B';
    i += 4;
    return true;
  }
  for (const Name& n : names) {
    std::size_t len = std::char_traits<char>::length(n.name);
    if (starts_nocase(rest, n.name) && (rest.size() == len || !is_letter(rest[len]))) {
      *clef = n.code;
      *middle = n.middle;
      i += len;
      return true;
    }
  }
  return false;
}

// "middle=" followed by a note letter and octave marks.
void read_middle(KeyScan& k, std::string_view w) {
  std::string_view v = w.substr(7);
  if (v.empty() || !is_note_letter(v[0])) {
    wng("Bad note in middle= of key field: ", k.text.c_str());
    return;
  }
  k.adj_clef = clefoffset(v[0]);
  k.middle_given = true;
  // The octave marks place the middle note absolutely: a repeated field gives the same result.
  k.adj_octave = 0;
  for (char c : v.substr(1)) {
    if (c == ',') k.adj_octave += 7;
    else if (c == '\'') k.adj_octave -= 7;
  }
}

// Reads one word for clef and middle note, and (with_accs) for explicit accidentals in acc_part.
void read_word(KeyScan& k, KEYSTR* ks, std::string_view w, std::string_view acc_part,
               bool with_accs) {
  if (starts_nocase(w, "middle=")) {
    read_middle(k, w);
    return;
  }
  std::size_t i = 0;
  bool clef_eq = starts_nocase(w, "clef=");
  if (clef_eq) {
    i = 5;
    k.adj_octave = 0;
    k.adj_clef = 0;
    acc_part = {};
  }
  int clef = 0;
  char middle = 'B';
  if (clef_name(w, i, clef_eq, &clef, &middle)) {
    if (w.substr(i).starts_with("-8")) clef += 1;  // TREBLE-8, BASS-8, ...
    else if (w.substr(i).starts_with("+8")) clef += 2;
    k.clef = clef;
    k.middle = middle;
    acc_part = {};
  }
  if (!with_accs) return;
  if (k.sets_signature && k.sf != 0) fillKsig(ks, k.sf);
  if (has_accidentals(acc_part)) {
    int standard = ks->data.accs;
    int n = parseKsig(ks, acc_part, k.clef);
    k.acc_word = true;
    if (n > standard) k.sf = n;
  }
}

// Empties the signature for "*" and for a word that starts a list of explicit accidentals.
void empty_signature(KeyScan& k, KEYSTR* ks) {
  k.sf = 0;
  ks->data.accs = 0;
}

// Reads the tonic (with "#" or "b") at s[i] and steps past it; its key signature is rebuilt.
void read_tonic(KeyScan& k, KEYSTR* ks, std::string_view s, std::size_t& i) {
  char c = i < s.size() ? s[i] : '\0';
  if (c == 'H' || c == 'h') {
    bagpipe = 1;
    ++i;
    char pipe = i < s.size() ? s[i] : '\0';
    if (pipe == 'P') {
      k.sf = 0;
      k.root = 2;
      ++i;
    } else if (pipe == 'p') {
      k.sf = 2;
      k.root = 3;
      ++i;
    } else {
      wng("unknown bagpipe-like key: ", k.text.c_str());
      k.sf = 0;
      k.root = 2;
    }
  } else if (tonic(c, &k.sf, &k.root)) {
    ++i;
  } else {
    k.sf = 0;
    k.root = 2;
  }
  k.root_acc = A_NT;
  if (i < s.size() && s[i] == '#') {
    k.sf += 7;
    k.root_acc = A_SH;
    ++i;
  } else if (i < s.size() && s[i] == 'b') {
    k.sf -= 7;
    k.root_acc = A_FT;
    ++i;
  }
  // The signature of a new tonic is built afresh from its count (also for a count of 0, so
  // that an inline "[K:Am]" after "[K:G]" loses the F sharp).
  k.sets_signature = true;
  ks->data.accs = 0;
}

// A text that starts with a clef ("bass", "clef=alto") names no tonic and keeps the signature;
// its words are all read for clef, middle note and accidentals. Gives the clef's middle note.
bool leading_clef(std::string_view s, char* middle) {
  std::string_view first = s.substr(0, s.find(' '));
  if (starts_nocase(first, "clef=")) {
    int clef = 0;
    std::size_t after = 5;
    clef_name(first, after, true, &clef, middle);
    return true;
  }
  for (const char* w : {"bass", "alto", "treble", "tenor"}) {
    if (starts_nocase(first, w)) {
      *middle = w[0] == 'b' ? 'd' : w[0] == 'a' ? 'c' : 'B';
      return true;
    }
  }
  return false;
}

void read_words(KeyScan& k, KEYSTR* ks, std::string_view s, std::size_t i, bool clef_named) {
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size() || s[i] == '%') break;
    std::size_t end = s.find(' ', i);
    if (end == std::string_view::npos) end = s.size();
    std::string_view w = s.substr(i, end - i);
    if (std::size_t pct = w.find('%'); pct != std::string_view::npos) {
      w = w.substr(0, pct);
      end = s.size();
    }
    i = end;
    if (k.mode_found || clef_named) {
      read_word(k, ks, w, w, true);
      continue;
    }
    std::size_t mlen = 0;
    if (w[0] == '*') {
      empty_signature(k, ks);
    } else if (w[0] == '^' || w[0] == '=' || w[0] == '_') {
      empty_signature(k, ks);
      k.sets_signature = false;
      read_word(k, ks, w, w, true);
    } else if (const Mode* m = find_mode(w, &mlen)) {
      k.sf += m->shift;
      k.mode_found = true;
      read_word(k, ks, std::string_view{}, w.substr(mlen), true);
    } else {
      read_word(k, ks, w, std::string_view{}, false);
    }
  }
}

}  // namespace

bool key_sets_signature(std::string_view s) {
  std::size_t i = s.find_first_not_of(' ');
  char middle = 'B';
  return i == std::string_view::npos || !leading_clef(s.substr(i), &middle);
}

int nocasecmpn(std::string_view s1, std::string_view s2, int n) {
  for (int i = 0; i < n; ++i) {
    bool end1 = static_cast<std::size_t>(i) >= s1.size();
    bool end2 = static_cast<std::size_t>(i) >= s2.size();
    if (end1 && end2) return 0;
    if (end1) return 1;
    if (end2) return -1;
    char a = lower(s1[i]);
    char b = lower(s2[i]);
    if (a != b) return a < b ? 1 : -1;
  }
  return 0;
}

bool is_note_letter(char c) { return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g'); }

int letter_index(char c) { return c >= 'a' ? c - 'a' : c - 'A'; }

int clefoffset(char note) {
  switch (note) {
    case 'B': return 0;
    case 'A': return 1;
    case 'G': return 2;
    case 'F': return 3;
    case 'E': return 4;
    case 'D': return 5;
    case 'C': return 6;
    case 'c': return -1;
    case 'd': return -2;
    case 'e': return -3;
    case 'f': return -4;
    case 'g': return -5;
    case 'a': return -6;
    case 'b': return -7;
    default: return 0;
  }
}

int note_pos(char note) {
  // Heights on a treble staff, E on the bottom line = 0, one step = 3 points. The table covers
  // the letters that signatures use; C, a and b, which it would put at D's height, take the
  // height where they are written, as D does.
  switch (note) {
    case 'C': return -6;
    case 'E': return 0;
    case 'F': return 3;
    case 'G': return 6;
    case 'A': return 9;
    case 'B': return 12;
    case 'c': return 15;
    case 'd': return 18;
    case 'e': return 21;
    case 'f': return 24;
    case 'g': return 27;
    case 'a': return 30;
    case 'b': return 33;
    default: return -3;
  }
}

int numeric_pitch(char c) {
  static constexpr int upper[7] = {21, 22, 16, 17, 18, 19, 20};  // A B C D E F G
  if (c == 'z') return 14;
  int pitch = 0;
  if (c >= 'A' && c <= 'G') pitch = upper[c - 'A'];
  else if (c >= 'a' && c <= 'g') pitch = upper[c - 'a'] + 7;
  else {
    trace("numeric_pitch: not a note letter: '%c'\n", c);
    return 0;
  }
  if (ivc >= 0 && ivc < nvoice && voice[ivc].key) pitch += voice[ivc].key->data.adj_pit;
  return pitch;
}

int fillKsig(KEYSTR* ks, int sf) {
  ks->data.accs = 0;
  return addMode(ks, sf, ks->data.clef);
}

int addMode(KEYSTR* ks, int sf, int /*clef*/) {
  kdata& d = ks->data;
  if (sf > 0) {
    for (int i = 0; i < sf && i < 7; ++i) append_acc(d, A_SH, sh_val[i]);
  } else {
    for (int i = 0; i < -sf && i < 7; ++i) append_acc(d, A_FT, fl_val[i]);
  }
  return d.accs;
}

int parseKsig(KEYSTR* ks, std::string_view s, int /*clef*/) {
  kdata& d = ks->data;
  std::size_t i = 0;
  while (i < s.size() && (s[i] == '*' || s[i] == ' ' || is_letter(s[i]))) ++i;
  for (;;) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    int type = s[i] == '^' ? A_SH : s[i] == '_' ? A_FT : s[i] == '=' ? A_NT : 0;
    if (type == 0) break;
    ++i;
    if (i < s.size() && is_note_letter(s[i])) {
      if (d.accs >= KEY_MAXACC) {
        wng("Too many accidentals in key signature, keeping 8: ", std::string(s).c_str());
        while (i < s.size() && s[i] != ' ') ++i;
        break;
      }
      append_acc(d, type, s[i]);
      ++i;
    } else {
      wng("Accidental without note in key signature: ", std::string(s).c_str());
    }
  }
  if (i < s.size() && is_note_letter(s[i])) {
    d.root = lower(s[i]) - 'a';
    ++i;
    if (i < s.size() && s[i] == 'b') {
      d.root_acc = A_FT;
      ++i;
    } else if (i < s.size() && s[i] == '#') {
      d.root_acc = A_SH;
      ++i;
    }
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && is_letter(s[i])) {
    std::size_t n = 0;
    while (i < s.size() && s[i] != ' ' && n < KEY_MODELEN) d.mode[n++] = s[i++];
    d.mode[n] = '\0';
  }
  return d.accs;
}

int parseKey(std::string_view s, KEYSTR* ks, int init) {
  kdata& d = ks->data;
  if (init) {
    d.sf = d.clef = d.adj_octave = d.adj_clef = d.adj_pit = d.root_acc = d.accs = 0;
    d.root = 2;
    d.mode = {};
    bagpipe = 0;  // a tune is in bagpipe mode only when its own header key says so
  }
  KeyScan k;
  k.text = std::string(s);
  k.sf = d.sf;
  k.clef = d.clef;
  k.adj_octave = d.adj_octave;
  k.adj_clef = d.adj_clef;
  k.root = d.root;
  k.root_acc = d.root_acc;

  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  char middle = 'B';
  bool clef_named = leading_clef(s.substr(i), &middle);
  if (clef_named) {
    k.middle = middle;  // the word is read again with the others
  } else {
    read_tonic(k, ks, s, i);
  }
  read_words(k, ks, s, i, clef_named);

  if (!k.middle_given || k.adj_clef == 0) k.adj_clef = clefoffset(k.middle);
  if (k.sets_signature && !k.mode_found && !k.acc_word) {
    d.accs = 0;
    if (k.sf != 0) addMode(ks, k.sf, k.clef);
  }
  d.clef = k.clef;
  d.adj_octave = k.adj_octave;
  d.adj_clef = k.adj_clef;
  d.adj_pit = k.adj_octave + k.adj_clef;
  d.root = k.root;
  d.root_acc = k.root_acc;
  d.sf = k.sf;
  lastks = ks;
  return 1;
}

KEYSTR* newKsig(const char* label) {
  void* m = Malloc(sizeof(KEYSTR), label);
  if (!m) {
    trace("newKsig: out of memory (%s)\n", label);
    return nullptr;
  }
  return new (m) KEYSTR{};
}

KEYSTR* copyKsig(const KEYSTR* src, KEYSTR* dst) {
  if (!dst) dst = newKsig("copyKsig");
  if (!dst || !src) return dst;
  const kdata& s = src->data;
  kdata& d = dst->data;
  d.clef = s.clef;
  d.sf = s.sf;
  d.adj_octave = s.adj_octave;
  d.adj_clef = s.adj_clef;
  d.adj_pit = s.adj_pit;
  d.root = s.root;
  d.root_acc = s.root_acc;
  d.accs = s.accs;
  for (int a = 0; a < s.accs && a < KEY_MAXACC; ++a) {
    d.atyp[a] = s.atyp[a];
    d.aval[a] = s.aval[a];
    d.apos[a] = s.apos[a];
  }
  d.mode = s.mode;
  return dst;
}

KEYSTR* asgnKsig(KEYSTR* dst, const KEYSTR* src) { return copyKsig(src, dst); }

namespace {

// True when two keys look alike on the staff: the same clef and the same accidentals.
bool same_staff_key(const kdata& a, const kdata& b) {
  if (a.clef != b.clef || a.accs != b.accs) return false;
  for (int i = 0; i < a.accs && i < KEY_MAXACC; i++)
    if (a.atyp[i] != b.atyp[i] || a.aval[i] != b.aval[i] || a.apos[i] != b.apos[i]) return false;
  return true;
}

// Moves the current voice's symbols from index first on before the time signatures that stand
// directly before them, written on the same line.
void put_before_meters(int first) {
  std::vector<SYMBOL>& list = symv[ivc];
  const int n = std::min(voice[ivc].nsym, static_cast<int>(list.size()));
  int to = first;
  while (to > 0 && to < n && list[to - 1].type == TIMESIG && list[to - 1].eoln == 0) to--;
  if (to < first && first < n) std::rotate(list.begin() + to, list.begin() + first, list.begin() + n);
}

}  // namespace

void set_cancels(const kdata& old, KEYSTR& ks) {
  const kdata& d = ks.data;
  ks.ncancel = 0;
  for (int i = 0; i < old.accs && i < KEY_MAXACC; i++) {
    if (old.atyp[i] == A_NT) continue;
    bool kept = false;
    for (int j = 0; j < d.accs && j < KEY_MAXACC; j++)
      kept = kept || lower(static_cast<char>(d.aval[j])) == lower(static_cast<char>(old.aval[i]));
    if (!kept) ks.cancel[static_cast<size_t>(ks.ncancel++)] = old.apos[i];
  }
}

void append_key_change(const KEYSTR* oldks, const KEYSTR* newks) {
  if (!newks) return;
  if (oldks && same_staff_key(oldks->data, newks->data)) return;  // the staff shows no change
  const int first = voice[ivc].nsym;
  if (!oldks || oldks->data.clef != newks->data.clef) {
    int k = add_sym(CLEF);
    SYMBOL& s = symv[ivc][k];
    s.u = newks->data.clef;
    s.v = 1;
    s.clef = newks->data.clef;
  }
  int k = add_sym(KEYSIG);
  SYMBOL& s = symv[ivc][k];
  if (!s.ksig) return;  // no memory for the symbol's key: this change is dropped
  copyKsig(newks, s.ksig);
  if (oldks) set_cancels(oldks->data, *s.ksig);
  s.u = 1;
  s.acc1 = newks->data.accs;
  s.acc2 = 100;
  s.v = -1;
  s.w = -1;
  s.t = 6;
  s.q = newks->data.sf;
  put_before_meters(first);
}

int key_sign_count(const KEYSTR& ks) {
  return std::clamp(ks.ncancel, 0, KEY_MAXACC) + std::clamp(ks.data.accs, 0, KEY_MAXACC);
}

int key_sign_type(const KEYSTR& ks, int i) {
  const int n = std::clamp(ks.ncancel, 0, KEY_MAXACC);
  return i < n ? A_NT : ks.data.atyp[static_cast<size_t>(std::clamp(i - n, 0, KEY_MAXACC - 1))];
}

int key_sign_pos(const KEYSTR& ks, int i) {
  const int n = std::clamp(ks.ncancel, 0, KEY_MAXACC);
  if (i < n) return ks.cancel[static_cast<size_t>(std::max(i, 0))];
  return ks.data.apos[static_cast<size_t>(std::clamp(i - n, 0, KEY_MAXACC - 1))];
}

const char* dmpKsig(const KEYSTR* ks) {
  static std::string buf;
  if (!ks) return "[[NULL]]";
  const kdata& d = ks->data;
  buf = strfmt("Ksig %08lX: [", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ks) &
                                                           0xFFFFFFFFu));
  buf += static_cast<char>('A' + d.root);
  if (d.root_acc == A_SH) buf += '#';
  else if (d.root_acc == A_FT) buf += 'b';
  else if (d.root_acc == A_NT) buf += ' ';
  else if (d.root_acc != 0) buf += '?';
  buf += d.mode.data();
  buf += ' ';
  buf += SymClef(d.clef);
  buf += strfmt(" accs=%d ", d.accs);
  if (d.adj_clef || d.adj_octave || d.adj_pit)
    buf += strfmt("adj:c=%d/o=%d:p=%d ", d.adj_clef, d.adj_octave, d.adj_pit);
  static constexpr const char* signs[] = {".", "^", "", "_", "^^", "__"};
  for (int a = 0; a < d.accs && a < KEY_MAXACC; ++a) {
    int t = d.atyp[a];
    buf += (t >= 0 && t <= 5) ? signs[t] : "?";
    buf += static_cast<char>(d.aval[a]);
  }
  buf += ']';
  if (buf.size() > 999) buf.resize(999);
  return buf.c_str();
}
