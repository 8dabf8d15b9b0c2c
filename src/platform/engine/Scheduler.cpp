/*
 * Keeps the started routines in one list and resumes them from the game loop's calls. A start runs
 * the routine to its first wait at once; after that, the due pass and the end-of-frame pass pick
 * routines by the wait recorded in their state. Stopping only sets a flag, and the state is
 * destroyed once no resume is in progress, so a routine may start or stop others, or itself, while
 * it runs.
 */
#include "platform/engine/Scheduler.hpp"

#include <algorithm>
#include <string>

#include "platform/engine/Guarded.hpp"
#include "platform/engine/Log.hpp"

namespace zelvuna {

namespace {
// A frame's game time is summed from float steps; this keeps a wait from slipping a frame late.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Scheduler::~Scheduler() {
  for (auto& s : states_) s->stopped = true;
  states_.clear();
}

RoutineId Scheduler::Start(const void* owner, Routine routine) {
  if (!routine.Valid() || routine.Done()) return {};
  auto state = std::make_unique<RoutineState>();
  state->scheduler = this;
  state->owner = owner;
  state->id = RoutineId{nextId_++};
  state->leaf = routine.handle();
  routine.handle().promise().state = state.get();
  state->root = std::move(routine);
  RoutineState& s = *state;
  states_.push_back(std::move(state));
  // Copied before Collect, which destroys the state if the routine already finished in this first
  // run.
  RoutineId id = s.id;
  Resume(s);
  if (depth_ == 0) Collect();
  return id;
}

void Scheduler::Resume(RoutineState& s) {
  s.kind = WaitKind::None;
  s.running = true;
  // While this is above zero, Start and the stop calls skip Collect, so no coroutine frame is
  // destroyed while it is still executing.
  ++depth_;
  s.leaf.resume();
  --depth_;
  s.running = false;
  if (s.root.Done()) {
    if (auto err = s.root.handle().promise().error) log_.Error("routine failed: " + DescribeException(err));
    s.stopped = true;
  }
}

void Scheduler::RunDue(uint64_t frame, double gameTime) {
  SetClock(frame, gameTime);
  // Routines started during the pass are appended past this count and wait for a later one.
  // Indexing stays valid when that append reallocates the vector, and the states themselves do not
  // move.
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.stopped || s.running) continue;
    bool due = false;
    // The frame test makes even a zero-second wait last past its recorded frame. With wakeAt 2.0,
    // a summed time of 1.9999999999 is 1e-10 short and still counts as due.
    if (s.kind == WaitKind::Seconds) due = frame > s.sinceFrame && gameTime + kTimeEpsilon >= s.wakeAt;
    if (s.kind == WaitKind::NextFrame) due = frame > s.sinceFrame;
    if (due) Resume(s);
  }
  if (depth_ == 0) Collect();
}

void Scheduler::RunEndOfFrame(uint64_t frame) {
  frame_ = frame;
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.stopped || s.running || s.kind != WaitKind::EndOfFrame) continue;
    Resume(s);
  }
  if (depth_ == 0) Collect();
}

void Scheduler::Stop(RoutineId id) {
  for (auto& s : states_)
    if (s->id == id) s->stopped = true;
  if (depth_ == 0) Collect();
}

void Scheduler::StopOwner(const void* owner) {
  for (auto& s : states_)
    if (s->owner == owner) s->stopped = true;
  if (depth_ == 0) Collect();
}

void Scheduler::StopAll() {
  for (auto& s : states_) s->stopped = true;
  if (depth_ == 0) Collect();
}

void Scheduler::Collect() {
  // Destroying a frame may run destructors that start or stop routines; take the dead ones out first.
  std::vector<std::unique_ptr<RoutineState>> dead;
  // A stopped routine that is still running stays listed until a later Collect finds it suspended
  // or finished.
  auto it =
      std::stable_partition(states_.begin(), states_.end(), [](const auto& s) { return !(s->stopped && !s->running); });
  std::move(it, states_.end(), std::back_inserter(dead));
  states_.erase(it, states_.end());
  dead.clear();
}

size_t Scheduler::Count() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->stopped; }));
}

size_t Scheduler::CountFor(const void* owner) const {
  return static_cast<size_t>(
      std::count_if(states_.begin(), states_.end(), [&](const auto& s) { return !s->stopped && s->owner == owner; }));
}

bool Scheduler::IsRunning(RoutineId id) const {
  return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return !s->stopped && s->id == id; });
}

}  // namespace zelvuna
