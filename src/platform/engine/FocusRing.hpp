#pragma once
// Keyboard control of the buttons: a visible ring that Tab, Shift+Tab and the arrow keys move over
// the buttons of the top screen, and the back button of that screen for Escape (and, on phones, the
// back gesture). Every platform only reports its keys; what a key does to the buttons is decided
// here, the same everywhere.
//
// The top screen is what lies over the last full-screen backdrop that takes the pointer: the
// buttons and input fields drawn from there on. Of those, the ring visits the ones a tap at their
// centre would reach (shown, not covered, on the screen), in reading order. A back button is one the layout marks
// `"back": true`; the last one drawn on the top screen is the one Escape presses.

#include <vector>

#include "platform/engine/Math.hpp"

namespace zelvuna {

class Node;
class Scene;

class FocusRing {
 public:
  enum class Step { Next, Previous, Up, Down, Left, Right };

  // The buttons the ring may visit, top row first, left to right in a row.
  static std::vector<Node*> Buttons(Scene& scene);
  // The top screen's back button, or nullptr.
  static Node* BackButton(Scene& scene);
  // Whether a tap at the button's (or field's) centre would reach it now.
  static bool Pressable(Scene& scene, const Node& button);

  // Shows the ring (on the first button when it had none) or moves it one step.
  void Move(Scene& scene, Step step);
  // The button under the shown ring, while it can still be pressed; else nullptr.
  Node* Target(Scene& scene);
  bool Shown() const { return shown_; }
  // A pointer press hides the ring: the player went back to the mouse or finger.
  void Hide() { shown_ = false; }
  // Draws the ring around its button (line nodes kept last under the root), or hides it.
  void Draw(Scene& scene);

 private:
  Node* ringed_ = nullptr;
  bool shown_ = false;
  Node* line_ = nullptr;
};

}  // namespace zelvuna
