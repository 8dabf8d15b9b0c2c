#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/FakeHttp.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "platform/storage/LazyFiles.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

// A scene drawn by the software renderer into a surface of 720 × 1480 pixels (half a canvas unit each).
struct Drawing : ::testing::Test {
  Log log;
  NullRenderer null;
  RecordingAudio audio;
  // Members are initialised in the order they are declared, so log, null and audio must stay above
  // the engine that is built from them. The engine itself gets the null renderer; pixels come from
  // the SdlRenderer that Draw calls.
  Engine engine{log, null, audio};
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  const std::string assets = std::string(ZELVUNA_SOURCE_DIR) + "/assets";

  void SetUp() override {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    // With 32 bits a pixel and alpha in the top byte, At can read a pixel as one uint32_t and mask
    // the alpha off.
    surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1480, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    renderer = std::make_unique<SdlRenderer>(sdl, assets, FindFont(assets), log);
    renderer->SetPresent(false);
    // This must match the surface's size, because At relies on it to turn canvas points into
    // pixels.
    engine.GetInput().SetScreen({720, 1480});
  }
  void TearDown() override {
    // Teardown runs against the order of creation: our renderer works on sdl, and sdl draws into
    // the surface. The null checks matter because gtest calls TearDown even when an ASSERT in
    // SetUp has failed.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  void Load(const std::string& layout) {
    // Both callbacks are stubs: the first finds nothing and the second ignores its node. An empty
    // string from LoadText means success; a failed ASSERT here leaves only Load, not the test that
    // called it.
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    ASSERT_EQ(loader.LoadText(layout, engine.GetScene().Root()), "");
  }
  void Draw() {
    renderer->Render(engine.GetScene());
    // SDL may queue draw commands until the frame is presented, so the surface is only read after
    // this call.
    SDL_RenderPresent(sdl);
  }
  // The colour at a canvas point, as 0xRRGGBB.
  uint32_t At(Vec2 canvas) {
    Vec2 s = engine.GetInput().CanvasToScreen(canvas);
    int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    // The pitch counts bytes and may be more than 720 * 4, so the row is found with a byte pointer
    // before the cast. The point must lie on the screen.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    return row[x] & 0xFFFFFFu;
  }
  int ErrorsContaining(const std::string& what) {
    int n = 0;
    for (const LogLine& l : log.Lines())
      if (l.level == LogLevel::Error && l.text.find(what) != std::string::npos) ++n;
    return n;
  }
};

// Red 20, green 30, blue 40: what a pixel reads where nothing is drawn.
constexpr uint32_t kBackground = 0x141E28;
int Red(uint32_t c) { return static_cast<int>(c >> 16); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

TEST_F(Drawing, LinesLieInCanvasCoordinatesWithRoundEndsAndHideWithTheirNode) {
  Load(R"([{"name": "cizgi", "pos": [500, 500], "line": {"width": 40, "color": "#ff0000ff"}}])");
  Node& line = *engine.GetScene().Find("cizgi");
  // The node sits at (500, 500), yet its position does not shift the points: the first leg is
  // found at (-200, 0), halfway between -400 and 0.
  line.polyline->points = {{-400, 0, 0}, {0, 0, 0}, {0, 300, 0}};
  Draw();
  EXPECT_EQ(At({-200, 0}), 0xFF0000u);
  EXPECT_EQ(At({0, 150}), 0xFF0000u);
  EXPECT_EQ(At({-414, 0}), 0xFF0000u);  // the round end reaches half the width beyond the point
  // Half the width is 20, so 14 units past the end is still red while 30 units to the side is not.
  EXPECT_EQ(At({-200, 30}), kBackground);
  EXPECT_EQ(At({300, 300}), kBackground);
  line.SetActive(false);
  Draw();
  EXPECT_EQ(At({-200, 0}), kBackground);
}

TEST_F(Drawing, ImagesAreTintedFilledFromTheLeftAndFollowTheirScale) {
  // The samples follow from the spans. The gauge reaches from -200 to 200 and half of it ends at
  // 0, so -100 is green and 100 is bare. The bar reaches from 300 to 500 and its half ends at 400,
  // between the samples at 360 and 450. The scaled square reaches 200 units from its centre
  // instead of 100, so 180 lies inside.
  Load(R"([
    {"name": "gauge", "pos": [0, 400], "size": [400, 100], "image": {"color": "#00ff00ff", "fill": 0.5}},
    {"name": "half", "pos": [0, -400], "size": [200, 200], "scale": 2, "image": {"color": "#0000ff80"}},
    {"name": "dot", "pos": [-400, 0], "size": [200, 200], "image": {"picture": "bricks/perde1", "color": "#ff0000ff"}},
    {"name": "bar", "pos": [400, 0], "size": [200, 200], "image": {"picture": "bricks/perde1", "fill": 0.5}}
  ])");
  Draw();
  uint32_t barOnce = At({360, 0});
  EXPECT_NE(barOnce, kBackground);
  EXPECT_EQ(At({450, 0}), kBackground);
  Draw();  // the second time at the same size, the pictures come from copies scaled once
  EXPECT_EQ(At({360, 0}), barOnce);
  EXPECT_EQ(At({450, 0}), kBackground);
  EXPECT_EQ(At({-100, 400}), 0x00FF00u);
  EXPECT_EQ(At({100, 400}), kBackground);
  uint32_t blue = At({180, -400});  // inside once scaled twice; half see-through
  // Alpha 0x80 is about a half: red 20 becomes about 10, and blue becomes 40 / 2 + 128 = 148. The
  // tolerance of 2 absorbs rounding.
  EXPECT_NEAR(Red(blue), Red(kBackground) / 2, 2);
  EXPECT_NEAR(Green(blue), Green(kBackground) / 2, 2);
  EXPECT_NEAR(Blue(blue), Blue(kBackground) / 2 + 0x80, 2);
  uint32_t brick = At({-400, 0});
  EXPECT_EQ(brick & 0x00FFFFu, 0u);  // red multiplies the picture: no green, no blue left
}

TEST_F(Drawing, PicturesLoadOnceCardsStayFewAndAMissingOneIsLoggedOnce) {
  Load(R"([{"name": "card", "size": [1000, 555], "image": {"picture": "sprites/yok"}}])");
  ImagePart& img = *engine.GetScene().Find("card")->image;
  Draw();
  // A second draw would log the missing picture again if the failure were not remembered.
  Draw();
  EXPECT_EQ(ErrorsContaining("sprites/yok"), 1);
  for (int i = 0; i < 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "cards/kart%03d", i);
    img.picture = name;
    Draw();
    EXPECT_NE(At({0, 0}), kBackground) << name;
  }
  // Twenty different cards were drawn, so the count stands exactly at the limit; this holds only
  // while kMaxCards is no more than 20.
  EXPECT_EQ(renderer->Pictures().CardsHeld(), PictureCache::kMaxCards);
}

// A card picture that is not on the disk draws as nothing while it is fetched, without a word in the
// log, and as itself from the frame after it has arrived.
TEST_F(Drawing, AFetchedPictureIsDrawnFromTheFrameAfterItArrives) {
  TempDir site;
  std::ifstream in(assets + "/cards/kart000.png", std::ios::binary);
  const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto http = std::make_unique<FakeHttp>();
  http->Serve("kart000", HttpResult{true, 200, picture, ""}, 4);
  DiskFileSystem disk;
  LazyFiles lazy(disk, std::move(http), log,
                 {site.Path(), {"cards/"}, [](const std::string&) { return "kart000"; }, [] { return 0.0; }});
  renderer = std::make_unique<SdlRenderer>(sdl, site.Path(), FindFont(assets), log);
  renderer->SetPresent(false);
  renderer->SetLazyFiles(&lazy);
  Load(R"([{"name": "card", "size": [1000, 555], "image": {"picture": "cards/kart000"}}])");
  Draw();
  EXPECT_EQ(At({0, 0}), kBackground);
  for (int frame = 0; frame < 5 && At({0, 0}) == kBackground; ++frame) Draw();
  EXPECT_NE(At({0, 0}), kBackground);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  renderer.reset();  // before the files it reads from
}

TEST_F(Drawing, TextsAreDrawnOnceAndKeptWhileTheyStayTheSame) {
  Load(R"([{"name": "t", "size": [1200, 200], "text": {"text": "ĞÜŞİÖÇ ğüşıöç", "size": 100, "color": "#ffffffff"}}])");
  Node& t = *engine.GetScene().Find("t");
  Draw();
  ASSERT_EQ(renderer->Texts().TextsHeld(), 1u);
  bool inked = false;
  // One point could fall between two letters, so the middle row is scanned every 4 units until
  // something other than background turns up.
  for (float x = -500; x <= 500 && !inked; x += 4) inked = At({x, 0}) != kBackground;
  EXPECT_TRUE(inked);
  for (float a : {0.8f, 0.6f, 0.4f}) {  // a fade draws nothing anew
    t.text->color.a = a;
    Draw();
  }
  EXPECT_EQ(renderer->Texts().TextsHeld(), 1u);
  Draw();  // one that stays see-through is drawn once more, with its alpha in it
  Draw();
  // The two are the opaque text from the first draw and the one with alpha 0.4 in it.
  EXPECT_EQ(renderer->Texts().TextsHeld(), 2u);
  EXPECT_EQ(ErrorsContaining("font"), 0);
}

// From the second frame on, quick frames draw ahead what a hidden effect of a shown panel will
// need, as it stands (not a hidden screen's, stretched over its parent); once shown it draws from
// that, and exactly as a renderer that never warmed it draws it.
TEST_F(Drawing, AHiddenEffectIsWarmedOverIdleFramesAndDrawsTheSameWhenShown) {
  Load(R"([{"name": "panel", "size": [1440, 2960], "image": {"color": "#203040ff"}, "children": [
    {"name": "praise", "active": false, "size": [1150, 270], "image": {"picture": "sprites/bant", "color": "#b900ffff"},
     "text": {"text": "TEBRİKLER!", "size": 90, "color": "#ffffffff"}},
    {"name": "screen", "active": false, "stretch": true, "text": {"text": "EKRAN", "size": 90}}]}])");
  Draw();
  EXPECT_EQ(renderer->Texts().TextsHeld(), 0u);
  for (int i = 0; i < 3; ++i) Draw();
  EXPECT_EQ(renderer->Texts().TextsHeld(), 1u);
  engine.GetScene().Find("panel/praise")->SetActive(true);
  Draw();
  EXPECT_EQ(renderer->Texts().TextsHeld(), 1u);
  const std::vector<uint8_t> warmed(static_cast<uint8_t*>(surface->pixels),
                                    static_cast<uint8_t*>(surface->pixels) + surface->pitch * surface->h);
  renderer = std::make_unique<SdlRenderer>(sdl, assets, FindFont(assets), log);
  renderer->SetPresent(false);
  Draw();
  EXPECT_TRUE(std::equal(warmed.begin(), warmed.end(), static_cast<uint8_t*>(surface->pixels)));
}

TEST_F(Drawing, AFittedTextStaysInItsBoxShrinkingAndThenCut) {
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "uzun ";
  Load(R"([{"name": "t", "size": [1000, 300], "text": {"text": "", "size": 80, "color": "#ffffffff", "fit": 40}}])");
  Node& t = *engine.GetScene().Find("t");
  auto inkedRows = [&](float y0, float y1) {
    int rows = 0;
    for (float y = y0; y <= y1; y += 4) {
      bool ink = false;
      for (float x = -700; x <= 700 && !ink; x += 3) ink = At({x, y}) != kBackground;
      rows += ink;
    }
    return rows;
  };
  for (const std::string& text : {std::string("bir iki üç"), longText.substr(0, 200), longText}) {
    t.text->text = text;
    Draw();
    EXPECT_EQ(inkedRows(156, 700) + inkedRows(-700, -156), 0) << text.size() << " bytes ran out of the box";
    EXPECT_GT(inkedRows(-150, 150), 0);
  }
  t.text->fitMinSize = 0;  // without the fit it runs over
  Draw();
  EXPECT_GT(inkedRows(156, 700), 0);
}

TEST_F(Drawing, PicturesSideBySideAtFractionalPlacesMeetWithoutAGap) {
  // Squares of 60.7 pixels (at half a canvas unit a pixel) from a fractional start: rounding each
  // square's place and size apart from each other left a column of what lies behind between some.
  std::string layout = "[";
  for (int i = 0; i < 9; ++i) {
    char node[200];
    std::snprintf(
        node, sizeof node,
        R"(%s{"name": "k%d", "pos": [%.2f, 0], "size": [121.4, 121.4], "image": {"picture": "bricks/perde1"}})",
        i ? "," : "", i, -485.3 + 121.4 * i);
    layout += node;
  }
  Load(layout + "]");
  Draw();
  Vec2 left = engine.GetInput().CanvasToScreen({-485.3f - 60.7f, 0});
  Vec2 right = engine.GetInput().CanvasToScreen({-485.3f + 121.4f * 8 + 60.7f, 0});
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                      static_cast<int>(left.y + 10) * surface->pitch);
  for (int x = static_cast<int>(std::ceil(left.x)) + 1; x < static_cast<int>(right.x) - 1; ++x)
    EXPECT_NE(row[x] & 0xFFFFFFu, kBackground) << "a gap at pixel " << x;
}

TEST_F(Drawing, TheCurtainsSquaresMeetWithoutASeamAtEveryScale) {
  // The curtain as the game lays it out: 9 × 5 squares of 120 units in a card scaled by 1.2. On a
  // phone at pixel ratio 3 (1170 × 2532) every edge falls between two pixels, and float sums a few
  // millionths apart put one shared edge on two pixels: a dark column down the curtain.
  Load(R"({"name": "goKart", "pos": [0, 905], "scale": 1.2, "children": [
    {"name": "k{i}", "pos": [-480, 240], "size": [120, 120], "image": {"picture": "bricks/perde1"},
     "repeat": {"count": 45, "cols": 9, "step": [120, 0], "rowStep": [0, -120]}}]})");
  const std::pair<int, int> screens[] = {{1170, 2532}, {1080, 2220}, {1440, 2960}, {923, 1640},  {1290, 2796},
                                         {1171, 2533}, {777, 1601},  {391, 845},   {1242, 2688}, {1000, 2001}};
  for (auto [width, height] : screens) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(software, nullptr);
    {
      SdlRenderer drawing(software, assets, FindFont(assets), log);
      drawing.SetPresent(false);
      engine.GetInput().SetScreen({static_cast<float>(width), static_cast<float>(height)});
      drawing.Render(engine.GetScene());
      SDL_RenderPresent(software);
    }
    // Inside the curtain's outline, one pixel in from it: every pixel is a square's.
    Vec2 from = engine.GetInput().CanvasToScreen({-648, 905 + 360});
    Vec2 to = engine.GetInput().CanvasToScreen({648, 905 - 360});
    int gaps = 0, firstX = -1;
    for (int y = static_cast<int>(std::ceil(from.y)) + 1; y < static_cast<int>(to.y) - 1; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch);
      for (int x = static_cast<int>(std::ceil(from.x)) + 1; x < static_cast<int>(to.x) - 1; ++x)
        if ((row[x] & 0xFFFFFFu) == kBackground && gaps++ == 0) firstX = x;
    }
    EXPECT_EQ(gaps, 0) << width << " x " << height << ": a seam, first at column " << firstX;
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
  }
}

TEST_F(Drawing, AnOverlaysDimDimsTheMarginsBesideTheGameAreaToo) {
  // A landscape screen: the game area in the middle, margins in the theme's colour beside it.
  Load(R"([{"name": "zemin", "stretch": true, "image": {"color": "#204060ff"}},
            {"name": "dim", "stretch": true, "image": {"color": "#00000080"}}])");
  engine.SetMarginColor({0.8f, 0.4f, 0.2f, 1});
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1600, 900, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(software, nullptr);
  auto margin = [&] {
    SdlRenderer drawing(software, assets, FindFont(assets), log);
    drawing.SetPresent(false);
    engine.GetInput().SetScreen({1600, 900});
    engine.Boot();  // the canvas takes the area's shape
    drawing.Render(engine.GetScene());
    SDL_RenderPresent(software);
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + 450 * target->pitch);
    return std::array<uint32_t, 2>{row[10] & 0xFFFFFFu, row[800] & 0xFFFFFFu};
  };
  auto [dimmedMargin, dimmedArea] = margin();
  EXPECT_NEAR(Red(dimmedMargin), 102, 2);  // 204 under black at half
  EXPECT_NEAR(Green(dimmedMargin), 51, 2);
  EXPECT_NEAR(Blue(dimmedMargin), 25, 2);
  EXPECT_NEAR(Blue(dimmedArea), 0x30, 2);  // the area's own colour dimmed as well
  engine.GetScene().Find("dim")->SetActive(false);
  EXPECT_EQ(margin()[0], 0xCC6633u) << "no overlay, the theme's colour";
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(target);
}

TEST_F(Drawing, ParticlesAndTrailsAreDrawnWhereTheyWent) {
  Load(R"([
    {"name": "ps", "particles": {"count": 20, "speed": 0, "size": 60, "lifetime": 1, "color": "#ffff00ff"}},
    {"name": "spark", "pos": [-500, -500], "trail": {"time": 1, "width": 40, "color": "#00ffffff"}}
  ])");
  engine.SetTargetFrameRate(40);
  HeadlessDriver driver(engine, audio, null);
  engine.GetScene().Find("ps")->particles->Play();
  Node& spark = *engine.GetScene().Find("spark");
  for (int i = 0; i < 10; ++i) {
    spark.SetLocalX(spark.LocalPosition().x + 100);
    driver.Frames(1);
  }
  Draw();
  uint32_t dots = At({0, 0});  // soft yellow dots, all on the emitter
  EXPECT_GT(Red(dots), 0xC0);
  EXPECT_GT(Green(dots), 0xC0);
  EXPECT_LT(Blue(dots), 0x40);
  uint32_t ribbon = At({400, -500});  // near its newest end
  EXPECT_LT(Red(ribbon), 0x40);
  EXPECT_GT(Blue(ribbon), 0xC0);
  EXPECT_EQ(At({-450, -500}), kBackground);  // and gone where it was a second ago
}

TEST_F(Drawing, AHalfTurnAboutTheYOrXAxisMirrorsThePicture) {
  // The arrow points left (its broad end on the right); the hand's cuff is at the bottom.
  Load(R"([
    {"name": "arrow", "pos": [-300, 300], "size": [200, 200], "image": {"picture": "sprites/balon_ok", "color": "#ff0000ff"}},
    {"name": "back", "pos": [300, 300], "rot": [0, 180, 0], "size": [200, 200], "image": {"picture": "sprites/balon_ok", "color": "#ff0000ff"}},
    {"name": "hand", "pos": [-300, -300], "size": [200, 200], "image": {"picture": "sprites/parmak"}},
    {"name": "upsideDown", "pos": [300, -300], "rot": [180, 0, 0], "size": [200, 200], "image": {"picture": "sprites/parmak"}}
  ])");
  renderer->SetDirtyRegions(true);
  Draw();
  auto arrowPointsRight = [&](Vec2 c) {
    uint32_t right = At({c.x + 56, c.y + 68}), left = At({c.x - 56, c.y + 68});
    EXPECT_TRUE(right == 0xFF0000u || left == 0xFF0000u) << std::hex << right << " " << left;
    return left == 0xFF0000u && right == kBackground;
  };
  auto cuffOnTop = [&](Vec2 c) {
    uint32_t top = At({c.x + 17, c.y + 80}), bottom = At({c.x + 17, c.y - 80});
    bool up = Blue(top) > Red(top) + 0x40, down = Blue(bottom) > Red(bottom) + 0x40;
    EXPECT_NE(up, down) << std::hex << top << " " << bottom;
    return up;
  };
  EXPECT_FALSE(arrowPointsRight({-300, 300}));
  EXPECT_TRUE(arrowPointsRight({300, 300}));
  EXPECT_FALSE(cuffOnTop({-300, -300}));
  EXPECT_TRUE(cuffOnTop({300, -300}));
  // Turned back, and redrawn only where it changed.
  engine.GetScene().Find("back")->SetLocalRotation({0, 360, 0});
  engine.GetScene().Find("arrow")->SetLocalRotation({0, -180, 0});
  Draw();
  EXPECT_TRUE(arrowPointsRight({-300, 300}));
  EXPECT_FALSE(arrowPointsRight({300, 300}));
}

}  // namespace
}  // namespace zelvuna
