#include "playback/tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/printf.h"
#include "support/random.h"

namespace {

constexpr double DETUNE = 0.1;  // largest random detuning of a tone, Hz

// One tone being synthesised. Sample numbers count from the start of the file.
struct Tone {
  int type = AU_SINE;
  long long next = 0;  // next sample to add
  long long i1 = 0;    // end of the sounding part, start of the release
  long long i2 = 0;    // end of the release
  // envelope: two decaying components shaped by the attack, then the release decay
  double a1 = 0, a2 = 0;  // the components now
  double f1 = 0, f2 = 0;  // their decay per sample
  double f3 = 0;          // decay per sample of the release
  double att = 0;         // attack time constant
  double el = 0;          // time since the start of the sounding part
  double env = 0;         // last envelope value
  // waveform
  double period = 0;  // sawtooth and triangle: period, 1/sm, edge terms, phase
  double k = 0;
  double d = 0;
  double e = 0;
  double ph = 0;
  double s = 0, c = 1;  // sine: a unit vector turning by the angle of one sample
  double rs = 0, rc = 1;
};

std::vector<Tone> in_progress;

// The waveform's value at the tone's phase; the phase then moves on by one sample.
double wave(Tone& t, double tau) {
  double v = 0;
  if (t.type == AU_SINE) {
    v = t.s;
    const double s = t.s * t.rc + t.c * t.rs;
    t.c = t.c * t.rc - t.s * t.rs;
    t.s = s;
    return v;
  }
  if (t.type == AU_SAWTOOTH) {
    v = std::erf(t.k * t.ph / t.period) - t.d * t.ph;
  } else {
    const double x = t.ph / t.period;
    v = t.ph < 0 ? 4 * (x + 0.25) * std::erf(2 * t.k * (x + 0.25)) - t.e
                 : t.e - 4 * (x - 0.25) * std::erf(2 * t.k * (x - 0.25));
  }
  t.ph += tau;
  if (t.ph > t.period / 2) t.ph -= t.period;
  return v;
}

// Adds the tone into the buffer as far as the window reaches; true when it is complete.
bool render(Tone& t, SBUF& sb) {
  const long long end = std::min(t.i2, sb.first + sb.n);
  float* out = sb.data.data();
  const long long base = sb.first;
  const double tau = sb.tau;
  double env = t.env, a1 = t.a1, a2 = t.a2, el = t.el;
  long long i = t.next;
  for (const long long sounding = std::min(end, t.i1); i < sounding; ++i) {
    env = (a1 + a2) * el / (el + t.att);
    a1 *= t.f1;
    a2 *= t.f2;
    el += tau;
    out[i - base] += static_cast<float>(env * wave(t, tau));
  }
  for (; i < end; ++i) {
    env *= t.f3;
    out[i - base] += static_cast<float>(env * wave(t, tau));
  }
  t.env = env;
  t.a1 = a1;
  t.a2 = a2;
  t.el = el;
  t.next = i;
  return t.next >= t.i2;
}

// The sample numbers of a tone, held within what can still be written: a tone that would start
// before the window is reported and starts at the window.
void place(Tone& t, double t0, double tn, double tx, const SBUF& sb) {
  long long i0 = au_sample_at(t0);
  t.i1 = au_sample_at(tn);
  t.i2 = au_sample_at(tx);
  if (i0 < sb.first)
    putfmt(stderr, "+++sample outside buffer: t=%.3f %.3f %.3f  i=%lld %lld %lld\n", t0, tn, tx,
           i0 - sb.first, t.i1 - sb.first, t.i2 - sb.first);
  i0 = std::max(i0, sb.first);
  t.i1 = std::max(t.i1, i0);
  t.i2 = std::max(t.i2, t.i1);
  t.next = i0;
}

void add_tone(int type, double t0, double tn, double tx, double freq, const AU_QUALITY& q,
              double amp, SBUF& sb) {
  Tone t;
  t.type = type;
  place(t, t0, tn, tx, sb);
  const double tau = sb.tau;
  t.att = au_getpar(q.att, q.freq, freq);
  t.a1 = au_getpar(q.amp1, q.freq, freq) * amp;
  t.a2 = au_getpar(q.amp2, q.freq, freq) * amp;
  t.f1 = std::exp(-tau / au_getpar(q.dec1, q.freq, freq));
  t.f2 = std::exp(-tau / au_getpar(q.dec2, q.freq, freq));
  t.f3 = std::exp(-tau / au_getpar(q.dec3, q.freq, freq));
  const double sm = au_getpar(q.sm, q.freq, freq);
  freq += ranf(-DETUNE, DETUNE);
  if (type == AU_SINE) {
    const double angle = 2 * std::numbers::pi * freq * tau;
    t.rs = std::sin(angle);
    t.rc = std::cos(angle);
  } else {
    t.period = 1 / freq;
    t.k = 1 / sm;
    t.d = 2 * std::erf(t.k / 2) / t.period;
    t.e = std::erf(t.k / 2);
  }
  if (!render(t, sb)) in_progress.push_back(t);
}

}  // namespace

void au_add_sample(double t0, double tn, double tx, double freq, const AU_QUALITY& q, double amp,
                   SBUF& sb) {
  add_tone(AU_SINE, t0, tn, tx, freq, q, amp, sb);
}

void au_add_ssample(double t0, double tn, double tx, double freq, const AU_QUALITY& q, double amp,
                    SBUF& sb) {
  add_tone(AU_SAWTOOTH, t0, tn, tx, freq, q, amp, sb);
}

void au_add_tsample(double t0, double tn, double tx, double freq, const AU_QUALITY& q, double amp,
                    SBUF& sb) {
  add_tone(AU_TRIANGLE, t0, tn, tx, freq, q, amp, sb);
}

void au_resume_tones(SBUF& sb) {
  std::erase_if(in_progress, [&sb](Tone& t) { return render(t, sb); });
}

void au_clear_tones() { in_progress.clear(); }

int au_tones_in_progress() { return static_cast<int>(in_progress.size()); }
