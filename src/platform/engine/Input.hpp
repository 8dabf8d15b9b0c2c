#pragma once
// The primary pointer. Platform back-ends queue raw events in screen pixels; the engine hands them
// to the scene in the frame's pointer step: a press goes to the topmost target under the pointer,
// moving into a circular hit area fires its entered event, a release fires the released event of
// the pressed target and a click when a button is released over itself.

#include <deque>
#include <functional>
#include <string>

#include "platform/engine/Math.hpp"

namespace zelvuna {

class Node;
class Scene;

// Leave: the pointer left the window or the window lost focus; a press in progress ends as a
// release would (no click).
enum class PointerEventKind { Down, Move, Up, Leave };

struct PointerEvent {
  PointerEventKind kind;
  Vec2 screen;
};

// Keyboard: typed text (UTF-8, one or more letters) and the few keys the game uses.
enum class KeyKind { Text, Backspace, Return, Escape };

struct KeyEvent {
  KeyKind kind;
  std::string text;  // for Text
};

class Input {
 public:
  void Queue(PointerEvent e) { queue_.push_back(e); }
  void QueueKey(KeyEvent e) { keys_.push_back(std::move(e)); }
  // The game's keyboard handler; keys are handed out after the frame's pointer events.
  std::function<void(const KeyEvent&)> onKey;
  // Hands the queued events to the scene.
  void Dispatch(Scene& scene);

  bool PointerHeld() const { return held_; }
  Vec2 PointerScreen() const { return screen_; }
  // Pointer in canvas units (origin at the centre, y up); one world unit is 100 of them.
  Vec2 PointerCanvas() const { return canvas_; }

  // Screen geometry: the canvas is 1440 units wide and as tall as the screen's shape makes it.
  void SetScreen(Vec2 pixels) { screenSize_ = pixels; }
  Vec2 ScreenSize() const { return screenSize_; }
  Vec2 CanvasSize() const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;

  // Topmost pointer target under a canvas point, or nullptr.
  static Node* HitTest(Scene& scene, Vec2 canvas);

 private:
  void Handle(Scene& scene, const PointerEvent& e);

  std::deque<PointerEvent> queue_;
  std::deque<KeyEvent> keys_;
  bool held_ = false;
  Vec2 screen_;
  Vec2 canvas_;
  Vec2 screenSize_{1080, 2220};
  Node* pressed_ = nullptr;
  Node* hovered_ = nullptr;
};

inline constexpr float kCanvasWidth = 1440.0f;
inline constexpr float kCanvasPerWorld = 100.0f;

}  // namespace zelvuna
