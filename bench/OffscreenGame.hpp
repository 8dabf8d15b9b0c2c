#pragma once
// A headless game whose frames are drawn as the desktop build draws them: the SDL renderer on a
// software surface of the screen's size (no display needed). Without drawing, the frames go to the
// headless game's null renderer and only the game's logic runs. Drawing can be paused, so that a
// benchmark spends no time drawing the frames it does not measure.

#include <SDL.h>

#include <memory>

#include "HeadlessGame.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace zelvuna::bench {

class OffscreenGame {
 public:
  OffscreenGame(HeadlessOptions options, bool draw);
  ~OffscreenGame();
  OffscreenGame(const OffscreenGame&) = delete;
  OffscreenGame& operator=(const OffscreenGame&) = delete;

  // False when the surface, the renderer or the layout could not be made (the reason is logged).
  bool Ready() const { return ready_; }
  HeadlessGame& Game() { return *game_; }
  HeadlessWorld& World() { return world_; }
  // The renderer's log (pictures or fonts it could not load).
  const Log& RendererLog() const { return log_; }
  // While paused, frames run their logic and are not drawn.
  void PauseDrawing(bool paused) { gate_.paused = paused; }
  // Draws one frame in `n` (1: every frame).
  void DrawEvery(uint64_t n) { gate_.every = n ? n : 1; }
  uint64_t FramesDrawn() const { return gate_.drawn; }
  // Each frame repaints only what changed since the last drawn one (the renderer's dirty regions).
  void RepaintChangesOnly(bool on) {
    if (renderer_) renderer_->SetDirtyRegions(on);
  }

 private:
  // Hands the frames to the SDL renderer unless paused.
  struct Gate : Renderer {
    SdlRenderer* to = nullptr;
    bool paused = false;
    uint64_t every = 1, seen = 0, drawn = 0;
    void Render(const Scene& scene) override {
      if (paused || !to || seen++ % every != 0) return;
      to->Render(scene);
      ++drawn;
    }
  };

  bool MakeTarget(Vec2 screen);

  Log log_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  Gate gate_;
  HeadlessWorld world_;
  std::unique_ptr<HeadlessGame> game_;
  bool ready_ = false;
};

}  // namespace zelvuna::bench
