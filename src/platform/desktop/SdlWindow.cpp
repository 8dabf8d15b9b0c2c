/*
 * Opens an SDL2 window with its renderer and drives the engine one frame at a time. Open has to
 * succeed before frames run, since they use the window, the renderer and the start time it sets.
 * Each frame first queues the waiting mouse events in drawable pixels, then waits out the frame
 * rate cap, then gives the engine the seconds since the previous frame.
 */
#include "platform/desktop/SdlWindow.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

SdlWindow::~SdlWindow() {
  // The renderer goes before the window it draws to; the checks allow for an Open that stopped
  // part way.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const std::string& title, Vec2 size, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (TTF_WasInit() == 0) TTF_Init();
  IMG_Init(IMG_INIT_PNG);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.x),
                             static_cast<int>(size.y), SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  // Starts the frame clock, so the first frame does not count from zero.
  last_ = SDL_GetPerformanceCounter();
  return true;
}

Vec2 SdlWindow::PixelSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::Pump(Engine& engine, bool& open) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  Vec2 px = PixelSize();
  // Mouse positions come in window units: with a window 400 wide and 800 pixels of output, sx is 2
  // and a press at x 150 is queued at 300.
  float sx = px.x / static_cast<float>(ww), sy = px.y / static_cast<float>(wh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Input& in = engine.GetInput();
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          in.Queue(
              {PointerEventKind::Down, {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy}});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          in.Queue({PointerEventKind::Up, {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy}});
        break;
      case SDL_MOUSEMOTION:
        in.Queue({PointerEventKind::Move, {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy}});
        break;
      default:
        break;
    }
  }
  engine.GetInput().SetScreen(px);
}

bool SdlWindow::RunFrame(Engine& engine) {
  bool open = true;
  Pump(engine, open);
  if (!open) return false;
  int fps = engine.TargetFrameRate();
  // A rate of zero or less means no cap.
  double minFrame = fps > 0 ? 1.0 / fps : 0.0;
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
  if (elapsed < minFrame) {
    // The cast drops part milliseconds: at 60 fps with 10 ms gone, 6.67 becomes 6. Elapsed is then
    // measured again, because a sleep can overrun.
    SDL_Delay(static_cast<Uint32>((minFrame - elapsed) * 1000));
    elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
  }
  last_ = SDL_GetPerformanceCounter();
  engine.Frame(elapsed);
  return true;
}

}  // namespace zelvuna
