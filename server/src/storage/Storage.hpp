#pragma once
// What the server keeps: accounts, sessions, player statistics and sign-in failures. Providers (the
// embedded file today, a shared database later) implement this; nothing above it knows which one runs.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Coins the operator gives one player. A gift is delivered when the player fetches its statistics and
// removed when the player acknowledges the delivery.
struct PendingGift {
  int64_t id = 0;
  int32_t coins = 0;
  int64_t createdAt = 0;
  bool delivered = false;
};

// The operator's order to replace some of one player's statistics; `code` is what the player reads
// as "Degisim". At most one is pending per account.
struct ChangeOrder {
  int32_t code = 0;
  StatisticValues values;
  int64_t createdAt = 0;
};

// One row of a leaderboard: the player's best score, with its place counted from 1.
struct ScoreRow {
  int64_t rank = 0;
  int64_t accountId = 0;
  std::string displayName;
  int64_t score = 0;
};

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

  virtual StoreStatus AddGift(int64_t accountId, int32_t coins, int64_t now) = 0;
  virtual StoreStatus ListGifts(int64_t accountId, std::vector<PendingGift>& out) = 0;
  // Marks every pending gift delivered; `total` is the sum of all delivered and unacknowledged ones.
  virtual StoreStatus DeliverGifts(int64_t accountId, int64_t& total) = 0;
  // Removes the delivered gifts; those added since the last delivery stay.
  virtual StoreStatus AcknowledgeGifts(int64_t accountId) = 0;
  // Replaces the account's pending change order.
  virtual StoreStatus SetChangeOrder(int64_t accountId, const ChangeOrder& order) = 0;
  // NotFound when none is pending.
  virtual StoreStatus FindChangeOrder(int64_t accountId, ChangeOrder& out) = 0;
  // Writes the pending order's values into the statistics and removes it, in one transaction;
  // NotFound when none is pending.
  virtual StoreStatus AcknowledgeChangeOrder(int64_t accountId, int64_t now) = 0;

  // The message-board document of a language; NotFound when none has been published.
  virtual StoreStatus SetBoardDocument(int64_t language, std::string_view text, int64_t now) = 0;
  virtual StoreStatus BoardDocument(int64_t language, std::string& out) = 0;

  // Keeps the higher of the stored and the submitted score; equal scores rank by who reached them first.
  virtual StoreStatus SubmitScore(std::string_view board, int64_t accountId, int64_t score, int64_t now) = 0;
  // The rows of a board from place `offset + 1`, at most `limit` of them.
  virtual StoreStatus ReadScores(std::string_view board, int64_t offset, int64_t limit, std::vector<ScoreRow>& out) = 0;
  // The player's place and score on a board; NotFound when the player has no score there.
  virtual StoreStatus ScoreRank(std::string_view board, int64_t accountId, ScoreRow& out) = 0;

  // Sign-in failures and locks, by a key naming an account or an address.
  virtual StoreStatus AddFailure(std::string_view key, int64_t at) = 0;
  virtual StoreStatus CountFailures(std::string_view key, int64_t since, int64_t& count) = 0;
  virtual StoreStatus ClearFailures(std::string_view key) = 0;
  virtual StoreStatus SetLock(std::string_view key, int64_t until) = 0;
  // `until` is 0 when the key holds no lock.
  virtual StoreStatus LockedUntil(std::string_view key, int64_t& until) = 0;
};

}  // namespace zelvuna::server
