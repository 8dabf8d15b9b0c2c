#pragma once
// Runs the timed routines. Only the game loop resumes them, never a wall clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.hpp"

namespace zelvuna {

class Log;

// The bookkeeping of one started routine (the outermost one and whatever it awaits).
struct RoutineState {
  Scheduler* scheduler = nullptr;
  const void* owner = nullptr;
  RoutineId id;
  Routine root;
  Routine::Handle leaf;  // the innermost routine, the one that is waiting
  WaitKind kind = WaitKind::None;
  double wakeAt = 0;
  uint64_t sinceFrame = 0;
  bool running = false;
  bool stopped = false;
};

class Scheduler {
 public:
  explicit Scheduler(Log& log) : log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts `routine` for `owner` and runs it at once to its first wait.
  RoutineId Start(const void* owner, Routine routine);
  void Stop(RoutineId id);
  void StopOwner(const void* owner);
  void StopAll();

  // The game loop's two steps: routines whose waits are over, and end-of-frame waits.
  void RunDue(uint64_t frame, double gameTime);
  void RunEndOfFrame(uint64_t frame);

  size_t Count() const;
  size_t CountFor(const void* owner) const;
  bool IsRunning(RoutineId id) const;

  // What a wait records; the awaitables call these.
  uint64_t Frame() const { return frame_; }
  double GameTime() const { return gameTime_; }
  void SetClock(uint64_t frame, double gameTime) {
    frame_ = frame;
    gameTime_ = gameTime;
  }

 private:
  void Resume(RoutineState& s);
  void Collect();

  Log& log_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  uint64_t nextId_ = 1;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  int depth_ = 0;
};

}  // namespace zelvuna
