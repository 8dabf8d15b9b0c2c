// The game's area in windows of every shape: phones use the whole window, anything wider or taller
// than the layout is made for gets the nearest shape, centred.

#include <gtest/gtest.h>

#include "platform/engine/GameArea.hpp"

namespace zelvuna {
namespace {

TEST(GameArea, PhonesUseTheWholeWindowAndOtherShapesGetTheNearestCentred) {
  struct Case {
    int w, h;
    PixelArea area;
  };
  const Case cases[] = {
      {1080, 2220, {0, 0, 1080, 2220}},    // the reference phone
      {390, 844, {0, 0, 390, 844}},        // a tall phone (2.16)
      {1440, 2960, {0, 0, 1440, 2960}},    // the reference canvas
      {720, 1280, {0, 0, 720, 1280}},      // exactly the shortest shape (16:9)
      {1000, 2300, {0, 0, 1000, 2300}},    // exactly the tallest
      {1280, 720, {437, 0, 405, 720}},     // landscape: full height, centred across
      {1536, 2048, {192, 0, 1152, 2048}},  // a tablet in portrait
      {400, 1200, {0, 140, 400, 920}},     // narrower than any phone: full width, centred down
      {1, 1, {0, 0, 1, 1}},                // never empty for a window that is not
      {0, 500, {}},
      {500, -3, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GameArea(c.w, c.h), c.area) << c.w << " x " << c.h;
}

}  // namespace
}  // namespace zelvuna
