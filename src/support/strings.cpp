#include "support/strings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

#include "support/diag.h"
#include "support/printf.h"

namespace {
constexpr int MAXWORDS = 51;  // words counted by nwords; getword reaches word 50 at most

bool is_strip_char(char c) { return c == ' ' || c == '\n'; }

// Start and length of word iw of str, or false when str has no such word.
bool find_word(int iw, std::string_view str, size_t& start, size_t& len) {
  size_t i = 0;
  for (int w = 0; w < MAXWORDS; w++) {
    while (i < str.size() && str[i] == ' ') i++;
    if (i >= str.size()) return false;
    const size_t b = i;
    while (i < str.size() && str[i] != ' ') i++;
    if (w == iw) {
      start = b;
      len = i - b;
      return true;
    }
  }
  return false;
}
}  // namespace

bool getline(std::string& buf, int len, FILE* fp) {
  // The buffer is left uncleared (fgets terminates what it reads) and, for the line lengths the
  // callers use, lives on the stack: clearing or allocating it for every line cost more than
  // reading the line.
  constexpr int ON_STACK = 4096;
  const int size = std::max(len, 2);
  char stack_line[ON_STACK];
  std::unique_ptr<char[]> heap_line;
  char* line = stack_line;
  if (size > ON_STACK) {
    heap_line = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
    line = heap_line.get();
  }
  if (!std::fgets(line, size, fp)) return false;
  buf = line;
  while (!buf.empty() && std::isspace(static_cast<unsigned char>(buf.back()))) buf.pop_back();
  if (vb > 5) trace("LINE: %s\n", buf.c_str());
  return true;
}

std::string strip(std::string_view src) {
  size_t i1 = 0;
  while (i1 < src.size() && is_strip_char(src[i1])) i1++;
  size_t i2 = src.size();
  while (i2 > i1 && is_strip_char(src[i2 - 1])) i2--;
  std::string dst(src.substr(i1, i2 - i1));
  if (vb > 3) {
    const std::string s(src);
    trace("strip: l=%d i1=%d i2=%d <%s> <%s>\n", static_cast<int>(src.size()), static_cast<int>(i1),
          static_cast<int>(i2), s.c_str(), dst.c_str());
  }
  return dst;
}

int nwords(std::string_view str) {
  int n = 0;
  size_t start = 0, len = 0;
  while (n < MAXWORDS && find_word(n, str, start, len)) n++;
  return n;
}

int getword(int iw, std::string_view str, std::string& str1) {
  size_t start = 0, len = 0;
  str1.clear();
  if (iw < 0 || iw >= MAXWORDS || !find_word(iw, str, start, len)) return 0;
  str1 = str.substr(start, len);
  return 1;
}

int abbrev(std::string_view str, std::string_view ab, int nchar) {
  if (str.size() > ab.size()) return 0;
  const size_t n = std::max(str.size(), static_cast<size_t>(std::max(nchar, 0)));
  for (size_t i = 0; i < n; i++) {
    const char a = i < str.size() ? str[i] : '\0';
    const char b = i < ab.size() ? ab[i] : '\0';
    if (a != b) return 0;
    if (a == '\0') break;  // both texts end here
  }
  return 1;
}

int isblankstr(std::string_view str) {
  return std::all_of(str.begin(), str.end(), [](char c) { return c == ' '; }) ? 1 : 0;
}

void cap_str(std::string& str) {
  for (char& c : str) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int read_digits(std::string_view str, size_t& i, int cap) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  if (i >= str.size() || !is_digit(str[i])) return -1;
  long long n = 0;  // at most cap * 10 + 9 before it is held at cap
  for (; i < str.size() && is_digit(str[i]); i++) n = std::min<long long>(cap, n * 10 + (str[i] - '0'));
  return static_cast<int>(n);
}

int clamped_int(const char* s, const char** end) {
  char* e = nullptr;
  const long long v = std::strtoll(s, &e, 10);
  if (end) *end = e;
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
