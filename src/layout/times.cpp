#include "layout/times.h"

#include <cstdint>

#include "parse/meter.h"
#include "parse/symbols.h"
#include "support/strings.h"

namespace {

constexpr float TIME_EPS = 0.001f;  // times closer than this are the same moment

// Length of a measure of m1/m2 in length units; a denominator below 1 counts as 1.
float measure_length(int m1, int m2) {
  const std::int64_t len = static_cast<std::int64_t>(m1) * WHOLE / (m2 < 1 ? 1 : m2);
  return static_cast<float>(len);
}

// The number of the ending that starts at a bar, 0 for none: a label ("1", "1-2", "2.")
// counts by the number it starts with.
int ending_number(const SYMBOL& bar) {
  if (bar.v != ENDING_TEXT) return bar.v;
  size_t i = 0;
  const int n = read_digits(bar.vtxt, i, 99);
  return n > 0 ? n : 0;
}

// The q of a tuplet p:q written without it.
int default_tuplet_q(int p, int m1) {
  switch (p) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 3;
    case 6: return 2;
    case 8: return 3;
    default: return m1 % 3 == 0 ? 3 : 2;
  }
}

}  // namespace

int set_sym_times(int n1, int n2, std::vector<SYMBOL>& symb, const METERSTR& meter0) {
  int m1 = meter0.meter1, m2 = meter0.meter2;
  float t = 0;
  float factor = 1;    // tuplet factor q/p
  int plet_left = 0;   // notes left in the tuplet
  int b = barinit;     // bar number reached
  int last_bar = -1;   // last numbered bar
  int first_ending_bar = -1;  // bar number saved at a first ending, -1 before any
  for (int i = n1; i < n2; i++) {
    SYMBOL& s = symb[i];
    s.time = t;
    if (s.type == BAR) {
      const float w = measure_length(m1, m2);
      s.t = 0;
      int last = i;  // a run of bars at one moment counts once: its last bar takes the number
      if (last_bar < 0) {
        b = t + TIME_EPS > w ? barinit + 1 : barinit;
        s.t = b;
        last_bar = i;
      } else if (t - symb[last_bar].time >= w - TIME_EPS) {
        b++;
        while (last + 1 < n2 && symb[last + 1].type == BAR) {
          symb[++last].time = t;
          symb[last].t = 0;
        }
        symb[last].t = b;
        last_bar = last;
      }
      // A second or later ending repeats the measures numbered from the first ending on.
      for (int k = i; k <= last; k++) {
        const int ending = ending_number(symb[k]);
        if (ending > 1) {
          if (first_ending_bar >= 0) b = first_ending_bar;
          symb[k].t = 0;
        } else if (ending == 1) {
          first_ending_bar = b;
        }
      }
      i = last;
    } else if (s.type == NOTE || s.type == REST) {
      if (s.p_plet) {
        const int q = s.q_plet ? s.q_plet : default_tuplet_q(s.p_plet, m1);
        factor = static_cast<float>(q) / static_cast<float>(s.p_plet);
        plet_left = s.r_plet;
      }
      t += static_cast<float>(s.len) * factor;
      if (plet_left > 0) plet_left--;
      if (plet_left == 0) factor = 1;
    } else if (s.type == TIMESIG) {
      m1 = s.u;
      m2 = s.v;
    }
  }
  return b;
}
