/*
 * Draws from the secure generator and checks that each value stays under its bound, and that hex
 * strings have the right length and alphabet.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/SecureRandom.hpp"

namespace zelvuna {
namespace {

TEST(SecureRandom, UniformStaysBelowItsBoundAndCoversIt) {
  EXPECT_EQ(SecureUniform(0), 0u);
  EXPECT_EQ(SecureUniform(1), 0u);
  // 2000 draws over 7 values: a fair source would miss one of them with a chance far below one in
  // a billion, so a gap means bias.
  std::set<uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    uint32_t v = SecureUniform(7);
    ASSERT_LT(v, 7u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
}

TEST(SecureRandom, HexHasTwoLowerCaseDigitsPerByteAndDiffers) {
  EXPECT_EQ(SecureHex(0), "");
  std::string a = SecureHex(32);
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, SecureHex(32));
}

}  // namespace
}  // namespace zelvuna
