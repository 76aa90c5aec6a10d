// The formatting helper writes every number of every page: whatever it does itself must give
// exactly what the C library's printf gives, digit for digit, for every conversion the program
// uses and for the rest.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <string>

#include "support/printf.h"

namespace {

// What the C library makes of the same format and arguments.
std::string libc(const char* fmt, ...) NOTASET_PRINTF(1, 2);
std::string libc(const char* fmt, ...) {
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  std::string out(n < 0 ? 0 : static_cast<size_t>(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  va_end(ap);
  return n < 0 ? std::string("<error>") : out;
}

#define EXPECT_AS_LIBC(...) EXPECT_EQ(strfmt(__VA_ARGS__), libc(__VA_ARGS__)) << #__VA_ARGS__

}  // namespace

TEST(Strfmt, NumbersAsThePagesHaveThem) {
  for (double v : {0.0, -0.0, 0.05, 0.15, 0.25, 0.35, 2.5, -2.5, 1.005, -0.04, -0.05, 12.345, 1e-7,
                   -1e-7, 123456789.125, 1e15, -1e22, DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324}) {
    EXPECT_AS_LIBC("%.1f", v);
    EXPECT_AS_LIBC("%.2f %.0f %.3f %f", v, v, v, v);
    EXPECT_AS_LIBC("[%6.3f|%-8.2f|%+.1f|% .1f|%07.1f|%-+9.3f|%02.0f]", v, v, v, v, v, v, v);
    EXPECT_AS_LIBC("%.*f %*.*f", 4, v, -12, 2, v);
    EXPECT_AS_LIBC("%#.0f %e %g %.3E %G %a", v, v, v, v, v, v);
  }
  for (double v : {NAN, -NAN, INFINITY, -INFINITY}) EXPECT_AS_LIBC("%.1f|%6.2f|%-+7f|%e", v, v, v, v);
  EXPECT_AS_LIBC("%.300f", 1e300);  // more digits than a number of a page ever has
  EXPECT_AS_LIBC("%Lf %.2Lf", 2.5L, -1.125L);
}

TEST(Strfmt, RandomNumbersInEveryPrecision) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> page(-2000, 2000);
  std::uniform_int_distribution<int> bits(-60, 60);
  for (int k = 0; k < 20000; k++) {
    const double v = k % 2 ? page(rng) : std::ldexp(page(rng), bits(rng));
    const float f = static_cast<float>(v);  // most numbers of a page are floats
    for (int prec = 0; prec <= 6; prec++) {
      ASSERT_EQ(strfmt("%.*f", prec, v), libc("%.*f", prec, v)) << v << " " << prec;
      ASSERT_EQ(strfmt("%.*f", prec, static_cast<double>(f)), libc("%.*f", prec, static_cast<double>(f)));
    }
  }
}

TEST(Strfmt, WholeNumbersCharactersAndTexts) {
  for (long long v : {0LL, 1LL, -1LL, 42LL, -42LL, 2147483647LL, -2147483648LL, LLONG_MAX, LLONG_MIN}) {
    const int i = static_cast<int>(v);
    EXPECT_AS_LIBC("%d|%4d|%-4d|%03d|%+d|% d|%.3d|%.0d|%8.3d|%-8d", i, i, i, i, i, i, i, i, i, i);
    EXPECT_AS_LIBC("%lld %ld %20lld", v, static_cast<long>(v), v);
    EXPECT_AS_LIBC("%u %X %08X %x %o %03o %#x %#o %04X %08lX", static_cast<unsigned>(v),
                   static_cast<unsigned>(v), static_cast<unsigned>(v), static_cast<unsigned>(v),
                   static_cast<unsigned>(v), static_cast<unsigned>(v), static_cast<unsigned>(v),
                   static_cast<unsigned>(v), static_cast<unsigned>(v), static_cast<unsigned long>(v));
    EXPECT_AS_LIBC("%hd %hhd %hu %hhu %zu %jd", i, i, static_cast<unsigned>(i), static_cast<unsigned>(i),
                   static_cast<size_t>(v), static_cast<intmax_t>(v));
  }
  EXPECT_AS_LIBC("%c|%3c|%-3c|%c", 'a', 'b', 'c', 200);
  const char* t = "Kesh, The";
  EXPECT_AS_LIBC("%s|%12s|%-12s|%.4s|%.*s|%*s|%-*s|%.0s|%-9s|", t, t, t, t, 3, t, 11, t, -11, t, t, t);
  EXPECT_AS_LIBC("%s", "");
  EXPECT_AS_LIBC("100%% sure, %d%%", 5);
  EXPECT_AS_LIBC("no conversions at all");
  EXPECT_AS_LIBC("%p", static_cast<void*>(nullptr));
  // a conversion the helper leaves to the library, with arguments before and after it
  errno = EDOM;
  const std::string with_m = strfmt("%d %s %m %d|%.1f", 1, "a", 2, 2.5);
  errno = EDOM;
  EXPECT_EQ(with_m, libc("%d %s %m %d|%.1f", 1, "a", 2, 2.5));
}

TEST(Strfmt, LongResultsAndOddFormats) {
  const std::string long_text(5000, 'x');
  EXPECT_EQ(strfmt("(%s)", long_text.c_str()), "(" + long_text + ")");
  EXPECT_EQ(strfmt("%300d|", 7), std::string(299, ' ') + "7|");
  EXPECT_EQ(strfmt("%20000d", 1).size(), 20000u);  // a width this reader leaves to the library
  // a width too wide to read is not read into an overflow; the library refuses it, leaving nothing
  const std::string endless = "%" + std::string(40, '9') + "d";
  EXPECT_EQ(strfmt(endless.c_str(), 1), "");
  EXPECT_EQ(strfmt("%s", long_text.c_str()).size(), 5000u);
}
