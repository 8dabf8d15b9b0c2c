/*
 * Moves control between nested coroutines and records what the innermost one waits for. Awaiting a
 * child shares the parent's state with it and makes it the leaf; when it finishes, the parent
 * becomes the leaf again and continues.
 */
#include "platform/engine/Routine.hpp"

#include "platform/engine/Scheduler.hpp"

namespace zelvuna {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->leaf = Handle::from_address(p.continuation.address());
    return p.continuation;
  }
  // A top-level routine has nobody to continue, so control returns to whoever resumed it.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->leaf = h_;
  return h_;
}

namespace {
void Park(Routine::Handle h, WaitKind kind, double seconds) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  s->leaf = h;
  s->kind = kind;
  s->sinceFrame = s->scheduler->Frame();
  s->wakeAt = s->scheduler->GameTime() + seconds;
}
}  // namespace

void Wait::await_suspend(Routine::Handle h) noexcept { Park(h, WaitKind::Seconds, seconds); }
void NextFrame::await_suspend(Routine::Handle h) noexcept { Park(h, WaitKind::NextFrame, 0); }
void EndOfFrame::await_suspend(Routine::Handle h) noexcept { Park(h, WaitKind::EndOfFrame, 0); }

}  // namespace zelvuna
