// Fitting a text into its box, with a measure that stands in for a font: every letter is `size`
// wide and lines wrap at a box 100 wide, each line `size` high.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/TextFit.hpp"

namespace zelvuna {
namespace {

float Letters(const std::string& s) {
  float n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

float Measure(const std::string& s, float size) {
  float perLine = std::floor(100 / size);
  return std::ceil(Letters(s) / perLine) * size;
}

TEST(TextFit, ATextThatFitsKeepsItsSize) {
  FittedText f = FitText("kısa", 10, 5, 40, Measure);
  EXPECT_EQ(f.size, 10);
  EXPECT_EQ(f.text, "kısa");
}

TEST(TextFit, ATooTallTextShrinksUntilItFits) {
  std::string s(30, 'a');  // three lines at 10: 30 high
  FittedText f = FitText(s, 10, 5, 20, Measure);
  EXPECT_LT(f.size, 10);
  EXPECT_GE(f.size, 5);
  EXPECT_LE(Measure(f.text, f.size), 20);
  EXPECT_EQ(f.text, s);
}

TEST(TextFit, AtTheFloorTheTextIsCutAtAWordWithAnEllipsis) {
  std::string s;
  for (int i = 0; i < 40; ++i) s += "kelime ";
  FittedText f = FitText(s, 10, 5, 20, Measure);
  EXPECT_EQ(f.size, 5);
  EXPECT_LE(Measure(f.text, f.size), 20);
  ASSERT_GE(f.text.size(), 3u);
  EXPECT_EQ(f.text.substr(f.text.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(f.text.substr(f.text.size() - 9, 6), "kelime") << f.text;
  EXPECT_GT(Letters(f.text), 30) << "as much as fits is kept";
}

TEST(TextFit, LettersAreNeverSplitAndNothingFitsAsAnEllipsis) {
  std::string s(200, 'x');
  s += "ĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞ";
  FittedText f = FitText("ĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞ", 10, 10, 10, Measure);
  EXPECT_EQ(f.text, "ĞĞĞĞĞĞĞĞĞ\xE2\x80\xA6");
  EXPECT_EQ(FitText(s, 10, 10, 5, Measure).text, "\xE2\x80\xA6");
}

}  // namespace
}  // namespace zelvuna
