#include "support/printf.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Formatting writes every number of every PostScript file, and most of them are "%.1f" or "%d".
// The conversions that occur are done here with std::to_chars, which gives exactly the digits
// printf gives and takes a fraction of its time; anything else goes to the C library one
// conversion at a time, and from a conversion this reader does not know on, the rest of the
// format. Widths and precisions of 10000 and more are left to the library as well.

namespace {

// One conversion of a format: "%[flags][width][.precision][length]conversion".
struct Directive {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int prec = -1;        // -1: none given
  bool star_width = false, star_prec = false;
  char length = 0;      // 0, 'H' (hh), 'h', 'l', 'q' (ll), 'j', 'z', 't', 'L'
  char conv = 0;
};

// Reads the conversion after the "%" at *s; false when the format holds something else.
bool read_directive(const char*& s, Directive& sp) {
  for (;; s++) {
    if (*s == '-') sp.left = true;
    else if (*s == '+') sp.plus = true;
    else if (*s == ' ') sp.space = true;
    else if (*s == '0') sp.zero = true;
    else if (*s == '#') sp.alt = true;
    else break;
  }
  if (*s == '*') {
    sp.star_width = true;
    s++;
  } else {
    for (; *s >= '0' && *s <= '9'; s++)
      if (sp.width < 10000) sp.width = sp.width * 10 + (*s - '0');
  }
  if (*s == '.') {
    s++;
    sp.prec = 0;
    if (*s == '*') {
      sp.star_prec = true;
      s++;
    } else {
      for (; *s >= '0' && *s <= '9'; s++)
        if (sp.prec < 10000) sp.prec = sp.prec * 10 + (*s - '0');
    }
  }
  switch (*s) {
    case 'h':
    case 'l':
      sp.length = s[1] == *s ? (*s == 'h' ? 'H' : 'q') : *s;
      s += s[1] == *s ? 2 : 1;
      break;
    case 'j':
    case 'z':
    case 't':
    case 'L':
      sp.length = *s++;
      break;
    default:
      break;
  }
  sp.conv = *s;
  switch (sp.conv) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': case 's': case 'f':
    case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': case 'p': case '%':
      s++;
      return sp.width < 10000 && sp.prec < 10000;
    default:
      return false;
  }
}

// Appends sign, zeros and digits within the field width of sp.
void pad(std::string& out, const Directive& sp, const char* sign, std::string_view digits, bool zeros) {
  const size_t len = std::strlen(sign) + digits.size();
  const size_t fill = sp.width > 0 && static_cast<size_t>(sp.width) > len ? sp.width - len : 0;
  if (!sp.left && !zeros) out.append(fill, ' ');
  out += sign;
  if (!sp.left && zeros) out.append(fill, '0');
  out += digits;
  if (sp.left) out.append(fill, ' ');
}

// A signed or unsigned whole number: its digits at least prec long, no digits for 0 with
// precision 0.
void put_integer(std::string& out, const Directive& sp, unsigned long long mag, bool negative) {
  char digits[80];
  const int base = sp.conv == 'x' || sp.conv == 'X' ? 16 : sp.conv == 'o' ? 8 : 10;
  char* end = std::to_chars(digits, digits + sizeof digits, mag, base).ptr;
  if (sp.conv == 'X')
    for (char* c = digits; c < end; c++) *c = static_cast<char>(std::toupper(*c));
  std::string_view d(digits, static_cast<size_t>(end - digits));
  std::string zeros;
  if (sp.prec == 0 && mag == 0) d = {};
  if (sp.prec > static_cast<int>(d.size())) {
    zeros.assign(static_cast<size_t>(sp.prec) - d.size(), '0');
    zeros += d;
    d = zeros;
  }
  const bool is_signed = sp.conv == 'd' || sp.conv == 'i';
  const char* sign = negative ? "-" : is_signed && sp.plus ? "+" : is_signed && sp.space ? " " : "";
  pad(out, sp, sign, d, sp.zero && !sp.left && sp.prec < 0);
}

// A finite number in fixed notation with prec decimals (6 when none are given); false when it
// takes more room than this reserves, which no number of a page does.
bool put_fixed(std::string& out, const Directive& sp, double v) {
  char digits[400];
  const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed,
                               sp.prec < 0 ? 6 : sp.prec);
  if (r.ec != std::errc{}) return false;
  std::string_view d(digits, static_cast<size_t>(r.ptr - digits));
  const bool negative = !d.empty() && d[0] == '-';
  if (negative) d.remove_prefix(1);
  const char* sign = negative ? "-" : sp.plus ? "+" : sp.space ? " " : "";
  pad(out, sp, sign, d, sp.zero && !sp.left);
  return true;
}

// One conversion through the C library, with the width and precision already read.
template <typename T>
void put_by_library(std::string& out, const Directive& sp, T value) {
  std::string f = "%";
  if (sp.left) f += '-';
  if (sp.plus) f += '+';
  if (sp.space) f += ' ';
  if (sp.zero) f += '0';
  if (sp.alt) f += '#';
  if (sp.width) f += std::to_string(sp.width);
  if (sp.prec >= 0) f += '.' + std::to_string(sp.prec);
  if (sp.length == 'H') f += "hh";
  else if (sp.length == 'q') f += "ll";
  else if (sp.length) f += sp.length;
  f += sp.conv;
  char small[128];
  const int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n), '\0');
    std::snprintf(big.data(), big.size() + 1, f.c_str(), value);
    out += big;
  }
}

// The signed argument of a d or i conversion, read with its length.
long long signed_arg(const Directive& sp, va_list& ap) {
  switch (sp.length) {
    case 'H': return static_cast<signed char>(va_arg(ap, int));
    case 'h': return static_cast<short>(va_arg(ap, int));
    case 'l': return va_arg(ap, long);
    case 'q': return va_arg(ap, long long);
    case 'j': return va_arg(ap, intmax_t);
    case 'z': return static_cast<long long>(va_arg(ap, size_t));
    case 't': return va_arg(ap, ptrdiff_t);
    default: return va_arg(ap, int);
  }
}

// The unsigned argument of a u, o, x or X conversion, read with its length.
unsigned long long unsigned_arg(const Directive& sp, va_list& ap) {
  switch (sp.length) {
    case 'H': return static_cast<unsigned char>(va_arg(ap, unsigned));
    case 'h': return static_cast<unsigned short>(va_arg(ap, unsigned));
    case 'l': return va_arg(ap, unsigned long);
    case 'q': return va_arg(ap, unsigned long long);
    case 'j': return va_arg(ap, uintmax_t);
    case 'z': return va_arg(ap, size_t);
    case 't': return static_cast<unsigned long long>(va_arg(ap, ptrdiff_t));
    default: return va_arg(ap, unsigned);
  }
}

void put_conversion(std::string& out, Directive& sp, va_list& ap) {
  if (sp.star_width) {
    const int w = va_arg(ap, int);
    if (w < 0) sp.left = true;
    sp.width = w < 0 ? (w == INT_MIN ? INT_MAX : -w) : w;
  }
  if (sp.star_prec) {
    const int p = va_arg(ap, int);
    sp.prec = p < 0 ? -1 : p;
  }
  switch (sp.conv) {
    case '%':
      out += '%';
      return;
    case 'd':
    case 'i': {
      const long long v = signed_arg(sp, ap);
      const unsigned long long mag =
          v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      put_integer(out, sp, mag, v < 0);
      return;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      const unsigned long long v = unsigned_arg(sp, ap);
      if (sp.alt) put_by_library(out, sp, v);
      else put_integer(out, sp, v, false);
      return;
    }
    case 'c': {
      const int c = va_arg(ap, int);
      const char ch = static_cast<char>(c);
      if (sp.zero || sp.length) put_by_library(out, sp, c);
      else pad(out, sp, "", std::string_view(&ch, 1), false);
      return;
    }
    case 's': {
      const char* s = va_arg(ap, const char*);
      if (!s || sp.zero || sp.length) {
        put_by_library(out, sp, s);
        return;
      }
      const size_t n = sp.prec < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(sp.prec));
      pad(out, sp, "", std::string_view(s, n), false);
      return;
    }
    case 'p':
      put_by_library(out, sp, va_arg(ap, void*));
      return;
    default:  // f F e E g G a A
      if (sp.length == 'L') {
        put_by_library(out, sp, va_arg(ap, long double));
        return;
      }
      const double v = va_arg(ap, double);
      const bool fixed = (sp.conv == 'f' || sp.conv == 'F') && !sp.alt && std::isfinite(v);
      if (!fixed || !put_fixed(out, sp, v)) put_by_library(out, sp, v);
      return;
  }
}

// The C library's formatting of fmt with the arguments left in ap, appended to out.
void append_by_library(std::string& out, const char* fmt, va_list ap) {
  va_list again;
  va_copy(again, ap);
  char small[256];
  const int n = std::vsnprintf(small, sizeof small, fmt, ap);
  if (n > 0 && static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, fmt, again);
  }
  va_end(again);
}

}  // namespace

std::string vstrfmt(const char* fmt, va_list ap) {
  std::string out;
  va_list args;
  va_copy(args, ap);
  for (const char* s = fmt; *s;) {
    const char* pct = std::strchr(s, '%');
    if (!pct) {
      out.append(s);
      break;
    }
    out.append(s, static_cast<size_t>(pct - s));
    s = pct + 1;
    Directive sp;
    if (!read_directive(s, sp)) {
      // a conversion this reader does not know: the rest of the format, with the arguments
      // that are left, goes to the library
      append_by_library(out, pct, args);
      break;
    }
    put_conversion(out, sp, args);
  }
  va_end(args);
  return out;
}

std::string strfmt(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vstrfmt(fmt, ap);
  va_end(ap);
  return s;
}

void putfmt(FILE* fp, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string s = vstrfmt(fmt, ap);
  va_end(ap);
  std::fwrite(s.data(), 1, s.size(), fp);
}

void trace(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string s = vstrfmt(fmt, ap);
  va_end(ap);
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fflush(stderr);
}
