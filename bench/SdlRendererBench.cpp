// Drawing cost of the game screen's busiest frame with SDL's software renderer at the reference
// screen (1080 × 2220): the card under its 46 curtain squares, the wheel with eight letters, the
// answer boxes, seven sparks with trails and glows, several bursts and the drag line. Drawn again
// unchanged, and in flight: the sparks move on and the bursts fall between frames, drawn whole or with
// dirty regions (only what changed repainted).

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "HeadlessGame.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace zelvuna {
namespace {

constexpr const char* kBusiestFrame = R"([
  {"name": "zemin", "stretch": true, "image": {"picture": "sprites/oyun_zemin"}},
  {"name": "kart", "pos": [0, 700], "size": [1300, 722], "image": {"picture": "cards/kart007"}, "children": [
    {"name": "kare{i}", "pos": [-580, 300], "size": [128, 128],
     "image": {"picture": "bricks/perde3", "fill": 1},
     "repeat": {"count": 46, "cols": 10, "step": [129, 0], "rowStep": [0, -129]}}
  ]},
  {"name": "soru", "pos": [0, 180], "size": [1300, 200], "image": {"color": "#ffffffe0", "radius": 30},
   "text": {"text": "Bir şehrin, köyün ya da ülkenin sınırları içinde yaşayanların tümü", "size": 52, "color": "#203040ff"}},
  {"name": "kutu{i}", "pos": [-420, 0], "size": [110, 110], "image": {"color": "#ffffffff", "radius": 16},
   "text": {"text": "Ş", "size": 80, "color": "#203040ff"}, "repeat": {"count": 7, "step": [140, 0]}},
  {"name": "cark", "pos": [0, -850], "size": [900, 900], "image": {"picture": "sprites/cark_zemin"}},
  {"name": "cizgi", "line": {"width": 36, "color": "#ffb020ff"}},
  {"name": "harf{i}", "pos": [-360, -700], "size": [220, 220], "image": {"picture": "sprites/daire"},
   "text": {"text": "Ç", "size": 130, "color": "#ffffffff"}, "repeat": {"count": 8, "cols": 4, "step": [240, 0], "rowStep": [0, -300]}},
  {"name": "sayac", "pos": [500, 1300], "size": [300, 100], "text": {"text": "12345", "size": 70, "color": "#ffffffff"}},
  {"name": "kivilcim{i}", "pos": [-450, -300], "size": [90, 90], "image": {"picture": "sprites/kivilcim"},
   "trail": {"time": 0.3, "width": 40, "color": "#ffd040c0"},
   "particles": {"count": 0, "rate": 60, "loop": true, "autoplay": true, "lifetime": [0.2, 0.4], "speed": [20, 60], "size": [40, 0], "color": "#ffe080ff"},
   "repeat": {"count": 7, "step": [150, 0]}},
  {"name": "patlama{i}", "pos": [-400, 500], "particles": {"count": 30, "lifetime": [0.5, 0.9], "speed": [200, 600], "gravity": 900, "size": [36, 8], "picture": "bricks/perde1"},
   "repeat": {"count": 4, "step": [260, 0]}}
])";

struct BusiestFrame {
  Log log;
  NullRenderer null;
  RecordingAudio audio;
  Engine engine{log, null, audio};
  HeadlessDriver driver{engine, audio, null};
  BusiestFrame() {
    engine.SetTargetFrameRate(40);
    engine.GetInput().SetScreen({1080, 2220});
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    std::string error = loader.LoadText(kBusiestFrame, engine.GetScene().Root());
    if (!error.empty()) throw std::runtime_error(error);
    engine.Boot();
    Scene& scene = engine.GetScene();
    scene.Find("cizgi")->polyline->points = {{-360, -700, 0}, {-120, -700, 0}, {120, -1000, 0}, {300, -900, 0}};
    for (int i = 0; i < 4; ++i) scene.Find("patlama" + std::to_string(i))->particles->Play();
    // The sparks fly up towards the card, leaving their trails and glows.
    for (int f = 0; f < 8; ++f) {
      for (int i = 0; i < 7; ++i) {
        Node* spark = scene.Find("kivilcim" + std::to_string(i));
        spark->SetLocalY(spark->LocalPosition().y + 30);
      }
      driver.Frames(1);
    }
  }
};

// The software renderer's target: an ARGB surface of the reference screen.
struct Surface {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2220, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~Surface() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
};

size_t LiveParticles(Scene& scene) {
  size_t particles = 0;
  for (const char* prefix : {"kivilcim", "patlama"})
    for (int i = 0; i < 7; ++i)
      if (Node* n = scene.Find(prefix + std::to_string(i))) particles += n->particles->live.size();
  return particles;
}

void BM_BusiestGameFrameSoftware(benchmark::State& state) {
  TTF_Init();
  BusiestFrame scene;
  Surface target;
  const std::string assets = SourceAssetRoot() + "/assets";
  {
    SdlRenderer renderer(target.sdl, assets, FindFont(assets), scene.log);
    renderer.SetPresent(false);
    renderer.Render(scene.engine.GetScene());  // pictures and texts loaded once, as in play
    SDL_RenderPresent(target.sdl);
    for (auto _ : state) {
      renderer.Render(scene.engine.GetScene());
      SDL_RenderPresent(target.sdl);  // the software renderer draws here
    }
  }
  state.counters["particles"] = static_cast<double>(LiveParticles(scene.engine.GetScene()));
}
BENCHMARK(BM_BusiestGameFrameSoftware)->Unit(benchmark::kMillisecond);

// One frame of flight, not timed: the sparks climb for eight frames and come down for eight, the
// bursts start again once they have died, and the engine steps the particles and trails.
void Fly(BusiestFrame& scene, int frame) {
  Scene& s = scene.engine.GetScene();
  float dy = frame % 16 < 8 ? 30.0f : -30.0f;
  for (int i = 0; i < 7; ++i) {
    Node* spark = s.Find("kivilcim" + std::to_string(i));
    spark->SetLocalY(spark->LocalPosition().y + dy);
  }
  for (int i = 0; i < 4; ++i)
    if (ParticlePart& p = *s.Find("patlama" + std::to_string(i))->particles; !p.playing) p.Play();
  scene.driver.Frames(1);
}

// Frame after frame of flight; `state.range(0)` turns dirty regions on.
void BM_BusiestGameFrameSoftwareFlying(benchmark::State& state) {
  TTF_Init();
  BusiestFrame scene;
  Surface target;
  const std::string assets = SourceAssetRoot() + "/assets";
  double repainted = 0;
  {
    SdlRenderer renderer(target.sdl, assets, FindFont(assets), scene.log);
    renderer.SetPresent(false);
    renderer.SetDirtyRegions(state.range(0) != 0);
    // Two rounds of flight first, so that every size and text of the loop has been seen.
    int frame = 0;
    for (; frame < 32; ++frame) {
      Fly(scene, frame);
      renderer.Render(scene.engine.GetScene());
      SDL_RenderPresent(target.sdl);
    }
    for (auto _ : state) {
      state.PauseTiming();
      Fly(scene, frame++);
      state.ResumeTiming();
      renderer.Render(scene.engine.GetScene());
      SDL_RenderPresent(target.sdl);
      for (const PixelBox& r : renderer.Repainted()) repainted += static_cast<double>(r.Area());
    }
  }
  state.counters["particles"] = static_cast<double>(LiveParticles(scene.engine.GetScene()));
  // The share of the screen repainted, on average.
  state.counters["repainted"] = benchmark::Counter(repainted / (1080.0 * 2220.0), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BusiestGameFrameSoftwareFlying)->ArgName("dirty")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvuna
