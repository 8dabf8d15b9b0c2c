#include "platform/engine/FocusRing.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Input.hpp"
#include "platform/engine/Node.hpp"
#include "platform/engine/Scene.hpp"

namespace zelvuna {

namespace {

constexpr const char* kLineName = "focusRing";
constexpr const char* kInnerName = "focusRingInner";
constexpr float kRowTolerance = 60;  // canvas units: buttons this close in height share a row
constexpr float kMargin = 14;        // the ring's gap around its button
// Gold on a dark edge, so that it shows on light panels and dark backgrounds alike.
constexpr float kEdgeWidth = 20;
constexpr Color kEdgeColor{0.09f, 0.12f, 0.22f, 0.9f};
constexpr float kLineWidth = 10;
constexpr Color kLineColor{1.0f, 0.84f, 0.31f, 1.0f};
constexpr int kCornerSteps = 8;
constexpr float kSideWeight = 2;  // an arrow prefers buttons straight ahead to nearer ones aside

struct Rect {
  Vec2 centre, half;
};

Rect WorldRect(const Node& n) {
  Vec3 s = n.WorldScale();
  Vec2 size = n.RectSize();
  return {n.WorldPosition().XY(), {size.x * std::fabs(s.x) / 2, size.y * std::fabs(s.y) / 2}};
}

bool TakesPointer(const Node& n) {
  return n.button || n.hitArea || n.inputField || (n.image && n.image->blocksPointer);
}

bool CoversCanvas(const Node& n, Vec2 canvas) {
  Rect r = WorldRect(n);
  return r.centre.x - r.half.x <= -canvas.x / 2 + 1 && r.centre.x + r.half.x >= canvas.x / 2 - 1 &&
         r.centre.y - r.half.y <= -canvas.y / 2 + 1 && r.centre.y + r.half.y >= canvas.y / 2 - 1;
}

bool IsButton(const Node& n) { return n.button && n.button->interactable && n.button->onClick; }

// What the ring visits: buttons, and input fields (pressing one gives it the keyboard).
bool IsControl(const Node& n) { return IsButton(n) || n.inputField; }

// Whether anything of the node shows: a hidden tap target (a secret corner) is no button to offer.
bool Draws(const Node& n) {
  if (!n.ActiveSelf()) return false;
  if (n.image && n.image->color.a > 0) return true;
  if (n.text && !n.text->text.empty() && n.text->color.a > 0) return true;
  for (auto& c : n.Children())
    if (Draws(*c)) return true;
  return false;
}

// The buttons drawn over the last full-screen backdrop that takes the pointer, in drawing order.
std::vector<Node*> TopScreen(Scene& scene) {
  std::vector<Node*> found;
  const Vec2 canvas = scene.Root().Size();
  std::function<void(Node&)> walk = [&](Node& n) {
    if (!n.ActiveSelf()) return;
    if (TakesPointer(n) && CoversCanvas(n, canvas)) found.clear();
    if (IsControl(n)) found.push_back(&n);
    for (auto& c : n.Children()) walk(*c);
  };
  walk(scene.Root());
  return found;
}

bool OnCanvas(Vec2 p, Vec2 canvas) { return std::fabs(p.x) <= canvas.x / 2 && std::fabs(p.y) <= canvas.y / 2; }

bool InScene(Node& root, const Node* n) {
  if (&root == n) return true;
  for (auto& c : root.Children())
    if (InScene(*c, n)) return true;
  return false;
}

// A rounded rectangle around the button, closed, in canvas units.
std::vector<Vec3> Outline(const Rect& r) {
  const float hw = r.half.x + kMargin, hh = r.half.y + kMargin;
  const float radius = std::min(hw, hh) * 0.5f;
  const Vec2 corners[] = {{hw - radius, hh - radius},
                          {-(hw - radius), hh - radius},
                          {-(hw - radius), -(hh - radius)},
                          {hw - radius, -(hh - radius)}};
  std::vector<Vec3> points;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kCornerSteps; ++i) {
      double a = (90.0 * c + 90.0 * i / kCornerSteps) * M_PI / 180.0;
      points.push_back({r.centre.x + corners[c].x + radius * static_cast<float>(std::cos(a)),
                        r.centre.y + corners[c].y + radius * static_cast<float>(std::sin(a)), 0});
    }
  points.push_back(points.front());
  return points;
}

Vec2 Direction(FocusRing::Step step) {
  switch (step) {
    case FocusRing::Step::Up:
      return {0, 1};
    case FocusRing::Step::Down:
      return {0, -1};
    case FocusRing::Step::Left:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

// The nearest button ahead of `from` in the arrow's direction, or nullptr.
Node* Ahead(const std::vector<Node*>& buttons, const Node* from, Vec2 dir) {
  const Vec2 at = from->WorldPosition().XY();
  Node* best = nullptr;
  float bestScore = 0;
  for (Node* b : buttons) {
    if (b == from) continue;
    Vec2 d = b->WorldPosition().XY() - at;
    float ahead = d.x * dir.x + d.y * dir.y;
    if (ahead <= 1) continue;
    float aside = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = ahead + kSideWeight * aside;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

bool FocusRing::Pressable(Scene& scene, const Node& button) {
  if (!IsControl(button) || !button.ActiveInHierarchy()) return false;
  const Vec2 canvas = scene.Root().Size();
  if (CoversCanvas(button, canvas) || !Draws(button)) return false;
  Vec2 centre = button.WorldPosition().XY();
  return OnCanvas(centre, canvas) && Input::HitTest(scene, centre) == &button;
}

std::vector<Node*> FocusRing::Buttons(Scene& scene) {
  std::vector<Node*> buttons;
  for (Node* b : TopScreen(scene))
    if (Pressable(scene, *b)) buttons.push_back(b);
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const Node* a, const Node* b) { return a->WorldPosition().y > b->WorldPosition().y; });
  // Rows: a button within the tolerance of the row's first one joins it; each row runs left to right.
  for (size_t start = 0; start < buttons.size();) {
    size_t end = start + 1;
    const float top = buttons[start]->WorldPosition().y;
    while (end < buttons.size() && top - buttons[end]->WorldPosition().y < kRowTolerance) ++end;
    std::stable_sort(buttons.begin() + static_cast<std::ptrdiff_t>(start),
                     buttons.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Node* a, const Node* b) { return a->WorldPosition().x < b->WorldPosition().x; });
    start = end;
  }
  return buttons;
}

Node* FocusRing::BackButton(Scene& scene) {
  std::vector<Node*> top = TopScreen(scene);
  for (auto it = top.rbegin(); it != top.rend(); ++it)
    if ((*it)->button && (*it)->button->back) return *it;
  return nullptr;
}

void FocusRing::Move(Scene& scene, Step step) {
  std::vector<Node*> buttons = Buttons(scene);
  if (buttons.empty()) {
    ringed_ = nullptr;
    shown_ = false;
    return;
  }
  auto at = std::find(buttons.begin(), buttons.end(), ringed_);
  const bool had = at != buttons.end();
  shown_ = true;
  if (!had) {
    ringed_ = step == Step::Previous ? buttons.back() : buttons.front();
    return;
  }
  size_t i = static_cast<size_t>(at - buttons.begin());
  switch (step) {
    case Step::Next:
      ringed_ = buttons[(i + 1) % buttons.size()];
      break;
    case Step::Previous:
      ringed_ = buttons[(i + buttons.size() - 1) % buttons.size()];
      break;
    default:
      if (Node* next = Ahead(buttons, ringed_, Direction(step))) ringed_ = next;
      break;
  }
}

Node* FocusRing::Target(Scene& scene) {
  if (!shown_ || !ringed_ || !InScene(scene.Root(), ringed_) || !Pressable(scene, *ringed_)) return nullptr;
  return ringed_;
}

void FocusRing::Draw(Scene& scene) {
  Node& root = scene.Root();
  Node* target = Target(scene);
  if (!target && !line_) return;
  if (!line_) {
    line_ = &root.AddChild(kLineName);
    line_->polyline.emplace();
    line_->polyline->width = kEdgeWidth;
    line_->polyline->color = kEdgeColor;
    Node& inner = line_->AddChild(kInnerName);
    inner.polyline.emplace();
    inner.polyline->width = kLineWidth;
    inner.polyline->color = kLineColor;
  }
  // Drawn over everything: the last child of the root.
  if (root.ChildCount() > 0 && root.Child(root.ChildCount() - 1) != line_) line_->SetParent(&root);
  line_->SetActive(target != nullptr);
  if (!target) return;
  line_->polyline->points = Outline(WorldRect(*target));
  if (Node* inner = line_->Child(0)) inner->polyline->points = line_->polyline->points;
}

}  // namespace zelvuna
