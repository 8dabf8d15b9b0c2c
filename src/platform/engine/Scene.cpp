/*
 * Keeps the list of behaviours attached to the node tree and drives their hooks: Awake and
 * OnEnable, then Start, then the repeated calls. Hooks can attach or destroy behaviours while a
 * loop runs over that list, so loops count themselves in passDepth_, removed entries turn to null
 * meanwhile, and Compact drops them afterwards. Before Boot a behaviour is only listed; after it,
 * one on an active node is enabled at once and waits for StartPending to get Start.
 */
#include "platform/engine/Scene.hpp"

#include <algorithm>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Guarded.hpp"

namespace zelvuna {

Scene::Scene(Engine& engine) : engine_(engine), root_(std::make_unique<Node>(this, "Canvas")) {}

// Members die in reverse order of declaration, so without the explicit reset behaviours_ would be
// gone before the tree whose behaviours call Unregister.
Scene::~Scene() {
  // Behaviours unregister themselves while the tree goes.
  root_.reset();
}

void Scene::Register(Behaviour* b) {
  behaviours_.push_back(b);
  if (booted_ && b->node().ActiveInHierarchy()) Enable(*b);
}

void Scene::Unregister(Behaviour* b) {
  auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
  if (it == behaviours_.end()) return;
  // Erasing during a pass would shift later entries: with the loop at 2, removing entry 1 moves
  // entry 3 to 2, and it is skipped.
  if (passDepth_ > 0)
    *it = nullptr;
  else
    behaviours_.erase(it);
}

void Scene::Call(Behaviour& b, const char* hook, void (Behaviour::*fn)()) {
  Guarded(
      engine_.GetLog(), [&] { return std::string(hook) + " of " + b.node().Path(); }, [&] { (b.*fn)(); });
}

void Scene::Enable(Behaviour& b) {
  if (!b.awoken_) {
    b.awoken_ = true;
    Call(b, "Awake", &Behaviour::Awake);
  }
  Call(b, "OnEnable", &Behaviour::OnEnable);
}

void Scene::Boot() {
  if (booted_) return;
  booted_ = true;
  ++passDepth_;
  // Indexed, with the size read again each turn, because a hook may grow the vector and invalidate
  // iterators.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->node().ActiveInHierarchy() && !b->awoken_) {
      b->awoken_ = true;
      Call(*b, "Awake", &Behaviour::Awake);
    }
  }
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->node().ActiveInHierarchy()) Call(*b, "OnEnable", &Behaviour::OnEnable);
  }
  --passDepth_;
  Compact();
  StartPending();
}

void Scene::StartPending() {
  ++passDepth_;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->awoken_ && !b->started_ && b->node().ActiveInHierarchy()) {
      // Set before the call, so a Start that throws is not tried again.
      b->started_ = true;
      Call(*b, "Start", &Behaviour::Start);
    }
  }
  --passDepth_;
  Compact();
}

void Scene::CallStarted(const char* hook, void (Behaviour::*fn)(), bool activeOnly) {
  ++passDepth_;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && (!activeOnly || b->node().ActiveInHierarchy())) Call(*b, hook, fn);
  }
  --passDepth_;
  Compact();
}

void Scene::FixedUpdate() { CallStarted("FixedUpdate", &Behaviour::FixedUpdate, true); }

void Scene::ScreenShapeChanged() { CallStarted("OnScreenShape", &Behaviour::OnScreenShape, false); }

void Scene::NodeGone(const Node* n) {
  partsStale_ = true;
  engine_.GetInput().Forget(n);
}

namespace {
void CollectParts(Node& n, Scene::PartNodes& out) {
  if (n.particles) out.emitters.push_back(&n);
  if (n.trail) out.trails.push_back(&n);
  if (n.inputField) out.fields.push_back(&n);
  for (auto& c : n.Children()) CollectParts(*c, out);
}
}  // namespace

// The returned lists are refilled in place, so a later call after a tree change alters what the
// caller holds.
const Scene::PartNodes& Scene::NodesWithParts() {
  if (partsStale_) {
    parts_.emitters.clear();
    parts_.trails.clear();
    parts_.fields.clear();
    CollectParts(*root_, parts_);
    partsStale_ = false;
  }
  return parts_;
}

void Scene::Compact() {
  if (passDepth_ == 0) std::erase(behaviours_, nullptr);
}

}  // namespace zelvuna
