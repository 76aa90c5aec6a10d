// src/playback/timbres.h
/// The six timbres a voice can be played with: waveform and envelope, each envelope parameter
/// given for a low, a middle and a high note and interpolated by frequency.
#pragma once

#include <string>

/// A parameter at the three reference frequencies of a timbre.
struct TRIPLE {
  float low = 0;
  float mid = 0;
  float hi = 0;
};

/// Waveform codes (AU_QUALITY.type).
constexpr int AU_SINE = 1;
constexpr int AU_TRIANGLE = 2;
constexpr int AU_SAWTOOTH = 3;

/// One timbre.
struct AU_QUALITY {
  TRIPLE att;          ///< attack time constant, seconds
  TRIPLE dec1;         ///< decay time of the first envelope component, seconds
  TRIPLE amp1;         ///< initial amplitude of the first component
  TRIPLE dec2;         ///< decay time of the second component, seconds
  TRIPLE amp2;         ///< initial amplitude of the second component
  TRIPLE dec3;         ///< decay time after the note ends (release), seconds
  TRIPLE freq;         ///< the three reference frequencies, Hz
  TRIPLE sm;           ///< smoothness of the triangle or sawtooth corners (not used by the sine)
  int type = AU_SINE;  ///< waveform: AU_SINE, AU_TRIANGLE or AU_SAWTOOTH
  int num = 0;         ///< the digit that selected the timbre
  std::string name;    ///< short name ("P1", "Acc", ...)
};

/// A triple (low, mid, hi); a value of 1000 or more stands for the component before it (0 for
/// low): au_sp(1, 2000, 3) is (1, 1, 3).
TRIPLE au_sp(float a, float b, float c);
/// The value of parameter p at frequency freq, with f the reference frequencies: p.low below
/// f.low, p.hi above f.hi, linear in between.
double au_getpar(const TRIPLE& p, const TRIPLE& f, double freq);
/// The timbre of digit select (1 to 6); any other value stops the program with
/// "Undefined audio quality: " and the number.
AU_QUALITY au_set_quality(int select);
/// Writes a description of timbre q (waveform and envelope) to standard error.
void au_print_quality(const AU_QUALITY& q);
/// t as text into str, which it returns: one number when the three agree, else three.
std::string& prtr(const TRIPLE& t, std::string& str);
