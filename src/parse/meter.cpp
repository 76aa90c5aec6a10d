#include "parse/meter.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "parse/symbols.h"
#include "support/diag.h"
#include "support/strings.h"

METERSTR default_meter;

namespace {

constexpr int NUMBER_MAX = 9999; // numbers read from a field are held at this, far above music

// Reads the decimal number at s[i] (blanks before it skipped), held at NUMBER_MAX; returns -1
// and leaves i after the blanks when no digit is there.
int read_number(std::string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return read_digits(s, i, NUMBER_MAX);
}

std::string as_text(std::string_view s) { return std::string(s); }

// Numerator of "2+3+2": the sum of up to three numbers.
int sum_numerator(std::string_view top) {
  std::size_t i = 0;
  int sum = 0;
  for (int k = 0; k < 3; ++k) {
    int n = read_number(top, i);
    if (n < 0) break;
    sum += n;
    while (i < top.size() && top[i] == ' ') ++i;
    if (i >= top.size() || top[i] != '+') break;
    ++i;
  }
  return sum;
}

// Numerator of "3" or "3 2": the largest of up to three numbers. A number above 30 is read as
// a run of digits, so "234/8" counts as 4.
int largest_numerator(std::string_view top) {
  std::size_t i = 0;
  int m1 = 0;
  for (int k = 0; k < 3; ++k) {
    int n = read_number(top, i);
    if (n < 0) break;
    m1 = std::max(m1, n);
  }
  if (m1 > 30) {
    int d1 = m1 / 100 % 10;
    int d2 = m1 / 10 % 10;
    int d3 = m1 % 10;
    m1 = std::max({d1, d2, d3});
  }
  return m1;
}

// The default length that goes with a meter: a sixteenth below 3/4, else an eighth.
int meter_dlen(int m1, int m2) { return (m1 * 4 < m2 * 3) ? WHOLE / 16 : WHOLE / 8; }

// A meter text that cannot be used is reported and leaves the meter as it was; a record that
// has no default length yet takes an eighth, so that the notes of a tune whose only meter is
// unreadable still have a length.
void reject(const char* msg, std::string_view str, METERSTR* meter) {
  wng(msg, as_text(str).c_str());
  if (meter->dlen == 0) meter->dlen = WHOLE / 8;
}

}  // namespace

int set_meter(std::string_view str, METERSTR* meter) {
  int m1 = 4;
  int m2 = 4;
  int mflag = M_NUMBERS;
  std::string top;
  std::string lower;
  for (char c : str) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (str.empty() || lower == "none") {
    mflag = M_FREE;
    top = "-";
  } else if (str.starts_with("C|")) {
    mflag = M_CUT;
    top = "C";
  } else if (str.starts_with('C')) {
    mflag = M_COMMON;
    top = "C";
  } else {
    std::size_t slash = str.find('/');
    if (slash == std::string_view::npos) {
      reject("Cannot identify meter, missing /: ", str, meter);
      return 1;
    }
    std::string_view numer = str.substr(0, slash);
    top = std::string(numer.substr(0, METER_TOPLEN));
    m1 = numer.find('+') != std::string_view::npos ? sum_numerator(numer)
                                                    : largest_numerator(numer);
    std::size_t i = slash + 1;
    m2 = read_number(str, i);
    // A meter with no beats or no beat unit has no measure length: say so and keep the old one.
    if (m1 <= 0 || m2 <= 0) {
      reject("Meter not recognized: ", str, meter);
      return 0;
    }
    if (WHOLE % m2 != 0 && vb >= 2) wng("Meter not recognized: ", as_text(str).c_str());
  }
  int dlen = meter_dlen(m1, m2);
  int lflag = 0;
  if (str.ends_with('s')) {
    dlen *= 2;
    lflag = 1;
  } else if (str.ends_with('l')) {
    dlen /= 2;
    lflag = -1;
  }
  meter->meter1 = m1;
  meter->meter2 = m2;
  meter->mflag = mflag;
  meter->lflag = lflag;
  meter->top = top;
  if (meter->dlen == 0) meter->dlen = dlen;
  return 1;
}

void set_dlen(std::string_view str, METERSTR* meter) {
  std::size_t i = 0;
  int l1 = read_number(str, i);
  if (l1 <= 0) return;
  int l2 = 1;
  while (i < str.size() && str[i] == ' ') ++i;
  if (i < str.size() && str[i] == '/') {
    ++i;
    if (i < str.size()) l2 = read_number(str, i);  // a bare "1/" reads as 1/1
  }
  if (l2 > 0 && WHOLE % l2 == 0) {
    meter->dlen = std::min(l1 * WHOLE / l2, LONGEST_NOTE);
  } else {
    wng("Length incompatible with BASE, using 1/8: ", as_text(str).c_str());
    meter->dlen = WHOLE / 8;
  }
}

void append_meter(const METERSTR* meter) {
  int k = add_sym(TIMESIG);
  SYMBOL& s = symv[ivc][k];
  s.u = meter->meter1;
  s.v = meter->meter2;
  s.w = meter->mflag;
  s.ach = meter->top.substr(0, ACHLEN);
}

void reset_default_meter() {
  default_meter = METERSTR{};
  default_meter.meter1 = 4;  // no signature until the tune's M: field is read
  default_meter.meter2 = 4;
  default_meter.mflag = M_FREE;
  default_meter.top = "-";
}
