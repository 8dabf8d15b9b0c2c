#pragma once
// Accounts and sessions: registration, sign-in with its lockout, and the operations a signed-in
// player may do. Every answer carries an HTTP status and, on failure, the message the client reads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Settings.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {
class RateLimits;
}

namespace zelvuna::server {

struct Outcome {
  int status = 200;
  std::string message;
  // Seconds after which a refused request may be tried again (a 429); 0 when it does not apply.
  int64_t retryAfter = 0;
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
  // Ends the session of a token; 401 when it is not a live session.
  Outcome SignOut(std::string_view token);

  Outcome SetDisplayName(int64_t accountId, std::string_view name);
  Outcome SetContactEmail(int64_t accountId, std::string_view email);
  // `session` is the hash of the reading or writing session's token: the gifts delivered are those
  // that session holds, and its acknowledgement removes only those.
  Outcome ReadStatistics(int64_t accountId, std::string_view session, StatisticMap& out);
  Outcome WriteStatistics(int64_t accountId, const StatisticValues& sent, std::string_view session = {});

  // E-mail addresses are stored without regard to ASCII case, and compared without regard to any.
  static std::string NormaliseEmail(std::string_view email);
  // A player's address: a mailbox at a domain of two labels or more.
  static bool ValidEmail(std::string_view email);
  // Any mailbox, "zelvuna@localhost" too (the server's own sender).
  static bool ValidMailbox(std::string_view email);
  static bool ValidPassword(std::string_view password);
  int64_t Now() const { return clock_(); }

 private:
  Outcome Reregister(const Account& existing, std::string_view password, std::string_view address);
  // Counts the attempt under each key before any password is checked; Ok, or the 429 (with its
  // Retry-After) of a locked or full key, or a storage failure.
  Outcome TakeAttempt(const std::vector<AttemptKey>& keys, int64_t now);
  // After a wrong password: a key whose failures reached its limit is locked.
  void LockWhenFull(const AttemptKey& key, int64_t now);
  // After a right password: the attempt is taken back (the account's failures all go).
  void Forgive(const AttemptKey& account, const AttemptKey& address, int64_t now);
  AttemptKey AccountAttempts(std::string_view email) const;
  AttemptKey AddressAttempts(std::string_view address) const;
  void RehashIfCheaper(const Account& account, std::string_view password);

  Storage& storage_;
  Settings settings_;
  Clock clock_;
  std::unique_ptr<RateLimits> limits_;
};

}  // namespace zelvuna::server
