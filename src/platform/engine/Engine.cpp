#include "platform/engine/Engine.hpp"

#include <algorithm>
#include <functional>

#include "platform/engine/Particles.hpp"
#include "platform/engine/SceneLoader.hpp"

namespace zelvuna {

namespace {
// Float sums of 0.02 drift; a tick that is due to within this is due.
constexpr double kTickEpsilon = 1e-7;
}  // namespace

Engine::Engine(Log& log, Renderer& renderer, Audio& audio)
    : log_(log), renderer_(renderer), audio_(audio), scheduler_(log), scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
  // Routines may refer to nodes and behaviours: stop them all before the scene goes.
  scheduler_.StopAll();
  scene_.reset();
}

void Engine::Frame(double realSeconds) {
  double step = std::clamp(realSeconds, 0.0, kMaxFrameStep);
  ++frame_;
  realTime_ += step;
  deltaTime_ = step * timeScale_;
  time_ += deltaTime_;
  scheduler_.SetClock(frame_, time_);
  for (auto& hook : frameHooks_) hook();
  if (FitCanvas() && scene_->Booted()) scene_->ScreenShapeChanged();

  scene_->StartPending();
  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ + kTickEpsilon >= kFixedTick) {
    fixedAccumulator_ -= kFixedTick;
    scene_->FixedUpdate();
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  input_.Dispatch(*scene_);
  scheduler_.RunDue(frame_, time_);
  StepParticles(*scene_, static_cast<float>(deltaTime_), time_);
  renderer_.Render(*scene_);
  scheduler_.RunEndOfFrame(frame_);
  DestroyPending();
}

bool Engine::FitCanvas() {
  Vec2 canvas = input_.CanvasSize();
  Node& root = scene_->Root();
  bool changed = root.Size().x != canvas.x || root.Size().y != canvas.y;
  root.SetSize(canvas);
  if (changed) ApplyShortLayouts(root, canvas.y);
  return changed;
}

namespace {
void StopRoutinesBelow(Node& n) {
  for (auto& b : n.Behaviours()) b->StopAllRoutines();
  for (auto& c : n.Children()) StopRoutinesBelow(*c);
}
}  // namespace

void Engine::Destroy(Node& node) {
  // The node goes at the end of the frame, but what runs on it stops now.
  StopRoutinesBelow(node);
  if (std::find(doomed_.begin(), doomed_.end(), &node) == doomed_.end()) doomed_.push_back(&node);
}

void Engine::DestroyPending() {
  std::vector<Node*> doomed;
  doomed.swap(doomed_);
  for (Node* n : doomed) {
    // A node whose ancestor is also doomed may already be gone: look each one up afresh.
    std::function<Node*(Node&)> find = [&](Node& cur) -> Node* {
      for (auto& c : cur.Children()) {
        if (c.get() == n) return &cur;
        if (Node* p = find(*c)) return p;
      }
      return nullptr;
    };
    if (Node* parent = find(scene_->Root())) parent->RemoveChild(n);
  }
}

}  // namespace zelvuna
