#pragma once
// Limits on how often something may happen (a registration from one address, a recovery mail for
// one account), counted in the database so that every server process on it sees the same counts.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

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

 private:
  void PruneNowAndThen(int64_t now);

  Storage& storage_;
  Accounts::Clock clock_;
  int64_t windowSeconds_;
  std::atomic<uint32_t> taken_{0};
};

}  // namespace zelvuna::server
