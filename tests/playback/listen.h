// tests/playback/listen.h
/// Listening to the samples of an audio file (as sox decodes them): loudness and frequency of a
/// stretch, with times counted from the start of the music, half a second into the file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace listen {

/// Sample indices of a stretch of music.
inline std::pair<size_t, size_t> range(const std::vector<double>& s, double start, double len) {
  const auto at = [&s](double t) {
    return std::min(s.size(), static_cast<size_t>(std::max(0.0, (t + 0.5) * 8000)));
  };
  return {at(start), at(start + len)};
}

/// RMS amplitude between start and start + len seconds of music.
inline double rms(const std::vector<double>& s, double start, double len) {
  const auto [a, b] = range(s, start, len);
  double sum = 0;
  for (size_t i = a; i < b; i++) sum += s[i] * s[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

/// Frequency between start and start + len seconds of music, from the upward zero crossings.
inline double frequency(const std::vector<double>& s, double start, double len) {
  const auto [a, b] = range(s, start, len);
  int up = 0;
  for (size_t i = a + 1; i < b; i++) up += s[i - 1] < 0 && s[i] >= 0;
  return b > a ? up * 8000.0 / static_cast<double>(b - a) : 0;
}

}  // namespace listen
