#pragma once
// Calls into game code (behaviour hooks, ticks, button and key handlers) behind a guard: an
// exception that escapes one is logged as "<what> failed: <reason>" and the engine goes on, as it
// does for a failed routine.

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Log.hpp"

namespace zelvuna {

// The message of an exception, or "unknown error" for one that is no std::exception.
std::string DescribeException(const std::exception_ptr& e);

// Runs `call`; returns false when it threw, after logging it. `what` names the call: a string, or a
// function that makes one (only when there is a failure to report).
template <class F, class What>
bool Guarded(Log& log, What&& what, F&& call) {
  try {
    call();
    return true;
  } catch (...) {
    std::string name;
    if constexpr (std::is_invocable_v<What>) {
      name = what();
    } else {
      name = std::string(what);
    }
    log.Error(name + " failed: " + DescribeException(std::current_exception()));
    return false;
  }
}

}  // namespace zelvuna
