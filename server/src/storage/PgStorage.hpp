#pragma once
// The shared provider: a PostgreSQL database that several server processes may use at once. Each
// operation borrows one connection from a small pool, so any number of threads may call in; every
// statement is prepared once per connection. Writes that read before they write lock the account's
// row, so two processes merging one player's statistics take turns as the embedded provider's
// single writer does.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/MergeQueue.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

class PgStorage final : public Storage {
 public:
  // At most this many connections are open at once; further callers wait for one to come back.
  static constexpr size_t kMaxConnections = 32;
  // Statistics merges commit in groups: at most this many batches at once (two, so that one batch's
  // round trips overlap another's), each of at most this many merges in one transaction.
  static constexpr size_t kMergeBatches = 2;
  static constexpr size_t kMaxMergeBatch = 64;

  // Connects (a libpq connection string or postgresql:// URI) and brings the schema up to date, one
  // process at a time; nullptr, with the reason in `error`, when that fails.
  static std::unique_ptr<PgStorage> Open(const std::string& conninfo, std::string& error);
  // What the log may say about a connection string: its host and database, never its password.
  static std::string Describe(const std::string& conninfo);
  ~PgStorage() override;
  PgStorage(const PgStorage&) = delete;
  PgStorage& operator=(const PgStorage&) = delete;

  StoreStatus CreateAccount(std::string_view email, std::string_view passwordHash, int64_t now) override;
  StoreStatus FindAccount(std::string_view email, Account& out) override;
  StoreStatus FoldedCollisions(std::vector<std::vector<std::string>>& out) override;
  StoreStatus FindAccountById(int64_t id, Account& out) override;
  StoreStatus SetPasswordHash(int64_t accountId, std::string_view passwordHash) override;
  StoreStatus SetDisplayName(int64_t accountId, std::string_view name) override;
  StoreStatus SetContactEmail(int64_t accountId, std::string_view email) override;
  StoreStatus AddSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) override;
  StoreStatus SessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) override;
  StoreStatus DeleteExpiredSessions(int64_t now) override;
  StoreStatus DeleteSession(std::string_view tokenHash) override;
  StoreStatus ReadStatistics(int64_t accountId, StatisticMap& out) override;
  StoreStatus MergeStatistics(int64_t accountId, int64_t now, const StatisticMerge& merge) override;
  StoreStatus OperatorValuesPending(int64_t accountId, bool& pending) override;
  StoreStatus ReadStatisticsAndPending(int64_t accountId, StatisticMap& out, bool& pending) override;
  StoreStatus AddGift(int64_t accountId, int32_t coins, int64_t now) override;
  StoreStatus ListGifts(int64_t accountId, std::vector<PendingGift>& out) override;
  StoreStatus DeliverGifts(int64_t accountId, std::string_view session, int64_t& total) override;
  StoreStatus AcknowledgeGifts(int64_t accountId, std::string_view session) override;
  StoreStatus SetChangeOrder(int64_t accountId, const ChangeOrder& order) override;
  StoreStatus FindChangeOrder(int64_t accountId, ChangeOrder& out) override;
  StoreStatus AcknowledgeChangeOrder(int64_t accountId, int64_t now) override;
  StoreStatus SetBoardDocument(int64_t language, std::string_view text, int64_t now) override;
  StoreStatus BoardDocument(int64_t language, std::string& out) override;
  StoreStatus SubmitScore(std::string_view board, int64_t accountId, int64_t score, int64_t now) override;
  StoreStatus ReadScores(std::string_view board, int64_t offset, int64_t limit, std::vector<ScoreRow>& out) override;
  StoreStatus ScoreRank(std::string_view board, int64_t accountId, ScoreRow& out) override;
  StoreStatus BestScore(std::string_view board, int64_t accountId, int64_t& score, int64_t& at) override;
  StoreStatus CountFailures(std::string_view key, int64_t since, int64_t& count) override;
  StoreStatus ClearFailures(std::string_view key) override;
  StoreStatus SetLock(std::string_view key, int64_t until) override;
  StoreStatus TakeSignInAttempt(const std::vector<AttemptKey>& keys, int64_t now, int64_t since,
                                int64_t& retryAt) override;
  StoreStatus ForgiveFailure(std::string_view key, int64_t at) override;
  StoreStatus DeliverChangeOrder(int64_t accountId, ChangeOrder& out) override;
  StoreStatus AddRecoveryToken(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) override;
  StoreStatus RecoveryTokenAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) override;
  StoreStatus ResetPassword(std::string_view tokenHash, int64_t now, std::string_view passwordHash,
                            int64_t& accountId) override;
  StoreStatus AddOutboxMail(std::string_view recipient, std::string_view subject, std::string_view body, int64_t now,
                            int64_t accountId, int64_t expiresAt) override;
  StoreStatus ListOutbox(std::vector<OutboxMail>& out) override;
  StoreStatus SeedAdverts(const std::vector<Advert>& defaults, int64_t now) override;
  StoreStatus AddAdvert(const Advert& advert, int64_t now, int64_t& id) override;
  StoreStatus RemoveAdvert(int64_t id) override;
  StoreStatus ListAdverts(std::vector<Advert>& out) override;
  StoreStatus AddRateEvent(std::string_view key, int64_t at) override;
  StoreStatus CountRateEvents(std::string_view key, int64_t since, int64_t& count) override;
  StoreStatus DeleteRateEventsBefore(int64_t before) override;
  StoreStatus CreateProfile(std::string_view player, std::string_view accountEmail, std::string_view displayName,
                            std::string_view keyHash, int64_t now, int64_t& accountId) override;
  StoreStatus FindProfile(std::string_view player, Profile& out) override;
  StoreStatus AddProfileSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) override;
  StoreStatus ProfileSessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) override;
  StoreStatus DeleteExpiredGrants(int64_t now) override;
  StoreStatus AddStoreTransaction(const StoreTransaction& transaction, bool refuseHeldAdRemoval) override;
  StoreStatus FinishStoreTransaction(std::string_view device, std::string_view id) override;
  StoreStatus UnfinishedStoreTransactions(std::string_view device, std::vector<StoreTransaction>& out) override;
  StoreStatus AdRemovalTransactions(std::string_view device, int64_t accountId,
                                    std::vector<StoreTransaction>& out) override;

  // The schema version the database is at (the number of migrations applied); -1 when unreadable.
  int SchemaVersion();
  // The version this server brings every database to.
  static int LatestSchemaVersion();

  class Connection;
  class Rows;

 private:
  class Lease;
  explicit PgStorage(std::string conninfo);
  bool Migrate(std::string& error);
  Lease Borrow();
  StoreStatus AddKeyedEvent(const char* sql, const char* what, std::string_view key, int64_t at);
  StoreStatus CountKeyedEvents(const char* sql, const char* what, std::string_view key, int64_t since, int64_t& count);
  void GiveBack(std::unique_ptr<Connection> connection);
  // Runs `work` between BEGIN and COMMIT on one connection, rolling back when it does not return Ok;
  // a transaction that lost a deadlock or a serialisation check is tried again.
  StoreStatus InTransaction(const std::function<StoreStatus(Connection&)>& work);
  // How a transaction's BEGIN and COMMIT travel: as statements of their own, or with the work's first
  // and last statements (which the work then sends itself).
  enum class Framing { OwnStatements, InWork };
  StoreStatus InTransactionOn(Connection& c, const std::function<StoreStatus(Connection&)>& work,
                              Framing framing = Framing::OwnStatements);
  // Writes a batch of merges in one transaction; when it fails, tries each alone.
  void RunMergeBatch(const MergeQueue::Batch& batch);
  StoreStatus SetAccountText(const char* sql, int64_t accountId, std::string_view text);
  StoreStatus InsertSession(const char* sql, const char* what, std::string_view tokenHash, int64_t accountId,
                            int64_t expiresAt);
  StoreStatus SessionAccountIn(const char* sql, const char* what, std::string_view tokenHash, int64_t now,
                               int64_t& accountId);

  std::string conninfo_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
  size_t open_ = 0;
  MergeQueue merges_;
};

}  // namespace zelvuna::server
