/*
 * Checks how a running card number is turned into a fact, a picture and a brick layout, and how
 * many hits the bricks of a layout take. Facts and pictures wrap after the last card, while
 * layouts repeat only their last thirty. The brick tests derive hits and totals from PerdeGucu and
 * PerdeBirim. The last tests run the catalogue check on the compiled data and then on copies with
 * one rule broken.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ContentCheckCards.hpp"
#include "data/Kart.hpp"
#include "data/KartVeri.hpp"

namespace zelvuna {
namespace {

// The number of the last card, not the count: cards run from 0 to 311, so numbers wrap by 312.
constexpr int kToplam = 311;  // the scene's iToplamKartSay

class KartTest : public ::testing::Test {
 protected:
  Kart kart;
};

// Each card has two neighbouring entries, Turkish then English, so the entry is 2 * card +
// language. Card 101 in English is 2 * 101 + 1 = 203; card 313 wraps to 1 and gives 3.
TEST_F(KartTest, FactOfACardAlternatesLanguagesAndWrapsAfterTheLastCard) {
  struct Case {
    int n, d, iToplamKartSay;
    size_t entry;
  };
  const std::vector<Case> cases = {
      {0, 1, kToplam, 1},     {5, 0, kToplam, 10},    {100, 0, kToplam, 200}, {101, 1, kToplam, 203},
      {310, 1, kToplam, 621}, {311, 0, kToplam, 622}, {311, 1, kToplam, 623}, {312, 0, kToplam, 0},
      {313, 1, kToplam, 3},   {624, 1, kToplam, 1},   {7, 9, kToplam, 14},  // an unknown language reads as Turkish
      {-1, 1, kToplam, 1},                                                  // a corrupt (negative) counter shows card 0
      {20, 1, 9, 1},          // a smaller scene total wraps earlier: 20 mod 10 = 0
      {350, 0, 400, 2 * 38},  // a scene total past the catalogue is held to 311: 350 mod 312
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("card " + std::to_string(c.n) + " language " + std::to_string(c.d));
    // Compares addresses, not texts: the function must return a reference into kart itself, and
    // equal texts could not hide a wrong index.
    EXPECT_EQ(&KartAciklama(kart, c.n, c.d, c.iToplamKartSay), &kart.aciklama[c.entry]);
  }
  // The last card holds a marker for each language instead of a fact, in entries 622 and 623.
  EXPECT_EQ(KartAciklama(kart, 311, 0, kToplam), "--->>>TÜRKÇE<<<---");
  EXPECT_EQ(KartAciklama(kart, 311, 1, kToplam), "--->>>İNGİLİZCE<<<---");
}

TEST_F(KartTest, PictureOfACardWrapsAtTheSceneTotal) {
  EXPECT_EQ(KartResimNo(0, kToplam), 0);
  EXPECT_EQ(KartResimNo(311, kToplam), 311);
  EXPECT_EQ(KartResimNo(312, kToplam), 0);
  EXPECT_EQ(KartResimNo(313, kToplam), 1);
  EXPECT_EQ(KartResimNo(-40, kToplam), 0);
  EXPECT_EQ(KartResimNo(5, -3), 0);  // a broken scene total still addresses an existing card
}

// From card 100 on, the layout is 100 + (card - 100) mod 30: card 131 gives 101, and 160 is back
// at 100. A negative card gets layout 0.
TEST_F(KartTest, CardsPastOneHundredCycleThroughTheLastThirtyLayouts) {
  const std::vector<std::pair<int, int>> cases = {{0, 0},     {99, 99},   {100, 100}, {101, 101}, {129, 129},
                                                  {130, 100}, {131, 101}, {159, 129}, {160, 100}, {-2, 0}};
  for (auto [card, layout] : cases) {
    EXPECT_EQ(KartPerdeNo(card), layout) << "card " << card;
    EXPECT_EQ(&KartPerde(kart, card), &kart.perdeNo[static_cast<size_t>(layout)]) << "card " << card;
  }
}

// Hits a brick of value v until it is gone; returns the hit points left after each hit.
std::vector<float> HitUntilBroken(int32_t v) {
  std::vector<float> left;
  // The values here are multiples of 0.5, which a float holds exactly, so the last hit lands on 0
  // and not on a small remainder.
  for (float hp = PerdeGucu(v); hp > 0.0f;) {
    hp -= PerdeBirim(v);
    left.push_back(hp);
  }
  return left;
}

// Value 3 starts at 1.5 and loses 0.5 per hit: 1.0, 0.5, 0. A higher value means more strength and
// more hits, but value 1 falls in a single hit.
TEST(PerdeGucu, EachValueNeedsThatManyHits) {
  EXPECT_EQ(HitUntilBroken(1), (std::vector<float>{0.0f}));
  EXPECT_EQ(HitUntilBroken(2), (std::vector<float>{0.5f, 0.0f}));
  EXPECT_EQ(HitUntilBroken(3), (std::vector<float>{1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(HitUntilBroken(4), (std::vector<float>{1.5f, 1.0f, 0.5f, 0.0f}));
}

TEST_F(KartTest, TheFirstLayoutsAndTheStrongestAreAsTheGameDefinesThem) {
  // Builds 45 bricks of value 1 and lays tail over them from position at. at plus the length of
  // tail must not pass 45; the first use, 35 + 10, just reaches it.
  auto ones = [](std::vector<int32_t> tail, size_t at) {
    std::vector<int32_t> v(45, 1);
    std::copy(tail.begin(), tail.end(), v.begin() + static_cast<long>(at));
    return v;
  };
  auto layout = [&](int n) {
    return std::vector<int32_t>(kart.perdeNo[static_cast<size_t>(n)].begin(),
                                kart.perdeNo[static_cast<size_t>(n)].end());
  };
  EXPECT_EQ(layout(0), std::vector<int32_t>(45, 1));
  EXPECT_EQ(layout(1), std::vector<int32_t>(45, 1));
  EXPECT_EQ(layout(2), ones({4, 4, 1, 1, 1, 4, 4, 4, 1, 1}, 35));
  EXPECT_EQ(layout(3), ones({3, 1, 1, 1, 1, 3, 3, 1, 1, 1, 1, 3}, 19));
  EXPECT_EQ(layout(4), ones(std::vector<int32_t>(15, 4), 19));
  EXPECT_EQ(layout(100), std::vector<int32_t>(45, 4));

  // A total is the sum of the starting strengths plus 1. Layout 2 has forty bricks of strength 1
  // and five of strength 2: 40 + 10 + 1 = 51. Layout 100 gives 45 * 2 + 1 = 91.
  const std::vector<std::pair<int, float>> totals = {{0, 46.0f}, {2, 51.0f}, {3, 48.0f}, {4, 61.0f}, {100, 91.0f}};
  for (auto [n, total] : totals) EXPECT_EQ(PerdeToplam(kart.perdeNo[static_cast<size_t>(n)]), total) << "layout " << n;
}

TEST_F(KartTest, LayoutZeroNeedsFortySixHits) {
  // Counts hits, not strength. The two agree for layout 0 because a brick of value 1 has strength
  // 1 and takes one hit; a brick of value 4 has strength 2 but takes four.
  int hits = 0;
  for (int32_t v : kart.perdeNo[0]) hits += static_cast<int>(HitUntilBroken(v).size());
  hits += 1;  // the final square
  EXPECT_EQ(hits, 46);
}

TEST(ContentCheckCards, TheCompiledCatalogueIsFine) {
  std::ostringstream out;
  EXPECT_TRUE(CheckCardContent(out)) << out.str();
  EXPECT_NE(out.str().find("card content: OK"), std::string::npos);
}

TEST(ContentCheckCards, EachBrokenRuleIsReportedWithWhereItIs) {
  struct Case {
    const char* name;
    // Damages the facts, the layouts or the topic list. The lambdas capture nothing, so they
    // convert to this plain function pointer.
    void (*breakIt)(Kart&, std::vector<const char*>&);
    const char* expected;
  };
  // An entry index halves to its card: entry 41 is card 20 in English and entry 66 is card 33 in
  // Turkish.
  const std::vector<Case> cases = {
      {"repeated fact", [](Kart& k, auto&) { k.aciklama[20] = k.aciklama[8]; },
       "cards/card 10 (tr): same text as card 4 (tr)"},
      {"empty fact", [](Kart& k, auto&) { k.aciklama[41].clear(); }, "cards/card 20 (en): empty text"},
      {"no full stop", [](Kart& k, auto&) { k.aciklama[66].pop_back(); },
       "cards/card 33 (tr): a fact ends with a full stop"},
      {"marker missing", [](Kart& k, auto&) { k.aciklama[623] = "son"; },
       "cards/card 311 (en): the last card must hold the marker"},
      {"neighbours share a topic", [](Kart&, auto& konu) { konu[8] = konu[7]; },
       "cards/card 8: same topic as the card before it"},
      {"falling totals", [](Kart& k, auto&) { k.perdeNo[60] = k.perdeNo[10]; }, "cards/layout 60: total"},
      {"a layout too few", [](Kart& k, auto&) { k.perdeNo.pop_back(); }, "129 layouts, 130 expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new catalogue and topic list for each case, so one fault does not carry over into the
    // next.
    Kart kart;
    std::vector<const char*> konular(std::begin(kKartKonu), std::end(kKartKonu));
    c.breakIt(kart, konular);
    std::ostringstream out;
    EXPECT_GE(CheckCardCatalogue(kart, konular, out), 1u);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace zelvuna
