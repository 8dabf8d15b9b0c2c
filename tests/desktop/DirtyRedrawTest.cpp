// Dirty regions on a software target give the very pixels a full redraw gives, frame after frame:
// the same scene drawn by two renderers, one repainting what changed, one everything.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "scenario/PuzzleFixture.hpp"

namespace zelvuna {
namespace {

// An SDL renderer drawing on a surface of its own.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;

  // `direct`: large see-through fills are blended straight into the surface.
  Target(Vec2 screen, bool dirty, Log& log, bool direct = false) {
    const std::string assets = std::string(ZELVUNA_SOURCE_DIR) + "/assets";
    if (TTF_WasInit() == 0) TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) return;
    renderer = std::make_unique<SdlRenderer>(sdl, assets, FindFont(assets), log);
    renderer->SetPresent(false);
    renderer->SetDirtyRegions(dirty);
    if (direct) renderer->SetTargetSurface(surface);
  }
  ~Target() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  void Draw(const Scene& scene) {
    renderer->Render(scene);
    SDL_RenderPresent(sdl);
  }
  int64_t RepaintedPixels() const {
    int64_t n = 0;
    for (const PixelBox& r : renderer->Repainted()) n += r.Area();
    return n;
  }
};

// Empty when both targets hold the same pixels; else how many differ and where the first one is.
std::string Difference(const Target& a, const Target& b) {
  int differ = 0, fx = -1, fy = -1;
  uint32_t fa = 0, fb = 0;
  for (int y = 0; y < a.surface->h; ++y) {
    const auto* ra =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a.surface->pixels) + y * a.surface->pitch);
    const auto* rb =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b.surface->pixels) + y * b.surface->pitch);
    if (std::equal(ra, ra + a.surface->w, rb)) continue;
    for (int x = 0; x < a.surface->w; ++x)
      if (ra[x] != rb[x] && differ++ == 0) fx = x, fy = y, fa = ra[x], fb = rb[x];
  }
  if (differ == 0) return "";
  std::ostringstream s;
  s << differ << " pixels differ, the first at " << fx << "," << fy << ": " << std::hex << fa << " against " << fb;
  return s.str();
}

struct DirtyRedraw : ::testing::Test {
  static constexpr Vec2 kScreen{720, 1480};
  Log log;
  NullRenderer null;
  RecordingAudio audio;
  Engine engine{log, null, audio};
  HeadlessDriver driver{engine, audio, null};
  Target dirty{kScreen, true, log};
  Target full{kScreen, false, log};

  void SetUp() override {
    ASSERT_NE(dirty.renderer, nullptr);
    ASSERT_NE(full.renderer, nullptr);
    engine.SetTargetFrameRate(40);
    engine.GetInput().SetScreen(kScreen);
  }
  void Load(const std::string& layout) {
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    ASSERT_EQ(loader.LoadText(layout, engine.GetScene().Root()), "");
    engine.Boot();
  }
  Node& N(const std::string& path) { return *engine.GetScene().Find(path); }
};

TEST_F(DirtyRedraw, AScriptedSceneLooksTheSameAsAFullRedrawAfterEveryFrame) {
  Load(R"([
    {"name": "panel", "pos": [0, 300], "size": [1200, 500], "image": {"color": "#305070ff", "radius": 40}},
    {"name": "glass", "pos": [-200, 350], "size": [500, 300], "image": {"color": "#ffffff60", "radius": 24}},
    {"name": "wheel", "pos": [0, -500], "size": [900, 900], "image": {"picture": "sprites/cark_zemin"}},
    {"name": "band", "pos": [-250, -150], "size": [700, 150], "image": {"picture": "sprites/bant", "color": "#b900ff40"}},
    {"name": "gauge", "pos": [0, -100], "size": [900, 60], "image": {"color": "#40c040ff", "fill": 0.3}},
    {"name": "brick", "pos": [300, 200], "size": [200, 200], "image": {"picture": "bricks/perde1"}},
    {"name": "turned", "pos": [-300, -400], "size": [240, 160], "image": {"picture": "bricks/perde3"}},
    {"name": "slab", "pos": [350, -450], "size": [260, 120], "image": {"color": "#e08020c0", "radius": 20}},
    {"name": "title", "pos": [0, 600], "size": [1200, 160], "text": {"text": "Zelvuna", "size": 110, "color": "#ffffffff"}},
    {"name": "label", "pos": [-100, 250], "size": [600, 100], "text": {"text": "ĞÜŞİÖÇ", "size": 70, "color": "#ffe040ff"}},
    {"name": "burst", "pos": [0, 100], "particles": {"count": 25, "lifetime": [0.3, 0.6], "speed": [300, 700], "gravity": 800, "size": [40, 10], "color": "#ffd060ff"}},
    {"name": "bricks", "pos": [200, 300], "particles": {"count": 12, "lifetime": [0.3, 0.5], "speed": [200, 500], "size": [50, 20], "picture": "bricks/perde1"}},
    {"name": "spark", "pos": [-500, -900], "size": [60, 60], "image": {"picture": "sprites/kivilcim"},
     "trail": {"time": 0.3, "width": 40, "color": "#ffd040c0"}},
    {"name": "line", "line": {"width": 30, "color": "#ffb020ff"}},
    {"name": "doomed", "pos": [400, -800], "size": [200, 200], "image": {"color": "#c03030ff"}},
    {"name": "cover", "stretch": true, "active": false, "image": {"color": "#102030ff"}}
  ])");
  Node& spark = N("spark");
  Node& turned = N("turned");
  const std::vector<std::function<void()>> steps = {
      [] {},
      [&] { N("panel").SetLocalX(N("panel").LocalPosition().x + 37); },
      [&] {
        N("glass").image->color = {1, 0.8f, 0.8f, 0.5f};
      },
      [&] { N("gauge").image->fill = 0.55f; },
      [&] { N("label").text->text = "KALEM"; },
      [&] {
        N("title").SetLocalScale({1.08f, 1.08f, 1});
      },  // a text between sizes is scaled
      [&] {
        N("title").SetLocalScale({1.15f, 1.15f, 1});
      },
      [&] {
        turned.SetLocalRotationZ(30);
        turned.SetLocalScale({1.4f, 1.2f, 1});
      },
      [&] { turned.SetLocalRotationZ(75); },
      [&] {
        N("brick").SetLocalScale({1.3f, 1.3f, 1});
      },                                          // first at this size: scaled as drawn
      [&] { N("brick").SetLocalY(N("brick").LocalPosition().y - 11); },  // then a copy scaled once
      [&] { N("burst").particles->Play(); },
      [&] { N("bricks").particles->Play(); },
      [&] {
        N("line").polyline->points = {{-400, -600, 0}};
      },  // one point draws nothing
      [&] {
        N("line").polyline->points = {{-400, -600, 0}, {-100, -600, 0}, {100, -300, 0}};
      },
      [&] {
        N("line").polyline->points.push_back({300, 100, 0});
      },
      [&] { N("slab").SetActive(false); },
      [&] { N("slab").SetActive(true); },
      [&] { engine.Destroy(N("doomed")); },
      [&] { N("label").text->color.a = 0.4f; },
      [&] { N("cover").SetActive(true); },  // an opaque full-screen image hides everything before it
      [&] { N("cover").SetActive(false); },
      [&] {
        N("panel").image->color = {0.9f, 0.2f, 0.2f, 1};
      },
      [&] { N("burst").particles->Play(); },  // over the wheel, flattened by now
      [&] { N("band").image->color.a = 0.6f; },
      [&] { N("wheel").SetLocalX(N("wheel").LocalPosition().x + 20); },
  };
  int partial = 0, frame = 0;
  auto check = [&](const char* when) {
    full.Draw(engine.GetScene());
    dirty.Draw(engine.GetScene());
    ASSERT_EQ(Difference(dirty, full), "") << when << " " << frame;
    if (dirty.RepaintedPixels() < full.RepaintedPixels() / 2) ++partial;
    ++frame;
  };
  for (const auto& step : steps) {
    step();
    // The spark flies on meanwhile, leaving its trail, and the bursts fall.
    for (int i = 0; i < 3; ++i) {
      spark.SetLocalPosition(spark.LocalPosition() + Vec3{45, 70, 0});
      driver.Frames(1);
      check("step");
    }
  }
  // Then it settles: the last particles die, and a still scene repaints nothing.
  driver.Seconds(1);
  check("settled");
  check("unchanged");
  EXPECT_TRUE(dirty.renderer->Repainted().empty());
  EXPECT_GT(partial, frame / 2);
  EXPECT_GT(dirty.renderer->FlatsHeld(), 0u);
}

// The game itself, drawn by both renderers: Turkish chosen, a question asked and solved.
struct GameDrawing : test::Puzzle {
  struct Both : Renderer {
    Target* dirty = nullptr;
    Target* full = nullptr;
    int frames = 0, differing = 0, partial = 0;
    std::string first;
    void Render(const Scene& scene) override {
      dirty->Draw(scene);
      full->Draw(scene);
      std::string d = Difference(*dirty, *full);
      if (!d.empty() && differing++ == 0) first = "frame " + std::to_string(frames) + ": " + d;
      if (dirty->RepaintedPixels() < full->RepaintedPixels() / 2) ++partial;
      ++frames;
    }
  };
  static constexpr Vec2 kScreen{540, 1110};
  Log log;
  // The dirty one blends the overlays' backdrops itself; the full one leaves every fill to SDL.
  Target dirty{kScreen, true, log, true};
  Target full{kScreen, false, log};
  Both both;

  void SetUp() override {
    test::Puzzle::SetUp();
    ASSERT_NE(dirty.renderer, nullptr);
    ASSERT_NE(full.renderer, nullptr);
    both.dirty = &dirty;
    both.full = &full;
    options.screen = kScreen;
    options.renderer = &both;
  }
};

TEST_F(GameDrawing, SolvingAQuestionLooksTheSameAsAFullRedrawInEveryFrame) {
  StartPlaying();
  const int asked = both.frames;
  const std::string answer = O().sKelime;
  ASSERT_TRUE(Drag(answer, 2)) << answer;
  D().Release();
  D().Frames(8);
  EXPECT_TRUE(AnySparkFlying());
  D().Seconds(4);  // the sparks fly, the curtain opens and the next question comes
  EXPECT_GT(both.frames - asked, 150);
  EXPECT_EQ(both.differing, 0) << both.first;
  EXPECT_GT(both.partial, both.frames / 2);
  EXPECT_EQ(log.Lines().size(), 0u) << log.Lines().front().text;
}

// The chest's overlay fades in over the game screen while what lies under it still moves, then its
// rays turn over it until the chest is collected.
TEST_F(GameDrawing, TheChestOpeningLooksTheSameAsAFullRedrawInEveryFrame) {
  StartPlaying();
  G().VeriSet("sandık", 99, false);
  const int before = both.frames;
  ASSERT_TRUE(Spell("ARK"));
  D().Seconds(6);
  ASSERT_TRUE(O().SandikPaneliAcikMi());
  O().SandikOduluAlButon();
  D().Seconds(3);
  EXPECT_GT(both.frames - before, 300);
  EXPECT_EQ(both.differing, 0) << both.first;
  EXPECT_GT(dirty.renderer->FlatsHeld(), 0u);
  EXPECT_EQ(log.Lines().size(), 0u) << log.Lines().front().text;
}

}  // namespace
}  // namespace zelvuna
