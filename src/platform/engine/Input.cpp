#include "platform/engine/Input.hpp"

#include <functional>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Guarded.hpp"
#include "platform/engine/Node.hpp"
#include "platform/engine/Scene.hpp"

namespace zelvuna {

namespace {

bool IsTarget(const Node& n) { return n.button || n.hitArea || (n.image && n.image->blocksPointer); }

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

bool StillInScene(Scene& scene, Node* n) {
  if (!n) return false;
  std::function<bool(Node&)> find = [&](Node& cur) {
    if (&cur == n) return true;
    for (auto& c : cur.Children())
      if (find(*c)) return true;
    return false;
  };
  return find(scene.Root());
}

// Calls a handler the game set on node `n`; what it throws is logged and goes no further.
void Fire(Scene& scene, const Node& n, const char* what, const std::function<void()>& handler) {
  Guarded(
      scene.GetEngine().GetLog(), [&] { return std::string(what) + " of " + n.Path(); }, handler);
}

}  // namespace

Vec2 Input::CanvasSize() const {
  float scale = screenSize_.x / kCanvasWidth;
  return {kCanvasWidth, screenSize_.y / scale};
}

Vec2 Input::ScreenToCanvas(Vec2 s) const {
  float scale = screenSize_.x / kCanvasWidth;
  return {(s.x - screenSize_.x / 2) / scale, (screenSize_.y / 2 - s.y) / scale};
}

Vec2 Input::CanvasToScreen(Vec2 c) const {
  float scale = screenSize_.x / kCanvasWidth;
  return {c.x * scale + screenSize_.x / 2, screenSize_.y / 2 - c.y * scale};
}

Node* Input::HitTest(Scene& scene, Vec2 canvas) {
  Node* best = nullptr;
  Walk(scene.Root(), canvas, best);
  return best;
}

void Input::Dispatch(Scene& scene) {
  // A node may have gone since the last frame; never call into it.
  if (pressed_ && !StillInScene(scene, pressed_)) pressed_ = nullptr;
  if (hovered_ && !StillInScene(scene, hovered_)) hovered_ = nullptr;
  while (!queue_.empty()) {
    PointerEvent e = queue_.front();
    queue_.pop_front();
    Handle(scene, e);
  }
  while (!keys_.empty()) {
    KeyEvent k = std::move(keys_.front());
    keys_.pop_front();
    if (onKey) Guarded(scene.GetEngine().GetLog(), "key handler", [&] { onKey(k); });
  }
}

void Input::Handle(Scene& scene, const PointerEvent& e) {
  // A pointer that left the window is not anywhere in it: it stays where it was last seen.
  const bool left = e.kind == PointerEventKind::Leave;
  if (!left) {
    screen_ = e.screen;
    canvas_ = ScreenToCanvas(e.screen);
  }
  Node* under = left ? nullptr : HitTest(scene, canvas_);
  switch (e.kind) {
    case PointerEventKind::Down:
      held_ = true;
      pressed_ = under;
      hovered_ = under;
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
