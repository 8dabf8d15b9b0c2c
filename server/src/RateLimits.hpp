#pragma once
// Limits on how often something may happen (a registration from one address, a recovery mail for
// one account), counted in the database so that every server process on it sees the same counts.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Accounts.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

class RateLimits {
 public:
  RateLimits(Storage& storage, Accounts::Clock clock, int64_t windowSeconds);

  // Counts one event of `key` when fewer than `limit` happened within the window, and answers Ok;
  // answers 429 "Too many requests" (counting nothing) otherwise. Concurrent requests may let a
  // few more through than the limit; never fewer.
  Outcome Take(std::string_view key, int64_t limit);
  // Like Take, for writes too frequent to count in the database: counted in this process only, in
  // windows of `windowSeconds` (so several server processes together let through that many times
  // the limit).
  Outcome TakeHere(const std::string& key, int64_t limit, int64_t windowSeconds);

 private:
  void PruneNowAndThen(int64_t now);

  struct Window {
    int64_t start = 0;
    int64_t count = 0;
  };
  // Keys beyond this many drop their finished windows.
  static constexpr size_t kMaxLocalKeys = 100000;
  std::mutex localMutex_;
  std::unordered_map<std::string, Window> local_;
  int64_t lastPrune_ = 0;

  Storage& storage_;
  Accounts::Clock clock_;
  int64_t windowSeconds_;
  std::atomic<uint32_t> taken_{0};
};

}  // namespace zelvuna::server
