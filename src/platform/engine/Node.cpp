#include "platform/engine/Node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Scene.hpp"

namespace zelvuna {

namespace {
Vec3 RotateZ(Vec3 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Node::Node(Scene* scene, std::string nodeName) : name(std::move(nodeName)), scene_(scene) {}

Node::~Node() {
  // Children first, then this node's behaviours: what a child's behaviour holds of us stays valid.
  children_.clear();
  for (auto& b : behaviours_) scene_->Unregister(b.get());
  behaviours_.clear();
}

Node& Node::AddChild(std::string childName) {
  children_.push_back(std::make_unique<Node>(scene_, std::move(childName)));
  children_.back()->parent_ = this;
  return *children_.back();
}

void Node::RemoveChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  std::unique_ptr<Node> dying = std::move(*it);
  children_.erase(it);
  dying.reset();
}

bool Node::SetParent(Node* newParent, size_t index) {
  if (!parent_ || !newParent || newParent->scene_ != scene_) return false;
  for (const Node* n = newParent; n; n = n->parent_)
    if (n == this) return false;
  bool wasActive = ActiveInHierarchy();
  Vec3 world = WorldPosition();
  Vec3 worldScale = WorldScale();
  float worldTurn = WorldRotationZ();

  auto& from = parent_->children_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  from.erase(it);
  auto& to = newParent->children_;
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(std::min(index, to.size())), std::move(self));
  parent_ = newParent;

  Vec3 ps = parent_->WorldScale();
  auto keep = [](float w, float p) { return p != 0 ? w / p : w; };
  localScale = {keep(worldScale.x, ps.x), keep(worldScale.y, ps.y), keep(worldScale.z, ps.z)};
  localRotation.z = worldTurn - parent_->WorldRotationZ();
  if (!stretch) SetWorldPosition(world);

  bool nowActive = ActiveInHierarchy();
  if (active_ && wasActive != nowActive) ActivationChanged(nowActive);
  return true;
}

size_t Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& c = parent_->children_;
  auto it = std::find_if(c.begin(), c.end(), [&](const auto& n) { return n.get() == this; });
  return static_cast<size_t>(it - c.begin());
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view childName) const {
  for (auto& c : children_) {
    if (c->name == childName) return c.get();
    if (Node* n = c->FindDeep(childName)) return n;
  }
  return nullptr;
}

std::string Node::Path() const {
  if (!parent_) return "";
  std::string up = parent_->Path();
  return up.empty() ? name : up + "/" + name;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  active_ = active;
  if (parentActive) ActivationChanged(active);
}

void Node::ActivationChanged(bool nowActive) {
  for (auto& b : behaviours_) {
    if (nowActive) {
      if (scene_->Booted()) scene_->Enable(*b);
    } else {
      b->StopAllRoutines();
    }
  }
  for (auto& c : children_)
    if (c->active_) c->ActivationChanged(nowActive);
}

void Node::AttachBehaviour(std::unique_ptr<Behaviour> b) {
  b->node_ = this;
  b->engine_ = &scene_->GetEngine();
  Behaviour* raw = b.get();
  behaviours_.push_back(std::move(b));
  scene_->Register(raw);
}

Vec2 Node::RectSize() const {
  if (!stretch || !parent_) return size;
  Vec2 ps = parent_->RectSize();
  return {ps.x - stretch->offsetMin.x + stretch->offsetMax.x, ps.y - stretch->offsetMin.y + stretch->offsetMax.y};
}

Vec3 Node::LocalCenter() const {
  if (!parent_) return localPosition;
  if (!stretch) return anchorTop ? localPosition + Vec3{0, parent_->RectSize().y / 2, 0} : localPosition;
  // Centre of the stretched rectangle relative to the parent's centre.
  float cx = (stretch->offsetMin.x + stretch->offsetMax.x) / 2;
  float cy = (stretch->offsetMin.y + stretch->offsetMax.y) / 2;
  return {cx, cy, localPosition.z};
}

Vec3 Node::WorldScale() const {
  Vec3 s = localScale;
  for (const Node* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

Vec3 Node::WorldPosition() const {
  if (!parent_) return LocalCenter();
  Vec3 ps = parent_->WorldScale();
  Vec3 local = LocalCenter();
  Vec3 scaled{local.x * ps.x, local.y * ps.y, local.z};
  Vec3 out = parent_->WorldPosition() + RotateZ(scaled, parent_->WorldRotationZ());
  out.z = local.z;
  return out;
}

float Node::WorldRotationZ() const {
  float r = 0;
  for (const Node* n = this; n; n = n->parent_) r += n->localRotation.z;
  return r;
}

void Node::SetWorldPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 rel = RotateZ(world - parent_->WorldPosition(), -parent_->WorldRotationZ());
  Vec3 ps = parent_->WorldScale();
  localPosition = {ps.x != 0 ? rel.x / ps.x : 0, ps.y != 0 ? rel.y / ps.y : 0, world.z};
  if (anchorTop) localPosition.y -= parent_->RectSize().y / 2;
}

}  // namespace zelvuna
