/*
 * Keeps a tree of nodes and works out their world transforms on demand. The setters compare bit
 * for bit and mark a changed node and its subtree stale; World() then rebuilds a stale transform
 * from the parent's and stores it. Adding, moving or giving parts to a node reports a tree change
 * to the scene. A change of effective activity runs down through the children whose own flag is on
 * and starts or stops behaviours on the way.
 */
#include "platform/engine/Node.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/engine/Scene.hpp"

namespace zelvuna {

namespace {
// Bit for bit, so that a value stored is always the one given (a -0 over a 0 too), and only a real
// change marks the world transforms stale.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Stores `value` in `field`; true when it changed.
template <class T>
bool Assign(T& field, const T& value) {
  bool same = SameBits(field, value);
  field = value;
  return !same;
}

Vec3 RotateZ(Vec3 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Node::Node(Scene* scene, std::string nodeName) : name(std::move(nodeName)), scene_(scene) {}

Node::~Node() {
  scene_->NodeGone(this);
  // Children first, then this node's behaviours: what a child's behaviour holds of us stays valid.
  children_.clear();
  // Every behaviour is unregistered before the first one is destroyed, so none is still registered
  // while its neighbours go.
  for (auto& b : behaviours_) scene_->Unregister(b.get());
  behaviours_.clear();
}

Node& Node::AddChild(std::string childName) {
  children_.push_back(std::make_unique<Node>(scene_, std::move(childName)));
  children_.back()->parent_ = this;
  scene_->TreeChanged();
  return *children_.back();
}

void Node::RemoveChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // The child leaves the list before it is destroyed, so code run by its destructor finds
  // `children_` already without it.
  std::unique_ptr<Node> dying = std::move(*it);
  children_.erase(it);
  dying.reset();
}

bool Node::SetParent(Node* newParent, size_t index) {
  if (!parent_ || !newParent || newParent->scene_ != scene_) return false;
  // The walk starts at the new parent itself, so a node cannot become its own parent either.
  // Without it the subtree would own itself and the upward loops would never end.
  for (const Node* n = newParent; n; n = n->parent_)
    if (n == this) return false;
  // These four are read before the move because they depend on the old parent chain.
  bool wasActive = ActiveInHierarchy();
  Vec3 world = WorldPosition();
  Vec3 worldScale = WorldScale();
  float worldTurn = WorldRotationZ();

  auto& from = parent_->children_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  from.erase(it);
  auto& to = newParent->children_;
  // The index counts places after the node was taken out. Moving A in [A, B, C] to index 1 under
  // the same parent gives [B, A, C]; the default index is clamped to the end.
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(std::min(index, to.size())), std::move(self));
  parent_ = newParent;
  scene_->TreeChanged();
  // Needed apart from the setters below, which mark nothing when the local values come out the
  // same although the parent is new.
  WorldChanged();

  Vec3 ps = parent_->WorldScale();
  // World scale 2 under a parent of scale 4 becomes local 0.5. A parent scale of zero cannot be
  // divided out, so the world value is taken as the local one.
  auto keep = [](float w, float p) { return p != 0 ? w / p : w; };
  SetLocalScale({keep(worldScale.x, ps.x), keep(worldScale.y, ps.y), keep(worldScale.z, ps.z)});
  SetLocalRotationZ(worldTurn - parent_->WorldRotationZ());
  // A stretched node's x and y come from its offsets and the new parent's rectangle, so a local
  // position would not hold it in place.
  if (!stretch_) SetWorldPosition(world);

  bool nowActive = ActiveInHierarchy();
  if (active_ && wasActive != nowActive) ActivationChanged(nowActive);
  return true;
}

ParticlePart& Node::AddParticles() {
  if (!particles) particles.emplace();
  scene_->TreeChanged();
  return *particles;
}

TrailPart& Node::AddTrail() {
  if (!trail) trail.emplace();
  scene_->TreeChanged();
  return *trail;
}

InputFieldPart& Node::AddInputField() {
  if (!inputField) inputField.emplace();
  scene_->TreeChanged();
  return *inputField;
}

size_t Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& c = parent_->children_;
  auto it = std::find_if(c.begin(), c.end(), [&](const auto& n) { return n.get() == this; });
  return static_cast<size_t>(it - c.begin());
}

// An empty path gives this node itself, and a trailing slash is ignored. At each level only the
// first child with the name is followed: with two children "a", "a/b" is not looked for under the
// second.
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

// A match deep under an early child wins over a direct child that comes later in the list.
Node* Node::FindDeep(std::string_view childName) const {
  for (auto& c : children_) {
    if (c->name == childName) return c.get();
    if (Node* n = c->FindDeep(childName)) return n;
  }
  return nullptr;
}

std::string Node::Path() const {
  // The root's name is left out, which makes the result usable with Find() on the root as long as
  // names hold no slash and earlier siblings do not share them.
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
  // Under a hidden parent only the flag changes. The node was not effectively active before and is
  // not after, so its behaviours hear nothing.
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
  // A child switched off by its own flag stays inactive either way, so its whole subtree is
  // skipped.
  for (auto& c : children_)
    if (c->active_) c->ActivationChanged(nowActive);
}

void Node::AttachBehaviour(std::unique_ptr<Behaviour> b) {
  // The back pointers are set before registering, so the behaviour already knows its node and
  // engine when the scene receives it.
  b->node_ = this;
  b->engine_ = &scene_->GetEngine();
  Behaviour* raw = b.get();
  behaviours_.push_back(std::move(b));
  scene_->Register(raw);
}

void Node::WorldChanged() {
  if (worldStale_) return;
  worldStale_ = true;
  for (auto& c : children_) c->WorldChanged();
}

void Node::SetLocalPosition(Vec3 p) {
  if (Assign(localPosition_, p)) WorldChanged();
}

void Node::SetLocalScale(Vec3 s) {
  if (Assign(localScale_, s)) WorldChanged();
}

void Node::SetLocalRotation(Vec3 r) {
  if (Assign(localRotation_, r)) WorldChanged();
}

// The rectangle places what is anchored to its top edge and what is stretched over it.
void Node::SetSize(Vec2 s) {
  if (Assign(size_, s)) WorldChanged();
}

void Node::SetStretch(std::optional<Stretch> s) {
  // The offsets are compared only when both the old and the new value exist, which keeps
  // `stretch_` from being read while empty.
  bool changed = s.has_value() != stretch_.has_value() ||
                 (s && (!SameBits(s->offsetMin, stretch_->offsetMin) || !SameBits(s->offsetMax, stretch_->offsetMax)));
  stretch_ = s;
  if (changed) WorldChanged();
}

void Node::SetAnchorTop(bool top) {
  if (Assign(anchorTop_, top)) WorldChanged();
}

Vec2 Node::RectSize() const {
  if (!stretch_ || !parent_) return size_;
  Vec2 ps = parent_->RectSize();
  // With a parent 1000 wide, offsetMin.x 20 and offsetMax.x -30, the width is 1000 - 20 - 30 =
  // 950, and LocalCenter() puts the centre at x = (20 - 30) / 2 = -5.
  return {ps.x - stretch_->offsetMin.x + stretch_->offsetMax.x, ps.y - stretch_->offsetMin.y + stretch_->offsetMax.y};
}

Vec3 Node::LocalCenter() const {
  if (!parent_) return localPosition_;
  // In a parent 800 high, a top-anchored local y of -50 lies at 400 - 50 = 350 above the parent's
  // centre. Stretching takes precedence over this anchor.
  if (!stretch_) return anchorTop_ ? localPosition_ + Vec3{0, parent_->RectSize().y / 2, 0} : localPosition_;
  // Centre of the stretched rectangle relative to the parent's centre.
  float cx = (stretch_->offsetMin.x + stretch_->offsetMax.x) / 2;
  float cy = (stretch_->offsetMin.y + stretch_->offsetMax.y) / 2;
  return {cx, cy, localPosition_.z};
}

const Node::WorldTransform& Node::World() const {
  if (!worldStale_) return world_;
  if (!parent_) {
    world_ = {LocalCenter(), localScale_, localRotation_.z};
  } else {
    // Asking the parent first refreshes the whole chain above, so no node is fresh under a stale
    // parent. WorldChanged() relies on that when it stops early.
    const WorldTransform& up = parent_->World();
    Vec3 local = LocalCenter();
    // Scale comes before rotation: local (10, 0) under a parent at (100, 0) with scale 2 and turn
    // 90 becomes (20, 0), then (0, 20), then world (100, 20). The z is not accumulated; it stays
    // the local one.
    Vec3 scaled{local.x * up.scale.x, local.y * up.scale.y, local.z};
    world_.position = up.position + RotateZ(scaled, up.turn);
    world_.position.z = local.z;
    world_.scale = {localScale_.x * up.scale.x, localScale_.y * up.scale.y, localScale_.z * up.scale.z};
    world_.turn = localRotation_.z + up.turn;
  }
  worldStale_ = false;
  return world_;
}

void Node::SetWorldPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  const WorldTransform& up = parent_->World();
  // Undoes World() in reverse order: take off the parent's position, turn back, divide by its
  // scale, then remove the top-edge offset. An axis the parent scales to zero gets 0 before that
  // offset.
  Vec3 rel = RotateZ(world - up.position, -up.turn);
  Vec3 local{up.scale.x != 0 ? rel.x / up.scale.x : 0, up.scale.y != 0 ? rel.y / up.scale.y : 0, world.z};
  if (anchorTop_) local.y -= parent_->RectSize().y / 2;
  SetLocalPosition(local);
}

}  // namespace zelvuna
