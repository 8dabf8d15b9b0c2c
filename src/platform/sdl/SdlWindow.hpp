#pragma once
// The desktop window: an SDL2 window in the phone's portrait shape (resizable: the game keeps to
// its game area, GameArea.hpp, drawn at the drawable's own pixels), the frame loop with the frame
// rate cap, the mouse as the primary pointer (leaving the window or losing the focus ends a press)
// and the keyboard (typed text, Backspace, Return, Escape, and Ctrl+V or Shift+Insert pasting the
// clipboard's text).

#include <SDL.h>

#include <string>

#include "platform/engine/Math.hpp"

namespace zelvuna {

class Engine;
class Input;
class Node;

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False (with the reason in `error`) when no window opens. `videoDrivers`: SDL's video drivers to
  // try, in order (null: SDL's own choice).
  bool Open(const std::string& title, Vec2 size, std::string& error, const char* videoDrivers = nullptr);
  SDL_Renderer* Renderer() const { return renderer_; }
  // The drawable size in pixels (larger than the window on high-density screens).
  Vec2 PixelSize() const;
  // The game's part of it in pixels: the whole, or the nearest shape the layout is made for.
  Vec2 GameAreaSize() const;

  // Runs frames until the window closes or `quitRequested` says so.
  template <class QuitCheck>
  void Run(Engine& engine, QuitCheck quitRequested) {
    while (Step(engine, true) && !quitRequested()) {
    }
  }
  // Takes the events, then runs a frame once the frame-rate cap allows one: `wait` sleeps until it
  // does, else it returns at once (a browser calls again on its next animation frame). False when
  // the window was closed.
  bool Step(Engine& engine, bool wait);
  // Gives the window a new size in window units (the page's canvas follows its element's size).
  void Resize(Vec2 size);

 private:
  void Pump(Engine& engine, bool& open);
  // Hands one SDL event to the engine's input: mouse as the pointer, typed text and the game's keys.
  static void Translate(const SDL_Event& e, Vec2 perUnit, Input& in);
  static void TranslateKey(const SDL_KeyboardEvent& k, Input& in);
  static void QueuePaste(Input& in);
  // Tells SDL where the focused input field is, when the focus moves.
  void PlaceTextEntry(Input& in);
  // Drawable pixels per window unit (more than 1 on a high-density screen).
  Vec2 PixelsPerUnit() const;
  // A browser calls Step on each of its animation frames (60 or 120 a second): true on those that
  // keep closest to the frame-rate cap's pace, so a 60 Hz display gets 40 frames a second, not 30.
  bool OnPace(double minFrame);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Uint64 last_ = 0;
  const Node* placedField_ = nullptr;
  double nextFrame_ = 0;  // when the next frame is due (OnPace), in seconds of the performance counter
};

}  // namespace zelvuna
