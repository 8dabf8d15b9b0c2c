#include "platform/sdl/SdlWindow.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameArea.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

SdlWindow::~SdlWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const std::string& title, Vec2 size, std::string& error, const char* videoDrivers) {
  if (videoDrivers) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDrivers);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    if (error.empty() || error.find("not been initialized") != std::string::npos) error = "no display server answers";
    return false;
  }
  // The 2D renderer draws no depth: a depth buffer would only take memory beside the canvas.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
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
  // Text entry stays on for the whole run: the puzzle takes typed letters whenever no field is focused.
  SDL_StartTextInput();
  last_ = SDL_GetPerformanceCounter();
  return true;
}

Vec2 SdlWindow::PixelSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::PixelsPerUnit() const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  Vec2 px = PixelSize();
  return {px.x / static_cast<float>(std::max(1, ww)), px.y / static_cast<float>(std::max(1, wh))};
}

Vec2 SdlWindow::GameAreaSize() const {
  Vec2 px = PixelSize();
  PixelArea area = GameArea(static_cast<int>(px.x), static_cast<int>(px.y));
  return {static_cast<float>(area.width), static_cast<float>(area.height)};
}

void SdlWindow::Pump(Engine& engine, bool& open) {
  // Mouse positions come in window units; the engine's screen is the drawable's pixels, and the
  // engine finds the game's area in them (a resized window is laid out again in the next frame).
  Vec2 perUnit = PixelsPerUnit();
  Input& in = engine.GetInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    Translate(e, perUnit, in);
  }
  in.SetScreen(PixelSize());
}

void SdlWindow::Translate(const SDL_Event& e, Vec2 perUnit, Input& in) {
  auto at = [&](Sint32 x, Sint32 y) {
    return Vec2{static_cast<float>(x) * perUnit.x, static_cast<float>(y) * perUnit.y};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) in.Queue({PointerEventKind::Down, at(e.button.x, e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) in.Queue({PointerEventKind::Up, at(e.button.x, e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      in.Queue({PointerEventKind::Move, at(e.motion.x, e.motion.y)});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        in.Queue({PointerEventKind::Leave, {}});
      break;
    case SDL_TEXTINPUT:
      in.QueueKey({KeyKind::Text, e.text.text});
      break;
    case SDL_KEYDOWN:
      TranslateKey(e.key, in);
      break;
    default:
      break;
  }
}

void SdlWindow::TranslateKey(const SDL_KeyboardEvent& k, Input& in) {
  switch (k.keysym.sym) {
    case SDLK_BACKSPACE:
      in.QueueKey({KeyKind::Backspace, {}});  // held down, it repeats
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!k.repeat) in.QueueKey({KeyKind::Return, {}});
      break;
    case SDLK_ESCAPE:
      if (!k.repeat) in.QueueKey({KeyKind::Escape, {}});
      break;
    // The focus ring's keys (held down, they repeat); a space and the digits arrive as typed text.
    case SDLK_TAB:
      in.QueueKey({(k.keysym.mod & KMOD_SHIFT) ? KeyKind::BackTab : KeyKind::Tab, {}});
      break;
    case SDLK_UP:
      in.QueueKey({KeyKind::Up, {}});
      break;
    case SDLK_DOWN:
      in.QueueKey({KeyKind::Down, {}});
      break;
    case SDLK_LEFT:
      in.QueueKey({KeyKind::Left, {}});
      break;
    case SDLK_RIGHT:
      in.QueueKey({KeyKind::Right, {}});
      break;
    case SDLK_v:
      if (k.keysym.mod & KMOD_CTRL) QueuePaste(in);
      break;
    case SDLK_INSERT:
      if (k.keysym.mod & KMOD_SHIFT) QueuePaste(in);
      break;
    default:
      break;
  }
}

void SdlWindow::QueuePaste(Input& in) {
  char* clip = SDL_GetClipboardText();  // "" when the clipboard holds no text; freed either way
  if (!clip) return;
  if (*clip) in.QueueKey({KeyKind::Paste, clip});
  SDL_free(clip);
}

void SdlWindow::PlaceTextEntry(Input& in) {
  Node* field = in.FocusedField();
  if (field == placedField_) return;
  placedField_ = field;
  if (!field) return;
  // An input method shows its candidates next to the field: its rectangle in window units.
  Vec3 centre = field->WorldPosition();
  Vec3 scale = field->WorldScale();
  Vec2 half{field->RectSize().x * std::fabs(scale.x) / 2, field->RectSize().y * std::fabs(scale.y) / 2};
  Vec2 topLeft = in.CanvasToScreen({centre.x - half.x, centre.y + half.y});
  Vec2 bottomRight = in.CanvasToScreen({centre.x + half.x, centre.y - half.y});
  Vec2 perUnit = PixelsPerUnit();
  auto unit = [](float pixels, float per) { return static_cast<int>(pixels / per); };
  int x0 = unit(topLeft.x, perUnit.x), y0 = unit(topLeft.y, perUnit.y);
  SDL_Rect r{x0, y0, unit(bottomRight.x, perUnit.x) - x0, unit(bottomRight.y, perUnit.y) - y0};
  SDL_SetTextInputRect(&r);
}

void SdlWindow::Resize(Vec2 size) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  int nw = std::max(1, static_cast<int>(size.x)), nh = std::max(1, static_cast<int>(size.y));
  if (w != nw || h != nh) SDL_SetWindowSize(window_, nw, nh);
}

bool SdlWindow::OnPace(double minFrame) {
  // An animation frame this much before the frame's due time still takes it.
  constexpr double kPaceSlack = 0.004;
  double now = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  if (now < nextFrame_ - kPaceSlack) return false;
  // Never more than one frame behind: after a stall the pace starts again from now.
  nextFrame_ = std::max(nextFrame_, now - minFrame) + minFrame;
  return true;
}

bool SdlWindow::Step(Engine& engine, bool wait) {
  bool open = true;
  Pump(engine, open);
  if (!open) return false;
  int fps = engine.TargetFrameRate();
  double minFrame = fps > 0 ? 1.0 / fps : 0.0;
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
  if (!wait) {
    if (!OnPace(minFrame)) return true;
  } else if (elapsed < minFrame) {
    SDL_Delay(static_cast<Uint32>((minFrame - elapsed) * 1000));
    elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
  }
  last_ = SDL_GetPerformanceCounter();
  engine.Frame(elapsed);
  PlaceTextEntry(engine.GetInput());
  return true;
}

}  // namespace zelvuna
