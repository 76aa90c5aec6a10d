/*
 * Keeps a fixed table of timbres and hands out copies of its rows by digit. au_set_quality checks
 * the digit, copies the row and adds the reference frequencies that all timbres share; tone
 * synthesis then passes those triples to au_getpar to get one value for the pitch being played.
 * The table rows are written with au_sp, so the stored triples hold no placeholders. The printing
 * functions turn the same triples into text for standard error.
 */
#include "playback/timbres.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/diag.h"
#include "support/printf.h"

namespace {

constexpr float SAME = 1000;  // a triple component from here on repeats the one before it

// Every timbre is tuned at the C an octave below middle C, middle C and the C above.
TRIPLE reference_frequencies() { return au_sp(130.8f, 261.6f, 523.2f); }

// The rows below fill these fields by position, and the seven triples share one type, so a swapped
// pair would still compile.
struct TimbreRow {
  const char* name;
  int type;
  TRIPLE att, dec1, amp1, dec2, amp2, dec3, sm;
};

// The timbre table, digits 1 to 6.
const TimbreRow& timbre_row(int select) {
  // Built once, on the first call. A triangle or sawtooth row needs sm above 0, because synthesis
  // divides by it; the sine never uses its 0.
  static const TimbreRow rows[6] = {
      {"P1", AU_SINE, au_sp(0.005f, 0.003f, 0.001f), au_sp(0.8f, 0.6f, 0.4f),
       au_sp(0.3f, SAME, SAME), au_sp(0.04f, 0.02f, 0.01f), au_sp(0.5f, 0.3f, SAME),
       au_sp(0.1f, 0.08f, 0.04f), au_sp(0, SAME, SAME)},
      {"Acc", AU_TRIANGLE, au_sp(0.01f, SAME, SAME), au_sp(1.0f, SAME, SAME),
       au_sp(0.5f, SAME, SAME), au_sp(0.3f, SAME, SAME), au_sp(0.1f, SAME, SAME),
       au_sp(0.02f, SAME, SAME), au_sp(0.1f, 0.15f, 0.2f)},
      {"Fl", AU_TRIANGLE, au_sp(0.02f, SAME, SAME), au_sp(2.2f, SAME, SAME),
       au_sp(0.5f, SAME, SAME), au_sp(0.3f, SAME, SAME), au_sp(0.005f, SAME, SAME),
       au_sp(0.02f, SAME, SAME), au_sp(0.1f, 0.2f, 0.25f)},
      {"Cem", AU_SAWTOOTH, au_sp(0.002f, SAME, SAME), au_sp(0.6f, 0.5f, SAME),
       au_sp(0.3f, SAME, SAME), au_sp(0.02f, 0.01f, SAME), au_sp(0.4f, SAME, SAME),
       au_sp(0.1f, SAME, SAME), au_sp(0.03f, 0.035f, 0.08f)},
      {"Org", AU_TRIANGLE, au_sp(0.005f, SAME, SAME), au_sp(3.0f, SAME, SAME),
       au_sp(0.5f, SAME, SAME), au_sp(0.02f, SAME, SAME), au_sp(0.2f, SAME, SAME),
       au_sp(0.1f, SAME, SAME), au_sp(0.15f, 0.25f, SAME)},
      {"Git", AU_TRIANGLE, au_sp(0.00002f, SAME, SAME), au_sp(0.2f, 0.15f, 0.1f),
       au_sp(0.6f, SAME, SAME), au_sp(0.8f, 0.4f, 0.3f), au_sp(0.3f, SAME, SAME),
       au_sp(0.1f, SAME, SAME), au_sp(0.2f, SAME, SAME)},
  };
  // No range check here: select must already be 1 to 6.
  return rows[select - 1];
}

}  // namespace

TRIPLE au_sp(float a, float b, float c) {
  TRIPLE t;
  t.low = a >= SAME ? 0 : a;
  t.mid = b >= SAME ? t.low : b;
  // Reads the expanded mid, so (0.5, SAME, SAME) becomes 0.5 three times.
  t.hi = c >= SAME ? t.mid : c;
  return t;
}

double au_getpar(const TRIPLE& p, const TRIPLE& f, double freq) {
  if (freq <= f.low) return p.low;
  if (freq >= f.hi) return p.hi;
  if (freq <= f.mid) return p.low + (p.mid - p.low) * (freq - f.low) / (f.mid - f.low);
  // At 392.4 Hz, halfway from 261.6 to 523.2, a mid of 0.6 and a hi of 0.4 give 0.5.
  return p.mid + (p.hi - p.mid) * (freq - f.mid) / (f.hi - f.mid);
}

AU_QUALITY au_set_quality(int select) {
  // rxi exits, so the table is never indexed out of range.
  if (select < 1 || select > 6) rxi("Undefined audio quality: ", select);
  const TimbreRow& r = timbre_row(select);
  AU_QUALITY q;
  q.att = r.att;
  q.dec1 = r.dec1;
  q.amp1 = r.amp1;
  q.dec2 = r.dec2;
  q.amp2 = r.amp2;
  q.dec3 = r.dec3;
  q.freq = reference_frequencies();
  q.sm = r.sm;
  q.type = r.type;
  q.num = select;
  q.name = r.name;
  return q;
}

std::string& prtr(const TRIPLE& t, std::string& str) {
  const double dl = t.low - t.mid, dh = t.hi - t.mid;
  // Squared differences up to 1e-7 count as equal, a gap of about 0.0003.
  const bool one = dl * dl <= 1e-7 && dh * dh <= 1e-7;
  const double big =
      one ? std::fabs(t.mid) : std::max({std::fabs(t.low), std::fabs(t.mid), std::fabs(t.hi)});
  // The largest magnitude sets the decimals for all three numbers: 0.005 prints as 0.00500, 0.02
  // as 0.020 and 0.5 as 0.50.
  const char* f1 = big < 0.01 ? "%.5f" : big < 0.1 ? "%.3f" : "%.2f";
  const char* f3 = big < 0.01 ? "%.5f %.5f %.5f" : big < 0.1 ? "%.3f %.3f %.3f" : "%.2f %.2f %.2f";
  str = one ? strfmt(f1, t.mid) : strfmt(f3, t.low, t.mid, t.hi);
  return str;
}

void au_print_quality(const AU_QUALITY& q) {
  std::string a, b;
  if (q.type == AU_SINE)
    putfmt(stderr, "  sine wave\n");
  else
    putfmt(stderr, q.type == AU_TRIANGLE ? "  triangle, smooth %s\n" : "  sawtooth, smooth %s\n",
           prtr(q.sm, a).c_str());
  putfmt(stderr, "  attack:      %s\n", prtr(q.att, a).c_str());
  // Two buffers, because both texts must exist at once within the same call.
  putfmt(stderr, "  1st decay:   %s  with amplitude  %s\n", prtr(q.dec1, a).c_str(),
         prtr(q.amp1, b).c_str());
  putfmt(stderr, "  2nd decay:   %s  with amplitude  %s\n", prtr(q.dec2, a).c_str(),
         prtr(q.amp2, b).c_str());
  putfmt(stderr, "  final decay: %s\n", prtr(q.dec3, a).c_str());
}
