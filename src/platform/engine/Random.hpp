#pragma once
// The game's random numbers: deterministic for a given seed, so headless runs repeat exactly, and the
// same on every platform. The standard library's distributions are left to each library's choice of
// algorithm, so two libraries draw different numbers from the same engine; the draws here are our own.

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
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(Below(span)));
  }
  // Uniform real in [lo, hi], both ends included.
  float Range(float lo, float hi) {
    if (hi <= lo) return lo;
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    constexpr double kSteps = static_cast<double>((uint64_t{1} << 24) - 1);
    const double unit = static_cast<double>(gen_() >> 40) / kSteps;
    const double value = static_cast<double>(lo) + (static_cast<double>(hi) - lo) * unit;
    return value > hi ? hi : static_cast<float>(value);
  }

 private:
  // Uniform in [0, span) for 0 < span <= 2^32, without bias: the multiply-and-shift method with
  // rejection of the few draws that would favour some results.
  uint64_t Below(uint64_t span) {
    const uint64_t threshold = (uint64_t{1} << 32) % span;
    for (;;) {
      const uint64_t draw = gen_() >> 32;
      const uint64_t product = draw * span;
      if ((product & 0xffffffffu) >= threshold) return product >> 32;
    }
  }

  std::mt19937_64 gen_;
};

}  // namespace zelvuna
