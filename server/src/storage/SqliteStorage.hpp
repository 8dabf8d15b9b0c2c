#pragma once
// The embedded provider: one database file in write-ahead-log mode, opened by one connection that the
// server's threads share in turn. Every statement is prepared once and reused.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/MergeQueue.hpp"
#include "storage/SqlKeyed.hpp"
#include "storage/Storage.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zelvuna::server {

class SqliteStorage final : public Storage {
 public:
  // Opens (or creates) the file and brings its schema up to date; nullptr, with the reason in `error`,
  // when that fails.
  static std::unique_ptr<SqliteStorage> Open(const std::string& path, std::string& error);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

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

  // Caps the file at about `bytes` (0: no cap), so that writes beyond it fail as on a full disk: an
  // operator's quota, and how the tests fill a disk.
  bool LimitSize(int64_t bytes);
  // The schema version the file is at (the number of migrations applied).
  int SchemaVersion();
  // The version this server brings every file to.
  static int LatestSchemaVersion();

 private:
  class Statement;
  explicit SqliteStorage(sqlite3* db);
  bool Migrate(std::string& error);
  // Fills in the folded form of every address stored before addresses were compared folded.
  bool FoldStoredEmails(std::string& error);
  bool Execute(const char* sql, std::string& error);
  Statement Prepare(const char* sql);
  StoreStatus OneRow(Statement& st, const char* what);
  StoreStatus EachRow(Statement& st, const char* what, const std::function<void()>& row);
  StoreStatus SetAccountText(const char* sql, int64_t accountId, std::string_view text);
  StoreStatus InsertSession(const char* sql, std::string_view tokenHash, int64_t accountId, int64_t expiresAt);
  StoreStatus SessionAccountIn(const char* sql, const char* what, std::string_view tokenHash, int64_t now,
                               int64_t& accountId);
  StoreStatus ReadAccount(Statement& st, Account& out);
  StoreStatus RunChange(Statement& st, bool mustTouchRow);
  StoreStatus InsertAdvertLocked(const Advert& advert, int64_t now);
  StoreStatus AddKeyedEvent(const char* sql, std::string_view key, int64_t at);
  StoreStatus CountKeyedEvents(const char* sql, const char* what, std::string_view key, int64_t since, int64_t& count);
  StoreStatus ReadStatisticsLocked(int64_t accountId, StatisticMap& out);
  StoreStatus StatisticsOf(Statement& st, int64_t accountId, StatisticMap& out);
  StoreStatus Fail(const char* what);
  StoreStatus InTransaction(const std::function<StoreStatus()>& work);
  StoreStatus FindChangeOrderLocked(int64_t accountId, ChangeOrder& out);
  StoreStatus RecoveryTokenAccountLocked(std::string_view tokenHash, int64_t now, int64_t& accountId);
  StoreStatus UpsertStatisticLocked(int64_t accountId, const std::string& name, int32_t value, int64_t now);

  // Statistics merges commit in groups, one batch at a time (the file has one writer): each under a
  // savepoint of its own in the batch's transaction.
  void RunMergeBatch(const MergeQueue::Batch& batch);

  sqlite3* db_;
  std::mutex mutex_;
  SqlKeyed<sqlite3_stmt*> prepared_;
  // Read-only connections for the reads that need no transaction (the session lookup that every
  // signed-in request makes, statistics, leaderboards): in write-ahead-log mode they read the last
  // commit while the writer works. A thread always uses the
  // same one. None for an in-memory database.
  struct Reader {
    sqlite3* db = nullptr;
    std::mutex mutex;
    SqlKeyed<sqlite3_stmt*> prepared;
    ~Reader();
  };
  static constexpr size_t kReaders = 4;
  Reader* ReaderOfThisThread();
  static Statement PrepareReader(Reader& reader, const char* sql);
  // A statement on this thread's reader (the writer's connection when there is none), with that
  // connection's lock held while it lives.
  struct Reading;
  Reading Read(const char* sql);
  std::vector<std::unique_ptr<Reader>> readers_;
  MergeQueue merges_;
};

}  // namespace zelvuna::server
