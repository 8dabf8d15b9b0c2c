#pragma once
// The game's random numbers: deterministic for a given seed, so headless runs repeat exactly.

#include <cmath>
#include <cstdint>
#include <random>

namespace zelvuna {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Uniform integer in [lo, hi); lo when the range is empty.
  int Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(gen_);
  }
  // Uniform real in [lo, hi].
  float Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(gen_);
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace zelvuna
