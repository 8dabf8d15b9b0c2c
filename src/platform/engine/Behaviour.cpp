/*
 * Hands routines to the engine's scheduler with the behaviour as their owner, so they can be
 * counted and stopped together.
 */
#include "platform/engine/Behaviour.hpp"

#include "platform/engine/Engine.hpp"

namespace zelvuna {

Behaviour::~Behaviour() {
  // A behaviour that was never attached has no engine and nothing to stop.
  if (engine_) engine_->GetScheduler().StopOwner(this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  // Needs node_ and engine_ set, so a constructor is too early to start routines.
  if (!node_->ActiveInHierarchy()) {
    engine_->GetLog().Error("routine not started: " + node_->Path() + " is inactive");
    return {};
  }
  return engine_->GetScheduler().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { engine_->GetScheduler().Stop(id); }
void Behaviour::StopAllRoutines() { engine_->GetScheduler().StopOwner(this); }
size_t Behaviour::RunningRoutines() const { return engine_->GetScheduler().CountFor(this); }

}  // namespace zelvuna
