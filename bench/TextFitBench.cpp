// Fitting a long text into its box: the message panel's text box at the reference screen with a
// text of 1000 letters (the board's cut), first drawn (measured at several sizes, then cut) and
// drawn again unchanged (the fit is kept).

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "HeadlessGame.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

struct FittedBox {
  Log log;
  NullRenderer null;
  RecordingAudio audio;
  Engine engine{log, null, audio};
  FittedBox() {
    engine.GetInput().SetScreen({1080, 2220});
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    std::string error = loader.LoadText(
        R"([{"name": "t", "size": [1100, 650], "text": {"text": "", "size": 52, "color": "#2e3b4eff", "fit": 34}}])",
        engine.GetScene().Root());
    if (!error.empty()) throw std::runtime_error(error);
    std::string text;
    while (text.size() < 1200) text += "Yüz yeni soru geldi, hemen oynamaya başla! ";
    engine.GetScene().Find("t")->text->text = text.substr(0, 1000);
  }
};

struct Surface {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2220, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~Surface() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
};

void BM_FitLongTextFirstDraw(benchmark::State& state) {
  TTF_Init();
  FittedBox box;
  Surface target;
  const std::string assets = SourceAssetRoot() + "/assets";
  for (auto _ : state) {
    SdlRenderer renderer(target.sdl, assets, FindFont(assets), box.log);  // nothing measured yet
    renderer.SetPresent(false);
    renderer.Render(box.engine.GetScene());
  }
}
BENCHMARK(BM_FitLongTextFirstDraw)->Unit(benchmark::kMillisecond);

void BM_FitLongTextDrawnAgain(benchmark::State& state) {
  TTF_Init();
  FittedBox box;
  Surface target;
  const std::string assets = SourceAssetRoot() + "/assets";
  SdlRenderer renderer(target.sdl, assets, FindFont(assets), box.log);
  renderer.SetPresent(false);
  renderer.Render(box.engine.GetScene());
  for (auto _ : state) renderer.Render(box.engine.GetScene());
}
BENCHMARK(BM_FitLongTextDrawnAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvuna
