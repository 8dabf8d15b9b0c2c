// The real game on screens of every shape: the game area it keeps to, the screen-shape fix and the
// banner's row read from the area's shape (never the window's), taps mapped into the area (the
// margins reach nothing), and a screen resized in the middle of a session laid out again.

#include <sstream>

#include "ScenarioFixture.hpp"
#include "platform/headless/RecordingAdService.hpp"
#include "services/ReklamKod.hpp"

namespace zelvuna::test {
namespace {

struct Shape {
  Vec2 screen;
  PixelArea area;
  float topOffset;       // of panelGenel: the tall screens' fix
  float backdropHeight;  // the banner's row
  float bottomOffset;
};

class ScreenFit : public Scenario {
 protected:
  void SetUp() override {
    options.adService = &ads;
    world.device.online = true;
  }

  // The screen pixel of a node's centre, worked out from the area alone: the area's centre is the
  // canvas's origin and its width 1440 units.
  static Vec2 Pixel(const PixelArea& a, const Node& n) {
    float perUnit = static_cast<float>(a.width) / 1440.0f;
    Vec3 c = n.WorldPosition();
    return {static_cast<float>(a.x) + static_cast<float>(a.width) / 2 + c.x * perUnit,
            static_cast<float>(a.y) + static_cast<float>(a.height) / 2 - c.y * perUnit};
  }
  void Tap(Vec2 screen) {
    Input& in = D().GetEngine().GetInput();
    in.Queue({PointerEventKind::Down, screen});
    D().Frames(1);
    in.Queue({PointerEventKind::Up, screen});
    D().Frames(1);
  }
  static std::string RatioLine(const PixelArea& a) {
    std::ostringstream s;
    s << "fEkranOran = " << static_cast<float>(a.height) / static_cast<float>(a.width);
    return s.str();
  }
  void ExpectLaidOutFor(const Shape& s, const std::string& at) {
    const Input& in = D().GetEngine().GetInput();
    EXPECT_EQ(in.Area(), s.area) << at;
    EXPECT_FLOAT_EQ(D().GetEngine().GetScene().Root().Size().y,
                    1440.0f * static_cast<float>(s.area.height) / static_cast<float>(s.area.width))
        << at;
    EXPECT_TRUE(game->GetLog().Has(RatioLine(s.area))) << at << ": " << RatioLine(s.area);
    const Stretch& edges = *G().panelGenel->GetStretch();
    EXPECT_EQ(edges.offsetMax.y, s.topOffset) << at;
    EXPECT_EQ(edges.offsetMin.y, s.bottomOffset) << at;
    EXPECT_EQ(G().reklamKod->goBannerZemin->Size(), (Vec2{2600, s.backdropHeight})) << at;
  }

  RecordingAdService ads;
};

// 390 × 844 at three pixels a unit, the reference phone, a landscape tablet, a wide desktop window,
// a window narrower than any phone, the reference canvas.
const Shape kShapes[] = {
    {{1170, 2532}, {0, 0, 1170, 2532}, -70, 345, 110}, {{1080, 2220}, {0, 0, 1080, 2220}, 0, 315, 75},
    {{1180, 820}, {359, 0, 461, 820}, 0, 230, 0},      {{2000, 1000}, {718, 0, 563, 1000}, 0, 230, 0},
    {{800, 2400}, {0, 280, 800, 1840}, -70, 345, 110}, {{1440, 2960}, {0, 0, 1440, 2960}, 0, 315, 75},
};

TEST_F(ScreenFit, EveryShapeIsLaidOutForItsGameAreaAndTapsLandInIt) {
  for (const Shape& s : kShapes) {
    std::string at =
        std::to_string(static_cast<int>(s.screen.x)) + " x " + std::to_string(static_cast<int>(s.screen.y));
    Quit();
    world = HeadlessWorld();
    world.device.online = true;
    ads = RecordingAdService();
    options.screen = s.screen;
    Launch();
    // The chooser's button, tapped at its centre as the area places it.
    Tap(Pixel(s.area, *D().Find("panelGenel/panelDilSec/goKutu/btnEnglish")));
    EXPECT_FALSE(D().IsActive("panelGenel/panelDilSec")) << at;
    EXPECT_EQ(G().veri.dilNo, 1) << at;
    D().Seconds(6.5);  // the adverts start and the banner takes its row
    ASSERT_EQ(ads.Count("create banner"), 1) << at;
    ExpectLaidOutFor(s, at);
    PixelArea whole{0, 0, static_cast<int>(s.screen.x), static_cast<int>(s.screen.y)};
    if (!(whole == s.area)) {
      EXPECT_FALSE(game->GetLog().Has(RatioLine(whole))) << at << ": the window's shape was read";
    }
    // The short row keeps the service's own width; the others stretch the banner across the area.
    EXPECT_EQ(ads.bannerWidth, s.backdropHeight == 230 ? 0 : s.area.width) << at;

    // Beside the play button, just outside the area, nothing answers.
    Vec2 play = Pixel(s.area, *D().Find("panelGenel/panelMenu/btnPlay"));
    D().Sounds().Clear();
    if (s.area.x > 0)
      for (float x : {static_cast<float>(s.area.x) - 1, static_cast<float>(s.area.x + s.area.width)}) Tap({x, play.y});
    if (s.area.y > 0)
      for (float y : {static_cast<float>(s.area.y) - 1, static_cast<float>(s.area.y + s.area.height)}) Tap({play.x, y});
    EXPECT_EQ(D().Sounds().CountOf("Düğme"), 0u) << at;
    EXPECT_FALSE(D().IsActive("panelGenel/panelOyun")) << at;
    Tap(play);
    EXPECT_TRUE(D().IsActive("panelGenel/panelOyun")) << at;
  }
}

TEST_F(ScreenFit, AResizeInTheMiddleOfASessionLaysTheGameOutForTheNewShape) {
  options.screen = kShapes[1].screen;
  Launch();
  D().Click("panelGenel/panelDilSec/goKutu/btnEnglish");
  D().Seconds(6.5);
  ExpectLaidOutFor(kShapes[1], "at start");
  // Taller (the tall screens' fix and the last banner row), then a wide window, then back.
  for (const Shape* s : {&kShapes[0], &kShapes[3], &kShapes[4], &kShapes[1]}) {
    D().Resize(s->screen);
    ExpectLaidOutFor(*s, "resized to " + std::to_string(static_cast<int>(s->screen.x)));
    EXPECT_EQ(ads.Count("create banner"), 1);
  }
  EXPECT_EQ(ads.bannerWidth, 1080);
  // Taps follow the new area at once.
  D().Resize(kShapes[3].screen);
  Tap(Pixel(kShapes[3].area, *D().Find("panelGenel/panelMenu/btnPlay")));
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  EXPECT_FALSE(game->GetLog().Has("fEkranOran = 0.5")) << "the window's ratio is never the layout's";
}

TEST_F(ScreenFit, TheBannersRowMeetsTheAreasBottomEdgeOrLiesWhollyBelowIt) {
  // At 16:9 (a landscape tablet's area) the row has no room and its top edge showed 5 units, a
  // dark strip along the bottom; on tall phones the game's background showed under the row.
  options.screen = kShapes[1].screen;
  Launch();
  D().Click("panelGenel/panelDilSec/goKutu/btnEnglish");
  D().Seconds(6.5);  // the adverts start and the banner takes its row
  const Vec2 shapes[] = {{1080, 1920}, {1180, 820},  {1000, 1900}, {1000, 1989},
                         {1080, 2220}, {1170, 2532}, {1000, 2300}, {2000, 1000}};
  for (Vec2 screen : shapes) {
    D().Resize(screen);
    const std::string at =
        std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y));
    const float bottom = -D().GetEngine().GetScene().Root().Size().y / 2;
    const Node& row = *G().reklamKod->goBannerZemin;
    const Node& below = *D().Find("panelGenel/rtBannerZemin/rtBannerZeminAlt");
    const float top = row.WorldPosition().y + row.Size().y / 2, rowBottom = row.WorldPosition().y - row.Size().y / 2;
    EXPECT_GE(below.WorldPosition().y + below.Size().y / 2, rowBottom) << at << ": a gap inside the row";
    if (D().GetEngine().GetInput().AreaRatio() < 16.0f / 9.0f + 0.01f) {
      EXPECT_LE(top, bottom) << at << ": the row shows at the shortest shape";
    } else if (top > bottom) {
      EXPECT_LE(below.WorldPosition().y - below.Size().y / 2, bottom) << at << ": the row stops short of the bottom";
    }
  }
}

}  // namespace
}  // namespace zelvuna::test
