#include "platform/engine/Scene.hpp"

#include <algorithm>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

Scene::Scene(Engine& engine) : engine_(engine), root_(std::make_unique<Node>(this, "Canvas")) {}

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
  if (passDepth_ > 0)
    *it = nullptr;
  else
    behaviours_.erase(it);
}

void Scene::Enable(Behaviour& b) {
  if (!b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  b.OnEnable();
}

void Scene::Boot() {
  if (booted_) return;
  booted_ = true;
  ++passDepth_;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->node().ActiveInHierarchy() && !b->awoken_) {
      b->awoken_ = true;
      b->Awake();
    }
  }
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->node().ActiveInHierarchy()) b->OnEnable();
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
      b->started_ = true;
      b->Start();
    }
  }
  --passDepth_;
  Compact();
}

void Scene::FixedUpdate() {
  ++passDepth_;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->node().ActiveInHierarchy()) b->FixedUpdate();
  }
  --passDepth_;
  Compact();
}

void Scene::Compact() {
  if (passDepth_ == 0) std::erase(behaviours_, nullptr);
}

}  // namespace zelvuna
