#pragma once
// The primary pointer. Platform back-ends queue raw events in screen pixels; the engine hands them
// to the scene in the frame's pointer step: a press goes to the topmost target under the pointer,
// moving into a circular hit area fires its entered event, a release fires the released event of
// the pressed target and a click when a button is released over itself.
//
// Keys go to the focused input field, if there is one, else to the game's onKey; what the game does
// not use works the buttons (FocusRing): Tab, Shift+Tab and the arrows move the ring, Return and
// Space press the ringed button, Escape presses the top screen's back button. A press on an active
// input field focuses it; a press anywhere else, Return, Escape, Tab, or the field going inactive or
// away ends the focus. Each frame the fields' values are mirrored into their text parts.

#include <deque>
#include <functional>
#include <string>

#include "platform/engine/FocusRing.hpp"
#include "platform/engine/GameArea.hpp"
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

// Keyboard: typed text (UTF-8, one or more letters; a space and the digits come as text too), the
// few keys the game and the focus ring use, and a paste (the clipboard's text, Ctrl+V or
// Shift+Insert on the desktop). BackTab is Shift+Tab.
enum class KeyKind { Text, Backspace, Return, Escape, Paste, Tab, BackTab, Up, Down, Left, Right };

struct KeyEvent {
  KeyKind kind;
  std::string text;  // for Text and Paste
};

class Input {
 public:
  void Queue(PointerEvent e) { queue_.push_back(e); }
  void QueueKey(KeyEvent e) { keys_.push_back(std::move(e)); }
  // The game's keyboard handler, true when it used the key; keys are handed out after the frame's
  // pointer events. It gets no keys while an input field has the focus.
  std::function<bool(const KeyEvent&)> onKey;
  // Hands the queued events to the scene.
  void Dispatch(Scene& scene);

  bool PointerHeld() const { return held_; }
  Vec2 PointerScreen() const { return screen_; }
  // Pointer in canvas units (origin at the centre, y up); one world unit is 100 of them.
  Vec2 PointerCanvas() const { return canvas_; }

  // Screen geometry. Pointer events come in the whole screen's pixels; the game draws in its game
  // area (GameArea.hpp), and the canvas is 1440 units wide and as tall as the area's shape makes it.
  // A pointer in the margins around the area is over nothing.
  void SetScreen(Vec2 pixels);
  Vec2 ScreenSize() const { return screenSize_; }
  const PixelArea& Area() const { return area_; }
  Vec2 AreaSize() const { return {static_cast<float>(area_.width), static_cast<float>(area_.height)}; }
  // Height ÷ width of the game area: the shape the layout follows.
  float AreaRatio() const { return area_.Ratio(); }
  Vec2 CanvasSize() const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;

  // Topmost pointer target under a canvas point, or nullptr.
  static Node* HitTest(Scene& scene, Vec2 canvas);

  // The input field that has the keyboard focus, or nullptr. Focus() takes a node with an input
  // field (anything else, or nullptr, ends the focus); a field that is not active loses it again in
  // the next frame.
  Node* FocusedField() const { return focused_; }
  void Focus(Node* field);
  // True while typed text goes to a field (the desktop places its text-entry window there).
  bool EditingText() const { return focused_ != nullptr; }

  // Lets go of a node that is being destroyed (the pressed, hovered or focused one), so that no frame
  // has to look for them in the tree.
  void Forget(const Node* n);

  // Presses a button as a tap at its centre would, when one would (a key of the game for a button).
  bool PressButton(Scene& scene, Node& button);
  // The button under the visible focus ring, or nullptr.
  Node* RingedButton(Scene& scene) { return ring_.Target(scene); }

 private:
  void Handle(Scene& scene, const PointerEvent& e);
  // Drops the focus of a field that is hidden or no field any more.
  void CheckFocus();
  // Hands one key to the focused field (true) or leaves it to onKey (false).
  bool KeyToField(Scene& scene, const KeyEvent& k);
  // What a key the game did not use does to the buttons.
  void KeyToButtons(Scene& scene, const KeyEvent& k);

  std::deque<PointerEvent> queue_;
  std::deque<KeyEvent> keys_;
  bool held_ = false;
  Vec2 screen_;
  Vec2 canvas_;
  Vec2 screenSize_{1080, 2220};
  PixelArea area_{0, 0, 1080, 2220};
  Node* pressed_ = nullptr;
  Node* hovered_ = nullptr;
  Node* focused_ = nullptr;
  FocusRing ring_;
};

inline constexpr float kCanvasWidth = 1440.0f;
inline constexpr float kCanvasPerWorld = 100.0f;

}  // namespace zelvuna
