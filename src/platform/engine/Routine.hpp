#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Pulse(Node& n) { for (int i = 0; i < 10; ++i) { n.SetLocalX(n.LocalPosition().x + 1); co_await Wait(0.005); } }
//
// A routine is started through its owner (Behaviour::StartRoutine) and runs at once up to its first
// wait. `Wait(s)` ends on the first later frame at which s seconds of game time (scaled by the time
// scale) have passed since the wait began, so any wait shorter than a frame lasts exactly one frame.
// `NextFrame()` resumes in the next frame's routine step, `EndOfFrame()` after this frame's render.
// Awaiting another Routine runs it as a nested step and continues when it has finished.
// Routines stop with their owner: a stopped routine is destroyed, never resumed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace zelvuna {

class Scheduler;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine from another runs it nested.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

// Suspends the routine for `seconds` of game time (at least one frame).
struct Wait {
  explicit Wait(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Identifies a started routine so that its owner can stop it.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

}  // namespace zelvuna
