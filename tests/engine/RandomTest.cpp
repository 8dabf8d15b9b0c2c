// The game's draws are fixed for a seed on every platform and compiler: scripted sessions and the
// browser's copy of them must print the same lines.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Random.hpp"

namespace zelvuna {
namespace {

TEST(Random, TheSameSeedDrawsTheSameNumbersEverywhere) {
  Random ints(1);
  std::vector<int> drawn;
  for (int i = 0; i < 6; ++i) drawn.push_back(ints.Range(0, 100));
  EXPECT_EQ(drawn, (std::vector<int>{13, 13, 45, 2, 35, 91}));

  Random reals(7);
  EXPECT_FLOAT_EQ(reals.Range(-1.0f, 1.0f), 0.508770704f);
  EXPECT_FLOAT_EQ(reals.Range(-1.0f, 1.0f), 0.898602486f);
}

TEST(Random, RangesKeepTheirEnds) {
  Random random(3);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = random.Range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    sawLow |= v == -2;
    sawHigh |= v == 1;
    const float f = random.Range(0.25f, 0.75f);
    ASSERT_GE(f, 0.25f);
    ASSERT_LE(f, 0.75f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  Random wide(9);
  for (int i = 0; i < 100; ++i) {
    const int v = wide.Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
  }
}

}  // namespace
}  // namespace zelvuna
