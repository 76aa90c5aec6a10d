/*
 * Keeps one state for the whole program, which each call advances and then scales into the
 * caller's range.
 */
#include "support/random.h"

namespace {
// Linear congruential generator; 421 * 259199 + 54773 stays below 2^31.
constexpr long RANF_MUL = 421;
constexpr long RANF_ADD = 54773;
constexpr long RANF_MOD = 259200;
long ranf_state = 1;  // never reseeded
}  // namespace

float ranf(float x1, float x2) {
  // From the initial 1, the first call gives 421 + 54773 = 55194, about 0.213 of the range.
  ranf_state = (RANF_MUL * ranf_state + RANF_ADD) % RANF_MOD;
  return static_cast<float>(x1 + (static_cast<double>(x2) - x1) * ranf_state / RANF_MOD);
}
