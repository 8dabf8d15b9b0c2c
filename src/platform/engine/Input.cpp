#include "platform/engine/Input.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/engine/Engine.hpp"
#include "platform/engine/FieldText.hpp"
#include "platform/engine/Guarded.hpp"
#include "platform/engine/Node.hpp"
#include "platform/engine/Scene.hpp"

namespace zelvuna {

namespace {

bool IsTarget(const Node& n) { return n.button || n.hitArea || n.inputField || (n.image && n.image->blocksPointer); }

bool Contains(const Node& n, Vec2 p) {
  Vec3 c = n.WorldPosition();
  Vec3 s = n.WorldScale();
  if (n.hitArea) {
    float r = n.hitArea->radius * std::fabs(s.x);
    Vec2 d = p - c.XY();
    return d.x * d.x + d.y * d.y <= r * r;
  }
  Vec2 size = n.RectSize();
  float hw = size.x * std::fabs(s.x) / 2, hh = size.y * std::fabs(s.y) / 2;
  return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}

// Later nodes draw over earlier ones, so the last hit in depth-first order is the topmost.
void Walk(Node& n, Vec2 p, Node*& best) {
  if (!n.ActiveSelf()) return;
  if (IsTarget(n) && Contains(n, p)) best = &n;
  for (auto& c : n.Children()) Walk(*c, p, best);
}

// A typed space presses the ringed button; the wheel has no space to type.
bool IsSpace(const KeyEvent& k) { return k.kind == KeyKind::Text && k.text == " "; }

// Calls a handler the game set on node `n`; what it throws is logged and goes no further.
void Fire(Scene& scene, const Node& n, const char* what, const std::function<void()>& handler) {
  Guarded(
      scene.GetEngine().GetLog(), [&] { return std::string(what) + " of " + n.Path(); }, handler);
}

// The caret drawn after a focused field's text, and how much of its colour the placeholder keeps.
constexpr const char* kCaret = "|";
constexpr float kPlaceholderAlpha = 0.45f;

// Mirrors a field's value into the text part that draws it (made when the layout gave none).
void ShowField(Node& n, bool focused) {
  InputFieldPart& field = *n.inputField;
  if (!n.text) n.text.emplace();
  TextPart& shown = *n.text;
  if (!field.colorKnown) {
    field.color = shown.color;
    field.colorKnown = true;
  }
  const bool placeholder = field.text.empty() && !focused && !field.placeholder.empty();
  Color color = field.color;
  if (placeholder) color.a *= kPlaceholderAlpha;
  std::string text = placeholder ? field.placeholder : (focused ? field.text + kCaret : field.text);
  if (shown.text != text) shown.text = std::move(text);
  shown.color = color;
}

// The scene's list of fields, so that no frame walks the tree for them.
void ShowFields(Scene& scene, const Node* focused) {
  for (Node* n : scene.NodesWithParts().fields)
    if (n->inputField && n->ActiveInHierarchy()) ShowField(*n, n == focused);
}

}  // namespace

void Input::Focus(Node* field) { focused_ = field && field->inputField ? field : nullptr; }

void Input::Forget(const Node* n) {
  if (pressed_ == n) pressed_ = nullptr;
  if (hovered_ == n) hovered_ = nullptr;
  if (focused_ == n) focused_ = nullptr;
}

// A field that is gone was forgotten as it went (Forget).
void Input::CheckFocus() {
  if (focused_ && (!focused_->inputField || !focused_->ActiveInHierarchy())) focused_ = nullptr;
}

bool Input::KeyToField(Scene& scene, const KeyEvent& k) {
  CheckFocus();  // the handler of an earlier key may have hidden it
  if (!focused_) return false;
  InputFieldPart& field = *focused_->inputField;
  const size_t maxLength = field.maxLength > 0 ? static_cast<size_t>(field.maxLength) : 0;
  switch (k.kind) {
    case KeyKind::Text:
      AppendToField(field.text, k.text, maxLength, false);
      break;
    case KeyKind::Paste:
      AppendToField(field.text, k.text, maxLength, true);
      break;
    case KeyKind::Backspace:
      RemoveLastCharacter(field.text);
      break;
    case KeyKind::Escape:
      focused_ = nullptr;
      break;
    case KeyKind::Tab:
    case KeyKind::BackTab:
      focused_ = nullptr;
      return false;  // and the ring moves on
    case KeyKind::Up:
    case KeyKind::Down:
    case KeyKind::Left:
    case KeyKind::Right:
      break;  // a field has no caret to move
    case KeyKind::Return: {
      Node* submitted = focused_;
      focused_ = nullptr;
      // A copy: the handler may change the field, or take it away.
      std::function<void()> submit = field.onSubmit;
      if (submit) Fire(scene, *submitted, "submit handler", submit);
      break;
    }
  }
  return true;
}

void Input::SetScreen(Vec2 pixels) {
  screenSize_ = pixels;
  area_ = GameArea(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
}

namespace {
// Pixels per canvas unit in the game area (never 0, so an empty screen maps nowhere in particular).
float PixelsPerUnit(const PixelArea& a) { return std::max(1, a.width) / kCanvasWidth; }
}  // namespace

Vec2 Input::CanvasSize() const { return {kCanvasWidth, static_cast<float>(area_.height) / PixelsPerUnit(area_)}; }

Vec2 Input::ScreenToCanvas(Vec2 s) const {
  float scale = PixelsPerUnit(area_);
  float cx = static_cast<float>(area_.x) + static_cast<float>(area_.width) / 2;
  float cy = static_cast<float>(area_.y) + static_cast<float>(area_.height) / 2;
  return {(s.x - cx) / scale, (cy - s.y) / scale};
}

Vec2 Input::CanvasToScreen(Vec2 c) const {
  float scale = PixelsPerUnit(area_);
  float cx = static_cast<float>(area_.x) + static_cast<float>(area_.width) / 2;
  float cy = static_cast<float>(area_.y) + static_cast<float>(area_.height) / 2;
  return {c.x * scale + cx, cy - c.y * scale};
}

Node* Input::HitTest(Scene& scene, Vec2 canvas) {
  Node* best = nullptr;
  Walk(scene.Root(), canvas, best);
  return best;
}

void Input::Dispatch(Scene& scene) {
  // A node that has gone since the last frame has been forgotten already, so nothing calls into it.
  CheckFocus();
  while (!queue_.empty()) {
    PointerEvent e = queue_.front();
    queue_.pop_front();
    Handle(scene, e);
  }
  while (!keys_.empty()) {
    KeyEvent k = std::move(keys_.front());
    keys_.pop_front();
    if (KeyToField(scene, k)) continue;
    bool used = false;
    if (onKey) Guarded(scene.GetEngine().GetLog(), "key handler", [&] { used = onKey(k); });
    if (!used) KeyToButtons(scene, k);
  }
  CheckFocus();
  ShowFields(scene, focused_);
  ring_.Draw(scene);
}

void Input::KeyToButtons(Scene& scene, const KeyEvent& k) {
  static constexpr std::pair<KeyKind, FocusRing::Step> kSteps[] = {
      {KeyKind::Tab, FocusRing::Step::Next},  {KeyKind::BackTab, FocusRing::Step::Previous},
      {KeyKind::Up, FocusRing::Step::Up},     {KeyKind::Down, FocusRing::Step::Down},
      {KeyKind::Left, FocusRing::Step::Left}, {KeyKind::Right, FocusRing::Step::Right}};
  for (const auto& [kind, step] : kSteps)
    if (k.kind == kind) {
      ring_.Move(scene, step);
      return;
    }
  Node* press = nullptr;
  if (k.kind == KeyKind::Return || IsSpace(k))
    press = ring_.Target(scene);
  else if (k.kind == KeyKind::Escape)
    press = FocusRing::BackButton(scene);
  if (!press) return;
  if (press->inputField)
    focused_ = press;
  else
    Fire(scene, *press, "button", press->button->onClick);
}

bool Input::PressButton(Scene& scene, Node& button) {
  if (!button.button || !FocusRing::Pressable(scene, button)) return false;
  Fire(scene, button, "button", button.button->onClick);
  return true;
}

void Input::Handle(Scene& scene, const PointerEvent& e) {
  // A pointer that left the window is not anywhere in it: it stays where it was last seen.
  const bool left = e.kind == PointerEventKind::Leave;
  if (!left) {
    screen_ = e.screen;
    canvas_ = ScreenToCanvas(e.screen);
  }
  const bool inArea = !left && area_.Contains(e.screen.x, e.screen.y);
  Node* under = inArea ? HitTest(scene, canvas_) : nullptr;
  switch (e.kind) {
    case PointerEventKind::Down:
      ring_.Hide();
      held_ = true;
      pressed_ = under;
      hovered_ = under;
      // A press on a field focuses it; a press anywhere else ends the focus.
      focused_ = under && under->inputField ? under : nullptr;
      if (under && under->hitArea && under->hitArea->onPressed)
        Fire(scene, *under, "pressed handler", under->hitArea->onPressed);
      break;
    case PointerEventKind::Move:
      if (under != hovered_) {
        hovered_ = under;
        if (held_ && under && under->hitArea && under->hitArea->onEntered)
          Fire(scene, *under, "entered handler", under->hitArea->onEntered);
      }
      break;
    case PointerEventKind::Leave: {
      hovered_ = nullptr;
      if (!held_) break;
      held_ = false;
      Node* pressed = pressed_;
      pressed_ = nullptr;
      if (pressed && pressed->hitArea && pressed->hitArea->onReleased)
        Fire(scene, *pressed, "released handler", pressed->hitArea->onReleased);
      break;
    }
    case PointerEventKind::Up: {
      held_ = false;
      Node* pressed = pressed_;
      pressed_ = nullptr;
      if (!pressed) break;
      if (pressed->hitArea && pressed->hitArea->onReleased)
        Fire(scene, *pressed, "released handler", pressed->hitArea->onReleased);
      if (pressed == under && pressed->button && pressed->button->interactable && pressed->button->onClick &&
          pressed->ActiveInHierarchy())
        Fire(scene, *pressed, "button", pressed->button->onClick);
      break;
    }
  }
}

}  // namespace zelvuna
