/*
 * Checks the bookkeeping that decides which parts of the screen to repaint, on plain boxes with no
 * renderer. One test feeds box lists to MergeBoxes and checks the result pixel by pixel. The
 * others pass successive frames to one DirtyRegion and look at the boxes it returns, so the order
 * of the calls matters: an answer depends on the frames given before it. Boxes are half-open, so
 * x1 and y1 lie just outside.
 */
#include <gtest/gtest.h>

#include "platform/sdl/DirtyRegion.hpp"

namespace zelvuna {
namespace {

// True only if a single rectangle holds the whole pixel, taken as the 1x1 box from x,y to x+1,y+1.
bool Covered(const std::vector<PixelBox>& rects, int x, int y) {
  for (const PixelBox& r : rects)
    if (r.Contains({x, y, x + 1, y + 1})) return true;
  return false;
}

TEST(MergeBoxes, HoldsEveryPixelInFewRectanglesThatDoNotOverlap) {
  struct Case {
    const char* what;
    std::vector<PixelBox> in;
    size_t maxRects;
    size_t expected;
  };
  std::vector<PixelBox> scattered;
  for (int i = 0; i < 40; ++i)
    scattered.push_back({(i * 97) % 900, (i * 211) % 2000, (i * 97) % 900 + 20, (i * 211) % 2000 + 20});
  // The near pair leaves a gap of 4 pixels, from 100 to 104. In the chain, 90..210 overlaps both
  // 0..100 and 200..300, so one box 0..300 must remain. The empty box has x0 equal to x1.
  const Case cases[] = {
      {"far apart stay apart", {{0, 0, 10, 10}, {500, 500, 510, 510}}, 12, 2},
      {"overlapping merge", {{0, 0, 100, 100}, {50, 50, 150, 150}}, 12, 1},
      {"near ones merge", {{0, 0, 100, 100}, {104, 0, 200, 100}}, 12, 1},
      {"a merge that reaches a third takes it too", {{0, 0, 100, 10}, {200, 0, 300, 10}, {90, 0, 210, 10}}, 12, 1},
      {"empty ones are dropped", {{5, 5, 5, 50}, {0, 0, 10, 10}}, 12, 1},
      {"many are capped", scattered, 8, 8},
  };
  for (const Case& c : cases) {
    std::vector<PixelBox> out = MergeBoxes(c.in, c.maxRects);
    EXPECT_EQ(out.size(), c.expected) << c.what;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j) EXPECT_FALSE(out[i].Overlaps(out[j])) << c.what;
    // Merging may add pixels but must not lose one; an empty input box has none to look for.
    for (const PixelBox& b : c.in)
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ASSERT_TRUE(Covered(out, x, y)) << c.what << " " << x << "," << y;
  }
}

// GoogleTest builds a new fixture for each test, so the region starts with no earlier frame.
struct Region : ::testing::Test {
  DirtyRegion region;
  std::vector<PixelBox> Frame(std::vector<DirtyRegion::Element> elements, int w = 1000, int h = 2000) {
    return region.Update(elements, w, h);
  }
  // The id becomes a distinct address that serves only as an identity; no object lives there.
  static DirtyRegion::Element E(int id, PixelBox box, uint64_t fingerprint = 1) {
    return {reinterpret_cast<const void*>(static_cast<uintptr_t>(id) * 16), 0, box, fingerprint};
  }
  static std::vector<PixelBox> Whole(int w = 1000, int h = 2000) { return {{0, 0, w, h}}; }
};

TEST_F(Region, TheFirstFrameAndANewScreenSizeRepaintAllAndAnUnchangedFrameNothing) {
  std::vector<DirtyRegion::Element> scene = {E(1, {0, 0, 100, 100}), E(2, {300, 300, 400, 400})};
  EXPECT_EQ(Frame(scene), Whole());
  EXPECT_TRUE(Frame(scene).empty());
  EXPECT_EQ(Frame(scene, 1000, 1900), Whole(1000, 1900));
  EXPECT_TRUE(Frame(scene, 1000, 1900).empty());
  region.Invalidate();
  EXPECT_EQ(Frame(scene, 1000, 1900), Whole(1000, 1900));
}

TEST_F(Region, ChangesRepaintTheOldAndTheNewPlace) {
  Frame({E(1, {0, 0, 100, 100}), E(2, {500, 500, 600, 600}), E(3, {800, 1800, 900, 1900})});
  // Moved, changed in place, gone.
  std::vector<PixelBox> dirty = Frame({E(1, {0, 1000, 100, 1100}), E(2, {500, 500, 600, 600}, 7)});
  for (PixelBox want : {PixelBox{0, 0, 100, 100}, PixelBox{0, 1000, 100, 1100}, PixelBox{500, 500, 600, 600},
                        PixelBox{800, 1800, 900, 1900}})
    EXPECT_TRUE(Covered(dirty, want.x0, want.y0) && Covered(dirty, want.x1 - 1, want.y1 - 1))
        << want.x0 << "," << want.y0;
  // This pixel is in none of the old or new boxes, so repainting the whole screen would fail here.
  EXPECT_FALSE(Covered(dirty, 300, 300));
  // Appeared; and partly off the screen, which counts only where it shows.
  dirty = Frame({E(1, {0, 1000, 100, 1100}), E(2, {500, 500, 600, 600}, 7), E(4, {950, -50, 1100, 50})});
  // Elements 1 and 2 are as in the last frame and add nothing; 950..1100 by -50..50 is cut to the
  // 1000-wide screen.
  EXPECT_EQ(dirty, std::vector<PixelBox>({{950, 0, 1000, 50}}));
}

TEST_F(Region, TwoElementsTradingPlacesInTheDrawingOrderRepaint) {
  Frame({E(1, {0, 0, 100, 100}), E(2, {50, 50, 150, 150}), E(3, {700, 700, 800, 800})});
  // Boxes and fingerprints are the same as before; only the order differs, and it shows where 1
  // and 2 overlap, at 50..100.
  std::vector<PixelBox> dirty = Frame({E(2, {50, 50, 150, 150}), E(1, {0, 0, 100, 100}), E(3, {700, 700, 800, 800})});
  EXPECT_TRUE(Covered(dirty, 60, 60));
  EXPECT_FALSE(Covered(dirty, 750, 750));
}

TEST_F(Region, WhatChangedUnderAnOverlaySinceTheFrameBeforeIsKnownOnlyWhenThatFrameIs) {
  const DirtyRegion::Element shade = E(9, {0, 0, 1000, 2000});
  Frame({E(1, {0, 0, 100, 100}), E(2, {500, 500, 600, 600}), E(3, {800, 800, 900, 900})});
  EXPECT_FALSE(region.ChangedFromPrior({E(1, {0, 0, 100, 100})}));  // the frame before the first: none
  // The overlay appears over 1 (unchanged), 2 (moved) and 3, which now lies over it (so not under).
  Frame({E(1, {0, 0, 100, 100}), E(2, {500, 700, 600, 800}), shade, E(3, {800, 800, 900, 900})});
  // The comparison is with the frame before the latest one, so 2 counts at both its old and new
  // place.
  auto under = region.ChangedFromPrior({E(1, {0, 0, 100, 100}), E(2, {500, 700, 600, 800})});
  ASSERT_TRUE(under);
  EXPECT_FALSE(Covered(*under, 50, 50));
  EXPECT_TRUE(Covered(*under, 550, 550) && Covered(*under, 550, 750));
  EXPECT_TRUE(Covered(*under, 850, 850));  // drawn last frame, no longer under the overlay
  region.Invalidate();
  Frame({E(1, {0, 0, 100, 100})});
  EXPECT_FALSE(region.ChangedFromPrior({E(1, {0, 0, 100, 100})}));  // the target held another picture
}

TEST_F(Region, MostOfTheScreenChangingRepaintsAllOfIt) {
  // The box covers 1.3 of 2 million pixels, 65%, yet the answer is the full screen, not the box.
  Frame({E(1, {0, 0, 1000, 1300})});
  EXPECT_EQ(Frame({E(1, {0, 0, 1000, 1300}, 2)}), Whole());
}

}  // namespace
}  // namespace zelvuna
