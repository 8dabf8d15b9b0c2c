#pragma once
// Accounts and sessions: registration, sign-in with its lockout, and the operations a signed-in
// player may do. Every answer carries an HTTP status and, on failure, the message the client reads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Settings.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {
class RateLimits;
}

namespace zelvuna::server {

struct Outcome {
  int status = 200;
  std::string message;
  bool Ok() const { return status == 200; }
};

struct Session {
  std::string token;
  int64_t expiresAt = 0;
};

class Accounts {
 public:
  using Clock = std::function<int64_t()>;  // seconds since the epoch
  Accounts(Storage& storage, const Settings& settings, Clock clock);
  ~Accounts();
  Accounts(const Accounts&) = delete;
  Accounts& operator=(const Accounts&) = delete;

  // Registering an e-mail again with its own password succeeds, so a retried request is harmless;
  // with another password it counts as a failed sign-in of that account. Registrations are limited
  // per address.
  Outcome Register(std::string_view email, std::string_view password, std::string_view address);
  Outcome SignIn(std::string_view email, std::string_view password, std::string_view address, Session& out);
  // The account of a live session token.
  Outcome Authenticate(std::string_view token, int64_t& accountId);

  Outcome SetDisplayName(int64_t accountId, std::string_view name);
  Outcome SetContactEmail(int64_t accountId, std::string_view email);
  Outcome ReadStatistics(int64_t accountId, StatisticMap& out);
  Outcome WriteStatistics(int64_t accountId, const StatisticValues& sent);

  // E-mail addresses are compared without regard to ASCII case.
  static std::string NormaliseEmail(std::string_view email);
  static bool ValidEmail(std::string_view email);
  static bool ValidPassword(std::string_view password);
  int64_t Now() const { return clock_(); }

 private:
  Outcome Reregister(const Account& existing, std::string_view password, std::string_view address);
  bool Locked(std::string_view accountKey, std::string_view addressKey, int64_t now);
  void CountFailure(std::string_view key, int64_t limit, int64_t now);
  void RehashIfCheaper(const Account& account, std::string_view password);

  Storage& storage_;
  Settings settings_;
  Clock clock_;
  std::unique_ptr<RateLimits> limits_;
};

}  // namespace zelvuna::server
