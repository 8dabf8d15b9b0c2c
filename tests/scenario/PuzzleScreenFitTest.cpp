// The game screen at the shapes it is laid out for, from 16:9 to a tall phone: the top bar clear of
// the card, then the card's picture, the clue, the answer boxes, the tutorial's text or a booster's
// intro, the spelled word and the wheel, each wholly below the one before and all inside the game
// area; the top bar's buttons answer a tap; the card comes to rest where the shape puts it.

#include <cmath>

#include "PuzzleFixture.hpp"
#include "platform/headless/RecordingAdService.hpp"

namespace zelvuna::test {
namespace {

struct Box {
  float left, right, bottom, top;
};
Box WorldBox(const Node& n) {
  Vec3 c = n.WorldPosition(), s = n.WorldScale();
  float hw = std::fabs(n.Size().x * s.x) / 2, hh = std::fabs(n.Size().y * s.y) / 2;
  return {c.x - hw, c.x + hw, c.y - hh, c.y + hh};
}
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// 16:9, the lowest of each shorter layout (1.9, and 1.99 where the banner's row grows), 2.0, just
// under the reference, the reference and a tall phone.
const Vec2 kScreens[] = {{1080, 1920}, {1080, 2048}, {1080, 2149}, {1080, 2160},
                         {1080, 2212}, {1080, 2220}, {1170, 2532}};
constexpr size_t kReference = 5;

std::string At(Vec2 s) { return std::to_string(static_cast<int>(s.x)) + " x " + std::to_string(static_cast<int>(s.y)); }

class PuzzleScreenFit : public Puzzle {
 protected:
  const char* kBar = "panelGenel/panelOyun/goUstBar/";
  Node& N(const std::string& path) {
    Node* n = D().Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  std::vector<Node*> TopBar() {
    return {&N(std::string(kBar) + "btnGeri"),        &N(std::string(kBar) + "goKartSayac"),
            &N(std::string(kBar) + "panelSandikAc5"), &N(std::string(kBar) + "panelSandikAc5/imSandikRozet"),
            &N(std::string(kBar) + "goJetonSayac"),   &N("panelGenel/goOrtakButonlar/btnMarket")};
  }

  // With a drag held (the spelled word shows), from the top down: what lies between the top bar
  // and the wheel, whichever of the tutorial's text and the intro shows.
  void ExpectStackedAt(Vec2 screen) {
    D().Resize(screen);
    const std::string at = At(screen);
    ASSERT_TRUE(Drag(HarfleriAyir(O().sKelime)[0]));
    ASSERT_TRUE(O().goCevap->ActiveSelf()) << at;
    const float top = D().GetEngine().GetScene().Root().Size().y / 2;

    const Box frame = WorldBox(N("panelGenel/panelOyun/goKart/imKartCerceve"));
    EXPECT_LE(frame.top, top) << at << ": the card runs off the top";
    for (Node* n : TopBar()) {
      EXPECT_FALSE(Overlap(WorldBox(*n), frame)) << at << ": " << n->name << " over the card";
      EXPECT_LE(WorldBox(*n).top, top) << at << ": " << n->name;
      if (n->button) {
        EXPECT_EQ(Input::HitTest(D().GetEngine().GetScene(), n->WorldPosition().XY()), n) << at << ": " << n->name;
      }
    }

    std::vector<std::pair<std::string, Box>> stack = {
        {"the card's picture", WorldBox(N("panelGenel/panelOyun/goKart/imKart"))},
        {"the clue", WorldBox(N("panelGenel/panelOyun/goSoru/imSoruZemin"))},
    };
    Box boxes = WorldBox(*O().goHarfKelime[0]);
    const size_t letters = HarfleriAyir(O().sKelime).size();
    boxes.right = WorldBox(*O().goHarfKelime[letters - 1]).right;
    stack.emplace_back("the answer boxes", boxes);
    if (O().goOgretim->ActiveInHierarchy()) {
      stack.emplace_back("the tutorial's first line", WorldBox(*O().goOgretim));
      stack.emplace_back("its second line", WorldBox(N("panelGenel/panelOyun/goAlt/goOgretim/txOgretim2")));
    }
    if (O().goIntro->ActiveInHierarchy()) stack.emplace_back("the intro", WorldBox(*O().goIntro));
    stack.emplace_back("the spelled word", WorldBox(*O().goCevap));
    stack.emplace_back("the wheel", WorldBox(N("panelGenel/panelOyun/goAlt/goCark")));
    // The banner's row (or its backdrop, with no banner yet) lies under the wheel, never over it.
    stack.emplace_back("the banner's row", WorldBox(N("panelGenel/rtBannerZemin")));
    // The clue's panel and the boxes meet edge to edge (their pictures have a clear margin).
    for (size_t i = 0; i + 1 < stack.size(); ++i)
      EXPECT_GE(stack[i].second.bottom + 8, stack[i + 1].second.top)
          << at << ": " << stack[i + 1].first << " runs into " << stack[i].first;
    EXPECT_GE(stack[stack.size() - 2].second.bottom, -top) << at << ": the wheel runs off the bottom";
    EXPECT_GE(boxes.left, -720) << at;
    EXPECT_LE(boxes.right, 720) << at;
    D().Release();
    D().Frames(2);
  }
};

TEST_F(PuzzleScreenFit, ANewPlayersFirstQuestionFitsEveryShape) {
  options.screen = kScreens[0];
  StartPlaying();
  ASSERT_TRUE(O().goOgretim->ActiveInHierarchy());
  for (Vec2 s : kScreens) ExpectStackedAt(s);
  ExpectStackedAt(kScreens[0]);  // and back
}

// With a banner the game area's bottom edge rises and the row grows (from 1.99 up). At the
// reference itself the card's frame then reaches under the chest's badge, as it always has there.
TEST_F(PuzzleScreenFit, WithTheBannersRowPlacedTheShortShapesFitToo) {
  RecordingAdService ads;
  options.adService = &ads;
  world.device.online = true;
  options.screen = kScreens[0];
  StartPlaying();
  D().Seconds(5);
  ASSERT_EQ(ads.Count("create banner"), 1);
  for (size_t i = 0; i < kReference; ++i) ExpectStackedAt(kScreens[i]);
  EXPECT_EQ(G().panelGenel->GetStretch()->offsetMin.y, 75) << "the last shapes had the grown row";
}

TEST_F(PuzzleScreenFit, AnEightLetterQuestionWithItsIntroFitsEveryShape) {
  options.overlay["content/tr/sorular.json"] =
      SoruDosyasi({{"KAR", "Yağar"}, {"KEDİ", "Miyavlar"}, {"KALEMLİK", "Kalem konur"}, {"KALEMLİK", "2"}});
  options.screen = kScreens[0];
  StartPlaying();
  G().VeriSet("soru", 2, false);
  G().veri.ekHarfler[0] = "*";  // the widest wheel is the answer's eight letters
  G().MenuButon();
  Play();
  ASSERT_EQ(O().harfler.size(), 8u);
  ASSERT_TRUE(O().goIntro->ActiveInHierarchy());
  for (Vec2 s : kScreens) ExpectStackedAt(s);
}

TEST_F(PuzzleScreenFit, TheCardComesToRestWhereTheShapePutsItEvenWhenTheShapeChangesOnTheWay) {
  options.screen = kScreens[0];
  StartPlaying();
  Node& card = *O().goKart;
  const float shortY = card.LocalPosition().y;
  D().Resize(kScreens[kReference]);
  const float referenceY = card.LocalPosition().y;
  EXPECT_EQ(referenceY, 905);
  EXPECT_LT(shortY, referenceY);
  // A new question slides the card in from above; the screen turns short halfway.
  G().MenuButon();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  D().Frames(3);
  EXPECT_GT(card.LocalPosition().y, referenceY) << "sliding in";
  D().Resize(kScreens[0]);
  WaitAsked();
  EXPECT_EQ(card.LocalPosition().y, shortY);
  // And at the reference again the next slide ends at its place there.
  D().Resize(kScreens[kReference]);
  G().MenuButon();
  Play();
  EXPECT_EQ(card.LocalPosition().y, referenceY);
}

}  // namespace
}  // namespace zelvuna::test
