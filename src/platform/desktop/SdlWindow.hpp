#pragma once
// The desktop window: an SDL2 window in the phone's portrait shape, the frame loop with the frame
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

  // False (with the reason in `error`) when there is no display; never waits long for one.
  bool Open(const std::string& title, Vec2 size, std::string& error);
  SDL_Renderer* Renderer() const { return renderer_; }
  // The drawable size in pixels (larger than the window on high-density screens).
  Vec2 PixelSize() const;

  // Runs frames until the window closes or `quitRequested` says so.
  template <class QuitCheck>
  void Run(Engine& engine, QuitCheck quitRequested) {
    while (RunFrame(engine) && !quitRequested()) {
    }
  }

 private:
  bool RunFrame(Engine& engine);
  void Pump(Engine& engine, bool& open);
  // Hands one SDL event to the engine's input: mouse as the pointer, typed text and the game's keys.
  static void Translate(const SDL_Event& e, Vec2 perUnit, Input& in);
  static void TranslateKey(const SDL_KeyboardEvent& k, Input& in);
  static void QueuePaste(Input& in);
  // Tells SDL where the focused input field is, when the focus moves.
  void PlaceTextEntry(Input& in);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Uint64 last_ = 0;
  const Node* placedField_ = nullptr;
};

// True when a display is there to open a window on.
bool DisplayAvailable();

}  // namespace zelvuna
