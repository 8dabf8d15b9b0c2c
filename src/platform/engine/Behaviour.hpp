#pragma once
// A game component attached to a scene node. The engine calls its hooks: Awake once when it first
// becomes active, OnEnable each time its node becomes active, Start once before its first tick,
// FixedUpdate on every fixed tick while active, OnScreenShape once started whenever the game area
// takes another shape (a resized window; the canvas is already laid out for it). Its timed routines
// stop when it is destroyed and when its node becomes inactive. An exception that escapes a hook is
// logged ("Start of <node> failed: ...") and the engine goes on with the next one.

#include "platform/engine/Routine.hpp"

namespace zelvuna {

class Engine;
class Node;

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour();
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void OnScreenShape() {}

  Node& node() const { return *node_; }
  Engine& engine() const { return *engine_; }

  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  size_t RunningRoutines() const;

 private:
  friend class Node;
  friend class Scene;
  friend class Engine;
  Node* node_ = nullptr;
  Engine* engine_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
};

}  // namespace zelvuna
