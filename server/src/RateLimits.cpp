#include "RateLimits.hpp"

#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

// Old events are deleted after every this many events taken.
constexpr uint32_t kPruneEvery = 256;

}  // namespace

RateLimits::RateLimits(Storage& storage, Accounts::Clock clock, int64_t windowSeconds)
    : storage_(storage), clock_(std::move(clock)), windowSeconds_(windowSeconds) {}

Outcome RateLimits::Take(std::string_view key, int64_t limit) {
  const int64_t now = clock_();
  int64_t count = 0;
  if (storage_.CountRateEvents(key, now - windowSeconds_, count) != StoreStatus::Ok) {
    return Outcome{500, "Server error"};
  }
  // With a limit of 3, the fourth event in a window is refused; a limit of 0 refuses every event.
  if (count >= limit) {
    ServerLog::Info("rate limit: refused a request over its limit");
    return Outcome{429, "Too many requests"};
  }
  if (storage_.AddRateEvent(key, now) != StoreStatus::Ok) {
    return Outcome{500, "Server error"};
  }
  PruneNowAndThen(now);
  return {};
}

Outcome RateLimits::TakeHere(const std::string& key, int64_t limit, int64_t windowSeconds) {
  const int64_t now = clock_();
  std::lock_guard lock(localMutex_);
  // At most once a second: a flood of new keys must not make every request walk them all. Should
  // every window still be running, the counts start again rather than grow without bound.
  if (local_.size() >= kMaxLocalKeys && now != lastPrune_) {
    lastPrune_ = now;
    std::erase_if(local_, [&](const auto& entry) { return now - entry.second.start >= windowSeconds; });
    if (local_.size() >= kMaxLocalKeys) {
      ServerLog::Error("rate limit: too many keys counted in this process; their counts start again");
      local_.clear();
    }
  }
  Window& window = local_[key];
  if (now - window.start >= windowSeconds) window = Window{now, 0};
  if (window.count >= limit) {
    return Outcome{429, "Too many requests"};
  }
  ++window.count;
  return {};
}

void RateLimits::PruneNowAndThen(int64_t now) {
  // taken_ is this object's own counter, so its first prune comes with the 256th event it records.
  // The cutoff is the one Take counts from. A failed prune is only logged, because the event has
  // already been accepted.
  if (++taken_ % kPruneEvery == 0 && storage_.DeleteRateEventsBefore(now - windowSeconds_) != StoreStatus::Ok) {
    ServerLog::Error("rate limit: old events could not be deleted");
  }
}

}  // namespace zelvuna::server
