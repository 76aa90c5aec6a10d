#include "parse/symbols.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "input/reader.h"
#include "main/run_state.h"
#include "support/memory.h"
#include "support/text.h"
#include "support/diag.h"
#include "support/printf.h"

std::vector<VCESPEC> voice;
std::vector<std::vector<SYMBOL>> symv;
std::vector<SYMBOL> sym;
int nsym = 0;
std::vector<std::vector<SYMBOL>> sym_st;
std::vector<int> nsym_st;
int nvoice = 0;
int ivc = 0;

int mvoice = 0;
int ivc0 = -1;
int mline = 0;
int barinit = 0;
int do_indent = 0;
int do_meter = 0;

const char* p = "";
const char* p0 = "";
int nsym0 = 0;
int word = 0;
int last_note = -1;
int last_real_note = -1;
int carryover = 0;
int pplet = 0, qplet = 0, rplet = 0;
std::array<int, MAXHD> tinext{};
int ntinext = 0;
int decos = 0;
std::array<int, MAXDECOS> dtype{};
std::string ach;
_TEXT_* ann = nullptr;
int unexpsym = 0;
KEYSTR* lastks = nullptr;
std::string escseq;

namespace {

const std::array<const char*, 11> symname = {"[0]",    "INVISIBLE", "NOTE",   "REST",
                                             "BAR",    "CLEF",      "TIMESIG", "KEYSIG",
                                             "ACHORD", "KEYSGN",    "ANNOT"};

struct ClefName {
  const char* name;
  int code;
};
// Searched in this order: code 0 and 10 are both the treble clef.
constexpr std::array<ClefName, 14> clefname = {{{"TREBLE", 0},
                                               {"TREBLE", 10},
                                               {"TREBLE-8", 11},
                                               {"TREBLE+8", 12},
                                               {"ALTO", 20},
                                               {"ALTO-8", 21},
                                               {"ALTO+8", 22},
                                               {"TENOR", 13},
                                               {"BASS", 30},
                                               {"BASS-8", 31},
                                               {"BASS+8", 32},
                                               {"NOCLEF", 90},
                                               {"NOCLEF-8", 91},
                                               {"NOCLEF+8", 92}}};

// Index of q in the line at p0 (of length len): -1 before it, held at len past its end. The
// place may come from any caller, so it is measured on the addresses.
int error_index(const char* q, int len) {
  const auto at = reinterpret_cast<std::uintptr_t>(q);
  const auto start = reinterpret_cast<std::uintptr_t>(p0);
  if (at < start) return -1;
  if (at - start > static_cast<std::uintptr_t>(len)) return len;
  return static_cast<int>(at - start);
}

// Gives the trivially copyable record at *to the value of *blank. The bytes go across in pieces
// of 64, which compile to plain vector moves: assigning the whole record compiles to a string
// instruction whose start-up cost, paid for every symbol, was most of the parser's time.
template <typename T>
void copy_blank(T* to, const T& blank) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr std::size_t CHUNK = 64;
  auto* d = reinterpret_cast<unsigned char*>(to);
  const auto* s = reinterpret_cast<const unsigned char*>(&blank);
  std::size_t n = sizeof(T);
  for (; n >= CHUNK; n -= CHUNK, d += CHUNK, s += CHUNK) std::memcpy(d, s, CHUNK);
  std::memcpy(d, s, n);
}

}  // namespace

int add_sym(int type) {
  VCESPEC& v = voice[ivc];
  const int k = v.nsym;
  if (k >= maxSyms) rxi("Too many symbols; increase maxSyms, now ", maxSyms);
  v.nsym++;
  std::vector<SYMBOL>& list = symv[ivc];
  if (k == static_cast<int>(list.size())) list.emplace_back();  // the list's longest fill so far
  SYMBOL& s = list[k];
  // The key record of the slot's earlier symbol is cleared and kept for the new one: the same
  // fresh zero-filled record of its own, without a release and a new allocation per symbol.
  KEYSTR* ks = s.ksig;
  s.ksig = nullptr;
  zeroSym(&s, "add_sym");
  s.type = type;
  if (ks) {
    static const KEYSTR blank{};
    copy_blank(ks, blank);
    s.ksig = ks;
  } else {
    s.ksig = newKsig("add_sym");
  }
  return k;
}

void zeroSym(SYMBOL* s, const char* label) {
  // The texts lie after the plain fields, none in their padding: the block copy leaves them be.
  static_assert(sizeof(SYMBOL) == sizeof(SYMBOL_FIELDS) + 2 * sizeof(std::string));
  static const SYMBOL_FIELDS cleared = [] {
    SYMBOL_FIELDS c;
    c.ylo = c.yhi = 12.0f;
    c.p = -1;
    return c;
  }();
  if (s->ksig) Free(s->ksig, label);
  if (s->ann) {
    if (s->ann->t) Free(s->ann->t, label);
    Free(s->ann, label);
  }
  copy_blank(static_cast<SYMBOL_FIELDS*>(s), cleared);
  s->vtxt.clear();
  s->ach.clear();
}

const char* SymName(int n) {
  static const std::array<const char*, 6> high = {"[11]", "[12]", "[13]", "[14]", "[15]", "[16]"};
  if (n < 0 || n > 16) return "UNKNOWN";
  if (n <= 10) return symname[n];
  return high[n - 11];
}

const char* SymClef(int n) {
  for (const ClefName& c : clefname)
    if (c.code == n) return c.name;
  return "";
}

int isnote(int c) {
  return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g') || c == '^' || c == '=' || c == '_';
}

void syntax(const char* msg, const char* q) {
  constexpr int EXCERPT = 65;  // characters of the line shown
  constexpr int CARET_MAX = 200;
  const int len = static_cast<int>(std::strlen(p0));
  const int pos = error_index(q, len);
  int n = pos + 1;
  if (n < 0) n = 0;
  // The report is built whole and written at once: standard error is unbuffered.
  std::string out = verbose <= 2 ? "\n" : "";
  out += strfmt("+++ %s in line %d.%d \n", msg, linenum, n);

  int start = 0;
  int count = len;
  if (len > EXCERPT) {
    start = pos < EXCERPT ? 0 : pos - 10;
    count = len - start < EXCERPT ? len - start : EXCERPT;
  }
  const bool lead = start > 0;
  const bool trail = start + count < len;
  out += strfmt("%4d %s%.*s%s\n", linenum, lead ? "..." : "", count, p0 + start, trail ? "..." : "");
  if (pos >= 0 && pos < CARET_MAX) {
    const int blanks = 5 + (lead ? 3 : 0) + (pos - start);
    out += strfmt("%*s^\n", blanks, "");
  }
  putfmt(stderr, "%s", out.c_str());
}
