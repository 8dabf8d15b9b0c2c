#pragma once
// What the server keeps: accounts, sessions, player statistics and sign-in failures. Providers (the
// embedded file today, a shared database later) implement this; nothing above it knows which one runs.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zelvuna::server {

enum class StoreStatus { Ok, NotFound, Conflict, Failed };

struct Account {
  int64_t id = 0;
  std::string email;
  std::string passwordHash;
  std::string displayName;
  std::string contactEmail;
  int64_t createdAt = 0;
};

struct StoredStatistic {
  int32_t value = 0;
  int64_t updatedAt = 0;  // seconds since the epoch of the last accepted write
};

using StatisticMap = std::map<std::string, StoredStatistic, std::less<>>;
using StatisticValues = std::map<std::string, int32_t, std::less<>>;
// Given the stored statistics, says which values to write; runs inside the provider's transaction.
using StatisticMerge = std::function<StatisticValues(const StatisticMap& current)>;

class Storage {
 public:
  virtual ~Storage() = default;

  // Conflict when the e-mail is taken.
  virtual StoreStatus CreateAccount(std::string_view email, std::string_view passwordHash, int64_t now) = 0;
  virtual StoreStatus FindAccount(std::string_view email, Account& out) = 0;
  virtual StoreStatus FindAccountById(int64_t id, Account& out) = 0;
  virtual StoreStatus SetPasswordHash(int64_t accountId, std::string_view passwordHash) = 0;
  virtual StoreStatus SetDisplayName(int64_t accountId, std::string_view name) = 0;
  virtual StoreStatus SetContactEmail(int64_t accountId, std::string_view email) = 0;

  // Sessions are kept by the hash of their token only.
  virtual StoreStatus AddSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) = 0;
  // NotFound for an unknown or expired session.
  virtual StoreStatus SessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) = 0;
  virtual StoreStatus DeleteExpiredSessions(int64_t now) = 0;

  virtual StoreStatus ReadStatistics(int64_t accountId, StatisticMap& out) = 0;
  // Reads, merges and writes in one transaction, so that concurrent writes of one player do not
  // interleave.
  virtual StoreStatus MergeStatistics(int64_t accountId, int64_t now, const StatisticMerge& merge) = 0;

  // Sign-in failures and locks, by a key naming an account or an address.
  virtual StoreStatus AddFailure(std::string_view key, int64_t at) = 0;
  virtual StoreStatus CountFailures(std::string_view key, int64_t since, int64_t& count) = 0;
  virtual StoreStatus ClearFailures(std::string_view key) = 0;
  virtual StoreStatus SetLock(std::string_view key, int64_t until) = 0;
  // `until` is 0 when the key holds no lock.
  virtual StoreStatus LockedUntil(std::string_view key, int64_t& until) = 0;
};

}  // namespace zelvuna::server
