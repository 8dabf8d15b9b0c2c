// The web build's floating-point conversions give what the standard library's give: a float that a
// session dump writes has the same digits (the text's format may differ), and a script's seconds
// parse to the same number or fail alike.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/engine/FloatChars.hpp"

namespace zelvuna {
namespace {

float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(FloatCharsShim, EveryFloatReadsBackExactly) {
  const float samples[] = {0.0f,          -0.0f,           0.3f,     1.0f, 0.1f,   1e-7f, 123456.79f,
                           3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 2.5f, -0.02f, 1e20f};
  auto check = [](float f) {
    char shim[64], lib[64];
    auto s = FloatToChars(shim, shim + sizeof shim, f);
    auto l = std::to_chars(lib, lib + sizeof lib, f);
    ASSERT_EQ(s.ec, std::errc()) << f;
    *s.ptr = '\0';
    *l.ptr = '\0';
    EXPECT_EQ(std::strtof(shim, nullptr), f) << shim << " for " << lib;
    // The same shortest digits: a dump that reads the text back as a double writes the same number.
    EXPECT_EQ(std::strtod(shim, nullptr), std::strtod(lib, nullptr)) << shim << " for " << lib;
  };
  for (float f : samples) check(f);
  // A spread of bit patterns over the whole range (NaN and infinity left out).
  for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x00123457u) check(FromBits(bits));
}

TEST(FloatCharsShim, NumbersParseAsTheLibraryParsesThemAndTheRestFailsAlike) {
  const char* texts[] = {"0",   "1", "2.5", "86400", "0.025", ".5", "5.",   "-3",  "1e3", "1E-2", "12abc", "1e",
                         "1e+", "",  "-",   ".",     "+1",    " 1", "0x10", "abc", "inf", "nan",  "1e999"};
  for (const char* t : texts) {
    const char* end = t + std::strlen(t);
    double shim = -7, lib = -7;
    auto s = FloatFromChars(t, end, shim);
    auto l = std::from_chars(t, end, lib);
    EXPECT_EQ(s.ec == std::errc(), l.ec == std::errc()) << '"' << t << '"';
    if (l.ec == std::errc::invalid_argument) continue;
    EXPECT_EQ(s.ptr - t, l.ptr - t) << '"' << t << '"';
    if (l.ec == std::errc() && !std::isnan(lib)) {
      EXPECT_EQ(shim, lib) << '"' << t << '"';
    }
  }
}

}  // namespace
}  // namespace zelvuna
