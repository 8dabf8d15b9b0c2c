#pragma once
// What the server keeps: accounts, sessions, player statistics, sign-in failures, recovery tokens, the
// outbox, rate-limit events and device profiles. Providers (the embedded file, a shared database)
// implement this; nothing above it knows which one runs.

#include <atomic>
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

// A mail no relay has taken: either none is set or the relay failed.
struct OutboxMail {
  int64_t id = 0;
  std::string recipient;
  std::string subject;
  std::string body;
  int64_t createdAt = 0;
};

// A device's leaderboard profile. It owns an account row of its own (so that its scores stand on the
// same boards as everyone's), which no e-mail sign-in can reach; the device proves itself with a key
// of which only the hash is kept.
struct Profile {
  int64_t accountId = 0;
  std::string player;
  std::string keyHash;
  int64_t createdAt = 0;
};

// A purchase of the sandbox store. Its receipt is signed when it is made; the game finishes it once it
// has granted it. An ad-removal purchase is an entitlement of the device and of the account it was
// made under (0: none).
struct StoreTransaction {
  std::string id;
  std::string device;  // the hash of the device's store key
  int64_t accountId = 0;
  std::string product;
  int64_t issuedAt = 0;
  std::string signature;  // hex
  bool adRemoval = false;
  bool finished = false;
};

// One row of a leaderboard: the player's best score, with its place counted from 1.
// A house advert: a creative of our own that the game draws with its own pictures.
struct Advert {
  int64_t id = 0;
  std::string kind;      // "banner", "interstitial" or "rewarded"
  int64_t language = 0;  // 0 Turkish, 1 English
  std::string title;
  std::string text;
  std::string picture;  // "sprites/NAME", or empty
  std::string color;    // "#rrggbbaa"
  int64_t createdAt = 0;
};

// A key of the sign-in lockout (an account or an address) and the failures it may hold in the window.
struct AttemptKey {
  std::string key;
  int64_t limit = 0;
};

struct ScoreRow {
  int64_t rank = 0;
  int64_t accountId = 0;
  std::string displayName;
  int64_t score = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // Whether the last write failed for want of space (a full disk), until a write succeeds again.
  bool Full() const { return full_.load(std::memory_order_relaxed); }

  // Conflict when the e-mail is taken. Its Unicode case-folded form (Unicode::FoldCase) is kept too.
  virtual StoreStatus CreateAccount(std::string_view email, std::string_view passwordHash, int64_t now) = 0;
  // The account of the e-mail as stored; else the oldest whose folded form is the e-mail's.
  virtual StoreStatus FindAccount(std::string_view email, Account& out) = 0;
  // The e-mails of accounts that share a folded form (made before addresses were compared folded),
  // one group per form, oldest first.
  virtual StoreStatus FoldedCollisions(std::vector<std::vector<std::string>>& out) = 0;
  virtual StoreStatus FindAccountById(int64_t id, Account& out) = 0;
  virtual StoreStatus SetPasswordHash(int64_t accountId, std::string_view passwordHash) = 0;
  virtual StoreStatus SetDisplayName(int64_t accountId, std::string_view name) = 0;
  virtual StoreStatus SetContactEmail(int64_t accountId, std::string_view email) = 0;

  // Sessions are kept by the hash of their token only.
  virtual StoreStatus AddSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) = 0;
  // NotFound for an unknown or expired session.
  virtual StoreStatus SessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) = 0;
  // With the gifts they hold (see DeliverGifts).
  virtual StoreStatus DeleteExpiredSessions(int64_t now) = 0;
  // Ends one session (a sign-out); NotFound when there is no such session.
  virtual StoreStatus DeleteSession(std::string_view tokenHash) = 0;

  virtual StoreStatus ReadStatistics(int64_t accountId, StatisticMap& out) = 0;
  // Reads, merges and writes in one transaction, so that concurrent writes of one player do not
  // interleave.
  virtual StoreStatus MergeStatistics(int64_t accountId, int64_t now, const StatisticMerge& merge) = 0;

  // Whether the account has any gift or change order at all: without one, a fetch need not write.
  virtual StoreStatus OperatorValuesPending(int64_t accountId, bool& pending) = 0;
  // Both of the above, as every fetch asks: a provider whose database is a round trip away reads
  // them in one.
  virtual StoreStatus ReadStatisticsAndPending(int64_t accountId, StatisticMap& out, bool& pending) {
    const StoreStatus read = ReadStatistics(accountId, out);
    return read != StoreStatus::Ok ? read : OperatorValuesPending(accountId, pending);
  }
  virtual StoreStatus AddGift(int64_t accountId, int32_t coins, int64_t now) = 0;
  virtual StoreStatus ListGifts(int64_t accountId, std::vector<PendingGift>& out) = 0;
  // In one transaction, claims for the sign-in session `session` (its token's hash) every gift of the
  // account that no session holds, and sums what the session holds (`total`): a gift is paid to one
  // device, which is offered it again until it acknowledges; another device gets it only once that
  // session has been ended (signed out, or by a password reset). A session that expires holding a
  // gift has had it paid (the game pays a gift as it reads it): the gift goes with the session.
  virtual StoreStatus DeliverGifts(int64_t accountId, std::string_view session, int64_t& total) = 0;
  // Removes the gifts the session holds; those added since its last delivery stay.
  virtual StoreStatus AcknowledgeGifts(int64_t accountId, std::string_view session) = 0;
  // Replaces the account's pending change order; the new order is not delivered (whether or not the
  // one it replaces was).
  virtual StoreStatus SetChangeOrder(int64_t accountId, const ChangeOrder& order) = 0;
  // NotFound when none is pending.
  virtual StoreStatus FindChangeOrder(int64_t accountId, ChangeOrder& out) = 0;
  // Reads the pending order and marks it delivered, in one transaction (so the order marked is the
  // order read); NotFound when none is pending.
  virtual StoreStatus DeliverChangeOrder(int64_t accountId, ChangeOrder& out) = 0;
  // Writes the pending order's values into the statistics and removes it, in one transaction, only
  // when that order has been delivered; NotFound (nothing changed) when none is pending or the pending
  // one has not been delivered since it was last set.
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
  // The player's best score on a board and when it was reached; NotFound when there is none.
  virtual StoreStatus BestScore(std::string_view board, int64_t accountId, int64_t& score, int64_t& at) = 0;

  // Sign-in failures and locks, by a key naming an account or an address.
  virtual StoreStatus CountFailures(std::string_view key, int64_t since, int64_t& count) = 0;
  virtual StoreStatus ClearFailures(std::string_view key) = 0;
  virtual StoreStatus SetLock(std::string_view key, int64_t until) = 0;
  // A sign-in attempt counts as a failure before its password is checked, so that a burst of guesses
  // gets no more checks than the limits allow. In one transaction (and one server at a time per key):
  // when no key is locked and each holds fewer than its limit of failures since `since`, adds one
  // failure at `now` under each and answers Ok; otherwise adds nothing and answers Conflict, with
  // `retryAt` the time from which the keys may be tried again.
  virtual StoreStatus TakeSignInAttempt(const std::vector<AttemptKey>& keys, int64_t now, int64_t since,
                                        int64_t& retryAt) = 0;
  // Takes back one failure of `key` added at `at` (by an attempt whose password was right).
  virtual StoreStatus ForgiveFailure(std::string_view key, int64_t at) = 0;

  // Password recovery tokens, kept by their hash only. Adding one deletes every other token of the
  // account, in one transaction.
  virtual StoreStatus AddRecoveryToken(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) = 0;
  // The account of a live token (expires_at > now); NotFound for an unknown, used or expired one.
  virtual StoreStatus RecoveryTokenAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) = 0;
  // In one transaction: finds the live token (as RecoveryTokenAccount), sets its account's password
  // hash, and deletes every session, every recovery token and every outbox mail of that account. NotFound, with nothing
  // changed, for an unknown, used or expired token.
  virtual StoreStatus ResetPassword(std::string_view tokenHash, int64_t now, std::string_view passwordHash,
                                    int64_t& accountId) = 0;

  // Keeps a mail of `accountId` (0: none) until `expiresAt` (when the link it holds stops working). In
  // one transaction, the mails that expired and the account's earlier ones (whose links a newer one
  // ended) go.
  virtual StoreStatus AddOutboxMail(std::string_view recipient, std::string_view subject, std::string_view body,
                                    int64_t now, int64_t accountId, int64_t expiresAt) = 0;
  // Every mail in the outbox, oldest first (by id).
  virtual StoreStatus ListOutbox(std::vector<OutboxMail>& out) = 0;

  // Events that rate limits count (registrations, recovery mails), by a key naming what is limited.
  virtual StoreStatus AddRateEvent(std::string_view key, int64_t at) = 0;
  // The key's events with at > since.
  virtual StoreStatus CountRateEvents(std::string_view key, int64_t since, int64_t& count) = 0;
  // Deletes the events of every key with at <= before.
  virtual StoreStatus DeleteRateEventsBefore(int64_t before) = 0;

  // In one transaction: an account row (e-mail `accountEmail`, an empty password hash, display name
  // `displayName`, created at `now`) and the profile of `player` naming it; `accountId` is the new row's id.
  // Conflict, with nothing added, when `player` already has a profile (or the e-mail is taken).
  virtual StoreStatus CreateProfile(std::string_view player, std::string_view accountEmail,
                                    std::string_view displayName, std::string_view keyHash, int64_t now,
                                    int64_t& accountId) = 0;
  // NotFound when the player has no profile.
  virtual StoreStatus FindProfile(std::string_view player, Profile& out) = 0;
  // Profile sessions are kept apart from account sessions (and, like them, by the token's hash only):
  // a profile's token opens the leaderboards and nothing else.
  virtual StoreStatus AddProfileSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) = 0;
  // NotFound for an unknown or expired profile session.
  virtual StoreStatus ProfileSessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) = 0;
  // Deletes the expired profile sessions, recovery tokens and outbox mails (expires_at <= now).
  virtual StoreStatus DeleteExpiredGrants(int64_t now) = 0;

  // Adds a store purchase. With `refuseHeldAdRemoval`, in one transaction: Conflict, with nothing
  // added, when the device or the account (when not 0) already holds an ad-removal purchase.
  virtual StoreStatus AddStoreTransaction(const StoreTransaction& transaction, bool refuseHeldAdRemoval) = 0;
  // NotFound when the device has no such purchase; Conflict, with nothing changed, when it is finished.
  virtual StoreStatus FinishStoreTransaction(std::string_view device, std::string_view id) = 0;
  // The device's purchases not yet finished, oldest first.
  virtual StoreStatus UnfinishedStoreTransactions(std::string_view device, std::vector<StoreTransaction>& out) = 0;
  // The finished ad-removal purchases of the device or of the account (when not 0), oldest first.
  virtual StoreStatus AdRemovalTransactions(std::string_view device, int64_t accountId,
                                            std::vector<StoreTransaction>& out) = 0;

  // House adverts. The defaults are added once per database, whatever the operator removes later.
  virtual StoreStatus SeedAdverts(const std::vector<Advert>& defaults, int64_t now) = 0;
  virtual StoreStatus AddAdvert(const Advert& advert, int64_t now, int64_t& id) = 0;
  // NotFound for an unknown id.
  virtual StoreStatus RemoveAdvert(int64_t id) = 0;
  // Every advert, oldest first.
  virtual StoreStatus ListAdverts(std::vector<Advert>& out) = 0;

 protected:
  void NoteFull(bool full) { full_.store(full, std::memory_order_relaxed); }

 private:
  std::atomic<bool> full_{false};
};

}  // namespace zelvuna::server
