/*
 * Keeps the server's accounts, sessions, statistics, gifts, scores, mails, adverts and store
 * transactions in one SQLite database. One writing connection, guarded by mutex_, makes the
 * changes and serves many reads; read-only connections, each with its own mutex, answer session,
 * statistics and score queries beside it. Open prepares the file, then the settings, the schema
 * and the readers. A method takes a lock, borrows a cached statement, binds it and passes it to
 * RunChange, OneRow or EachRow, which turn SQLite's codes into a StoreStatus. Changes of several
 * steps go through InTransaction, and statistics merges are committed in batches.
 */
#include "storage/SqliteStorage.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "ServerLog.hpp"
#include "Unicode.hpp"

namespace zelvuna::server {

namespace {

// Each entry brings the schema one version further; applied entries are never edited, only appended.
constexpr std::array kMigrations = {
    R"(CREATE TABLE accounts (
         id INTEGER PRIMARY KEY,
         email TEXT NOT NULL UNIQUE,
         password_hash TEXT NOT NULL,
         display_name TEXT NOT NULL DEFAULT '',
         contact_email TEXT NOT NULL DEFAULT '',
         created_at INTEGER NOT NULL);
       CREATE TABLE sessions (
         token_hash TEXT PRIMARY KEY,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         expires_at INTEGER NOT NULL);
       CREATE INDEX sessions_expiry ON sessions(expires_at);
       CREATE TABLE statistics (
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         name TEXT NOT NULL,
         value INTEGER NOT NULL,
         updated_at INTEGER NOT NULL,
         PRIMARY KEY (account_id, name));
       CREATE TABLE signin_failures (key TEXT NOT NULL, at INTEGER NOT NULL);
       CREATE INDEX signin_failures_key ON signin_failures(key, at);
       CREATE TABLE signin_locks (key TEXT PRIMARY KEY, until INTEGER NOT NULL);)",
    R"(CREATE TABLE gifts (
         id INTEGER PRIMARY KEY,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         coins INTEGER NOT NULL,
         created_at INTEGER NOT NULL,
         delivered INTEGER NOT NULL DEFAULT 0);
       CREATE INDEX gifts_account ON gifts(account_id);
       CREATE TABLE change_orders (
         account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
         code INTEGER NOT NULL,
         created_at INTEGER NOT NULL);
       CREATE TABLE change_order_values (
         account_id INTEGER NOT NULL REFERENCES change_orders(account_id) ON DELETE CASCADE,
         name TEXT NOT NULL,
         value INTEGER NOT NULL,
         PRIMARY KEY (account_id, name));
       CREATE TABLE board_documents (
         language INTEGER PRIMARY KEY,
         body TEXT NOT NULL,
         published_at INTEGER NOT NULL);)",
    R"(CREATE TABLE scores (
         board TEXT NOT NULL,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         score INTEGER NOT NULL,
         at INTEGER NOT NULL,
         PRIMARY KEY (board, account_id));
       CREATE INDEX scores_rank ON scores(board, score DESC, at, account_id);)",
    R"(ALTER TABLE change_orders ADD COLUMN delivered INTEGER NOT NULL DEFAULT 0;
       CREATE INDEX sessions_account ON sessions(account_id);
       CREATE TABLE recovery_tokens (
         token_hash TEXT PRIMARY KEY,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         expires_at INTEGER NOT NULL);
       CREATE INDEX recovery_tokens_account ON recovery_tokens(account_id);
       CREATE TABLE outbox (
         id INTEGER PRIMARY KEY,
         recipient TEXT NOT NULL,
         subject TEXT NOT NULL,
         body TEXT NOT NULL,
         created_at INTEGER NOT NULL);
       CREATE TABLE rate_events (key TEXT NOT NULL, at INTEGER NOT NULL);
       CREATE INDEX rate_events_key ON rate_events(key, at);
       CREATE INDEX rate_events_at ON rate_events(at);
       CREATE TABLE profiles (
         player TEXT PRIMARY KEY,
         account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE,
         key_hash TEXT NOT NULL,
         created_at INTEGER NOT NULL);
       CREATE TABLE profile_sessions (
         token_hash TEXT PRIMARY KEY,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         expires_at INTEGER NOT NULL);
       CREATE INDEX profile_sessions_expiry ON profile_sessions(expires_at);)",
    // 5: the store
    R"(CREATE TABLE store_transactions (
         id TEXT PRIMARY KEY,
         device TEXT NOT NULL,
         account_id INTEGER NOT NULL DEFAULT 0,
         product TEXT NOT NULL,
         issued_at INTEGER NOT NULL,
         signature TEXT NOT NULL,
         ad_removal INTEGER NOT NULL,
         finished INTEGER NOT NULL DEFAULT 0);
       CREATE INDEX store_transactions_device ON store_transactions(device, issued_at);
       CREATE INDEX store_transactions_account ON store_transactions(account_id);)",
    // 6: house adverts, and whether the defaults were added
    R"(CREATE TABLE adverts (
         id INTEGER PRIMARY KEY,
         kind TEXT NOT NULL,
         language INTEGER NOT NULL,
         title TEXT NOT NULL,
         text TEXT NOT NULL,
         picture TEXT NOT NULL,
         color TEXT NOT NULL,
         created_at INTEGER NOT NULL);
       CREATE TABLE advert_seeds (seeded_at INTEGER NOT NULL);)",
    // 7: a gift is claimed by one sign-in session
    R"(ALTER TABLE gifts ADD COLUMN claimed_by TEXT;)",
    // 8: e-mail addresses compared by their Unicode case-folded form (filled by FoldStoredEmails)
    R"(ALTER TABLE accounts ADD COLUMN email_folded TEXT;
       CREATE INDEX accounts_email_folded ON accounts(email_folded);)",
    // 9: an outbox mail is kept only while its link works (an hour, for those before)
    R"(ALTER TABLE outbox ADD COLUMN account_id INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE outbox ADD COLUMN expires_at INTEGER NOT NULL DEFAULT 0;
       UPDATE outbox SET expires_at = created_at + 3600;
       CREATE INDEX outbox_account ON outbox(account_id);)",
};

// The migration after which the stored addresses' folded forms are filled in.
constexpr int kFoldedEmailsVersion = 8;

// The writer's settings. A write acknowledged is on disk: in WAL mode FULL syncs the log at every
// commit (the merges' group commits keep the rate up). The log is checkpointed every 256 pages
// (1 MiB) and cut back to 1 MiB after each checkpoint, so it neither grows without end nor gives up
// all its room: on a full disk the small writes (a session) still fit in the log's file.
constexpr const char* kConnectionSetup =
    "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL; "
    "PRAGMA wal_autocheckpoint=256; PRAGMA journal_size_limit=1048576;";

// The database, its write-ahead log and its shared memory are for the server's user alone: a new
// file is made 0600 (SQLite gives the -wal and -shm files the database's mode) in a folder made
// 0700 when missing, and a file left readable by anyone loses that.
bool MakePrivate(const std::string& path, std::string& error) {
  // These forms do not name a plain file, so there is no folder or mode to see to.
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return true;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // Only a folder made here gets 0700; one already there keeps its mode. permissions() overwrites
  // ec, but it fails as well on a folder that was not made, so one check covers both calls.
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    if (ec) {
      error = "cannot make the database's folder: " + ec.message();
      return false;
    }
  }
  // Made before SQLite opens it, so that a new file starts at 0600. Without O_TRUNC an existing
  // database keeps its content, and SQLite takes an empty file for a new database.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open the database file: " + std::string(std::strerror(errno));
    return false;
  }
  close(fd);
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    struct stat st {};
    // A missing -wal or -shm file fails stat and is passed over. The mask keeps the bits of owner
    // and group: 0644 has a bit for others and becomes 0640, while 0600 is left as it is. A chmod
    // that fails is not logged and does not stop Open.
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & S_IRWXO) != 0 && chmod(file.c_str(), st.st_mode & 0770) == 0) {
      ServerLog::Info("storage: " + std::filesystem::path(file).filename().string() +
                      " was open to every user of the machine; it no longer is");
    }
  }
  return true;
}

// A stored number as a 32-bit value; a damaged file may hold anything.
int32_t StoredInt32(int64_t value) {
  // Clamping keeps the nearest value: 3000000000 becomes 2147483647, where a bare cast would turn
  // it into -1294967296.
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// A prepared statement borrowed from the cache: bound on the way in, reset on the way out.
class SqliteStorage::Statement {
 public:
  // Does not own the statement, which stays in its cache until the storage or the reader is
  // destroyed. Null stands for a statement that could not be prepared.
  explicit Statement(sqlite3_stmt* st) : st_(st) {}
  ~Statement() {
    if (st_ != nullptr) {
      // The reset ends the statement's read, so it no longer pins an old state of the log;
      // clearing the bindings keeps one call's values out of the next.
      sqlite3_reset(st_);
      sqlite3_clear_bindings(st_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // The source gives up its pointer, or its destructor would reset the statement while the new
  // holder is using it. Read needs this move to return a Reading.
  Statement(Statement&& other) noexcept : st_(other.st_) { other.st_ = nullptr; }

  bool Valid() const { return st_ != nullptr; }
  // Binding a statement that could not be prepared does nothing; the caller finds it not valid.
  Statement& Bind(int index, int64_t value) {
    // Parameters are numbered from 1, the columns read by Int and Text from 0.
    if (st_) sqlite3_bind_int64(st_, index, value);
    return *this;
  }
  Statement& Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as the result of
    // Unicode::FoldCase may be gone before Step.
    if (st_) sqlite3_bind_text(st_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // Expects a valid statement; RunChange, OneRow and EachRow test Valid() before they call it.
  int Step() { return sqlite3_step(st_); }
  int64_t Int(int column) const { return sqlite3_column_int64(st_, column); }
  std::string Text(int column) const {
    // A NULL column gives a null pointer and reads as an empty string. The text is copied because
    // SQLite's buffer lasts only until the next step or reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return text != nullptr ? std::string(text) : std::string();
  }

 private:
  sqlite3_stmt* st_;
};

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& path, std::string& error) {
  // The order of the steps in Open counts. The file gets its mode before SQLite touches it, the
  // settings come before the migrations because foreign_keys and the change to WAL have no effect
  // inside a transaction, and the readers come last so that they find the finished schema.
  if (!MakePrivate(path, error)) {
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    // The handle usually exists even after a failed open and holds the message, so it is read
    // first and closed afterwards.
    error = "cannot open the database: " + std::string(db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // From here the storage owns db, so the early return below closes the connection through its
  // destructor.
  std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
  // A lock held by another connection, such as one of another process, is waited for up to 5
  // seconds before SQLITE_BUSY comes back.
  sqlite3_busy_timeout(db, 5000);
  if (!storage->Execute(kConnectionSetup, error) || !storage->Migrate(error)) {
    return nullptr;
  }
  // Without readers every read goes through the writer's connection.
  for (size_t i = 0; i < kReaders && path != ":memory:" && !path.empty(); ++i) {
    // The Reader exists before its connection, so its destructor closes the handle when the open
    // fails. That ends the loop without failing Open; the readers made so far are used. In-memory
    // databases get none, as a second connection would see a separate, empty database.
    auto reader = std::make_unique<Reader>();
    if (sqlite3_open_v2(path.c_str(), &reader->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
      break;
    }
    sqlite3_busy_timeout(reader->db, 5000);
    storage->readers_.push_back(std::move(reader));
  }
  return storage;
}

SqliteStorage::Reader::~Reader() {
  // Statements go first: sqlite3_close refuses a connection that still has some.
  for (auto& [sql, st] : prepared) {
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

SqliteStorage::Reader* SqliteStorage::ReaderOfThisThread() {
  // readers_ is filled before Open hands out the storage, so it is read here without a lock. Null
  // tells the caller to use the writer's connection.
  if (readers_.empty()) {
    return nullptr;
  }
  // A thread keeps the same reader for as long as it lives, but two threads may hash to the same
  // one, which is why each reader has a mutex.
  return readers_[std::hash<std::thread::id>{}(std::this_thread::get_id()) % readers_.size()].get();
}

// The callback keeps `this`, so the storage has to stay at one address; Open hands it out in a
// unique_ptr.
SqliteStorage::SqliteStorage(sqlite3* db)
    : db_(db),
      merges_(1, std::numeric_limits<size_t>::max(), [this](const MergeQueue::Batch& batch) { RunMergeBatch(batch); }) {
}

SqliteStorage::~SqliteStorage() {
  for (auto& [sql, st] : prepared_) {
    sqlite3_finalize(st);
  }
  // The readers close before the writer. The last connection to close folds the write-ahead log
  // back into the database, which a read-only one could not do.
  readers_.clear();
  sqlite3_close(db_);
}

bool SqliteStorage::Execute(const char* sql, std::string& error) {
  char* message = nullptr;
  // Runs several statements separated by semicolons and stops at the first that fails. It takes no
  // lock: callers hold mutex_, or run inside Open before the storage is shared. `error` is written
  // only on failure.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : "database error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool SqliteStorage::Migrate(std::string& error) {
  if (!Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error)) {
    return false;
  }
  // SchemaVersion locks mutex_ itself, and a std::mutex cannot be taken twice by one thread, so
  // Migrate has to be called without it.
  const int current = SchemaVersion();
  // With nine entries, 0 to 9 is accepted. -1 means the version could not be read, and 10 or more
  // comes from a newer server, whose tables this code does not know.
  if (current < 0 || current > static_cast<int>(kMigrations.size())) {
    error = "the database's schema version " + std::to_string(current) + " is unknown to this server";
    return false;
  }
  // Entry number `version` leads to version + 1: a database at 7 runs the entries at index 7 and 8
  // and ends at 9. One already at 9 runs none.
  for (int version = current; version < static_cast<int>(kMigrations.size()); ++version) {
    // The schema change and its number share a transaction, so a crash leaves both old or both
    // new. The table is emptied and refilled to hold exactly one row. COMMIT is left out here
    // because the folding of addresses must join the same transaction.
    const std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[static_cast<size_t>(version)] +
                             ";DELETE FROM schema_version;INSERT INTO schema_version VALUES (" +
                             std::to_string(version + 1) + ");";
    if (!Execute(step.c_str(), error) || (version + 1 == kFoldedEmailsVersion && !FoldStoredEmails(error)) ||
        !Execute("COMMIT", error)) {
      // The rollback reports into a string of its own, or its message could replace the reason for
      // the failure. It fails too when BEGIN itself did.
      std::string ignored;
      Execute("ROLLBACK", ignored);
      error = "schema migration " + std::to_string(version + 1) + " failed: " + error;
      return false;
    }
  }
  return true;
}

bool SqliteStorage::FoldStoredEmails(std::string& error) {
  // The rows are collected before the first update, since changing a table while a query still
  // steps through it leaves open which rows that query returns.
  std::vector<std::pair<int64_t, std::string>> accounts;
  // Addresses without an @ keep a NULL folded form. NULL equals nothing in SQL, so FindAccount
  // finds such accounts by their exact text only.
  Statement read = Prepare("SELECT id, email FROM accounts WHERE email LIKE '%@%'");
  if (EachRow(read, "account read failed", [&] { accounts.emplace_back(read.Int(0), read.Text(1)); }) !=
      StoreStatus::Ok) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  for (const auto& [id, email] : accounts) {
    Statement fold = Prepare("UPDATE accounts SET email_folded = ? WHERE id = ?");
    // Folded here and not in SQL, because SQLite's own lower() handles ASCII letters only.
    fold.Bind(1, Unicode::FoldCase(email)).Bind(2, id);
    if (RunChange(fold, false) != StoreStatus::Ok) {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

// Rounds down to whole pages, but to one at least: with pages of 4096 bytes, 10000 bytes make 2
// pages and 100 bytes make 1. Zero or less lifts the cap. A write beyond the cap gets SQLITE_FULL,
// just as on a full disk.
bool SqliteStorage::LimitSize(int64_t bytes) {
  std::lock_guard lock(mutex_);
  Statement size = Prepare("PRAGMA page_size");
  if (OneRow(size, "page size read failed") != StoreStatus::Ok || size.Int(0) <= 0) return false;
  // SQLite never lowers the cap below the pages in use; the largest count means no cap.
  const int64_t pages = bytes > 0 ? std::max<int64_t>(bytes / size.Int(0), 1) : std::numeric_limits<int32_t>::max() - 1;
  std::string error;
  return Execute(("PRAGMA max_page_count = " + std::to_string(pages)).c_str(), error);
}

// Grows by itself when an entry is appended to kMigrations. SqliteBackup::Restore refuses a copy
// whose version is above it.
int SqliteStorage::LatestSchemaVersion() { return static_cast<int>(kMigrations.size()); }

int SqliteStorage::SchemaVersion() {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("SELECT version FROM schema_version");
  if (!st.Valid()) {
    // -1 when the table cannot be queried; 0, for a table without a row, makes Migrate run each
    // entry from the first.
    return -1;
  }
  return st.Step() == SQLITE_ROW ? static_cast<int>(st.Int(0)) : 0;
}

// Statements are keyed by the address of their literal: each call site has its own.
SqliteStorage::Statement SqliteStorage::Prepare(const char* sql) {
  // The key is the SQL text, so call sites with equal text share one statement, as SetPasswordHash
  // and ResetPassword do. A Statement must therefore be gone before the same text is prepared
  // again, or the two would rebind and reset each other.
  auto found = prepared_.find(std::string_view(sql));
  if (found != prepared_.end()) {
    return Statement(found->second);
  }
  sqlite3_stmt* st = nullptr;
  // A text that fails to prepare is not cached, so the next call tries again; callers get a
  // Statement that is not valid, and RunChange or OneRow turns it into Failed.
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    ServerLog::Error(std::string("storage: cannot prepare a statement: ") + sqlite3_errmsg(db_));
    return Statement(nullptr);
  }
  // The map copies the text into its key, so `sql` need not outlive the call. The destructor
  // finalizes `st`.
  prepared_.emplace(sql, st);
  return Statement(st);
}

// A reader's own statements (callers hold its mutex).
SqliteStorage::Statement SqliteStorage::PrepareReader(Reader& reader, const char* sql) {
  // A prepared statement belongs to one connection, so the writer's cache cannot serve a reader.
  // Each reader prepares a text when it first needs it.
  auto found = reader.prepared.find(std::string_view(sql));
  if (found != reader.prepared.end()) {
    return Statement(found->second);
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(reader.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    ServerLog::Error(std::string("storage: cannot prepare a statement: ") + sqlite3_errmsg(reader.db));
    return Statement(nullptr);
  }
  reader.prepared.emplace(sql, st);
  return Statement(st);
}

StoreStatus SqliteStorage::Fail(const char* what) {
  // SQLITE_FULL comes from a full disk or from the cap of LimitSize. NoteFull(true) is reported
  // here, NoteFull(false) after a later commit has shown that there is room again.
  if (sqlite3_errcode(db_) == SQLITE_FULL) NoteFull(true);
  ServerLog::Error(std::string("storage: ") + what + ": " + sqlite3_errmsg(db_));
  return StoreStatus::Failed;
}

StoreStatus SqliteStorage::RunChange(Statement& st, bool mustTouchRow) {
  if (!st.Valid()) {
    return StoreStatus::Failed;
  }
  const int rc = st.Step();
  // A broken UNIQUE, NOT NULL or foreign key rule becomes Conflict and is not logged: the same
  // address twice, say, or a session for an account that is gone.
  if (rc == SQLITE_CONSTRAINT) {
    return StoreStatus::Conflict;
  }
  if (rc != SQLITE_DONE) {
    return Fail("write failed");
  }
  // Autocommit is on only outside a transaction, where the finished step is already committed and
  // so proves there was room. Inside one, only COMMIT can tell, and InTransaction or RunMergeBatch
  // reports it.
  if (sqlite3_get_autocommit(db_) != 0) NoteFull(false);
  // The count covers the rows matched by the last change, not those removed by cascade. An update
  // to the value already stored still counts its row, so NotFound means that WHERE matched
  // nothing.
  return mustTouchRow && sqlite3_changes(db_) == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
}

StoreStatus SqliteStorage::CreateAccount(std::string_view email, std::string_view passwordHash, int64_t now) {
  std::lock_guard lock(mutex_);
  // Only the exact address is UNIQUE; the folded form has a plain index. Conflict thus means that
  // this very spelling is taken.
  Statement st = Prepare("INSERT INTO accounts (email, email_folded, password_hash, created_at) VALUES (?, ?, ?, ?)");
  st.Bind(1, email).Bind(2, Unicode::FoldCase(email)).Bind(3, passwordHash).Bind(4, now);
  return RunChange(st, false);
}

// Steps a query that gives at most one row: Ok with the row ready, NotFound, or Failed (logged as
// `what`; also for a statement that could not be prepared).
StoreStatus SqliteStorage::OneRow(Statement& st, const char* what) {
  if (!st.Valid()) {
    return StoreStatus::Failed;
  }
  const int rc = st.Step();
  if (rc == SQLITE_DONE) {
    return StoreStatus::NotFound;
  }
  // On Ok the statement stands on its row, and the columns can be read until it is stepped again
  // or goes out of scope.
  return rc == SQLITE_ROW ? StoreStatus::Ok : Fail(what);
}

StoreStatus SqliteStorage::ReadAccount(Statement& st, Account& out) {
  // Both callers must select id, email, password_hash, display_name, contact_email and created_at
  // in this order, as the columns are read by position. `out` is left as it was unless a row is
  // found.
  if (StoreStatus found = OneRow(st, "account read failed"); found != StoreStatus::Ok) return found;
  out.id = st.Int(0);
  out.email = st.Text(1);
  out.passwordHash = st.Text(2);
  out.displayName = st.Text(3);
  out.contactEmail = st.Text(4);
  out.createdAt = st.Int(5);
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::FindAccount(std::string_view email, Account& out) {
  // `email = ?1` is 1 for the exact spelling and 0 otherwise, so DESC puts the exact match first
  // and the lowest id after it. If accounts 3 and 5 differ only in case, the spelling of 5 finds
  // 5, and a third spelling finds 3.
  static constexpr const char* kSql =
      "SELECT id, email, password_hash, display_name, contact_email, created_at FROM accounts "
      "WHERE email = ?1 OR email_folded = ?2 ORDER BY email = ?1 DESC, id LIMIT 1";
  std::lock_guard lock(mutex_);
  Statement st = Prepare(kSql);
  st.Bind(1, email).Bind(2, Unicode::FoldCase(email));
  return ReadAccount(st, out);
}

StoreStatus SqliteStorage::FoldedCollisions(std::vector<std::vector<std::string>>& out) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare(
      "SELECT email_folded, email FROM accounts WHERE email_folded IN (SELECT email_folded FROM accounts "
      "WHERE email_folded IS NOT NULL GROUP BY email_folded HAVING COUNT(*) > 1) ORDER BY email_folded, id");
  out.clear();
  std::string group;
  // The rows come sorted by folded form, so a change in column 0 starts a new group: a, a, b, b
  // gives two groups of two. The test for an empty `out` opens the first group. Within a group the
  // addresses stand in the order of their ids.
  return EachRow(st, "account read failed", [&] {
    if (out.empty() || st.Text(0) != group) {
      group = st.Text(0);
      out.emplace_back();
    }
    out.back().push_back(st.Text(1));
  });
}

StoreStatus SqliteStorage::FindAccountById(int64_t id, Account& out) {
  static constexpr const char* kSql =
      "SELECT id, email, password_hash, display_name, contact_email, created_at FROM accounts WHERE id = ?";
  std::lock_guard lock(mutex_);
  Statement st = Prepare(kSql);
  st.Bind(1, id);
  return ReadAccount(st, out);
}

// Steps a query through all its rows, calling `row` on each: Ok, or Failed (logged as `what`; also
// for a statement that could not be prepared).
StoreStatus SqliteStorage::EachRow(Statement& st, const char* what, const std::function<void()>& row) {
  if (!st.Valid()) {
    return StoreStatus::Failed;
  }
  // `row` reads the columns through the caller's own reference to the statement and must not step
  // or reset it.
  int rc = SQLITE_ROW;
  while ((rc = st.Step()) == SQLITE_ROW) row();
  // A failure can come after some rows were already handed over, so with Failed the caller's
  // output may be incomplete.
  return rc == SQLITE_DONE ? StoreStatus::Ok : Fail(what);
}

// One text column of an account; NotFound when there is no such account.
StoreStatus SqliteStorage::SetAccountText(const char* sql, int64_t accountId, std::string_view text) {
  std::lock_guard lock(mutex_);
  // The SQL must have the text as its first parameter and the account's id as its second.
  Statement st = Prepare(sql);
  st.Bind(1, text).Bind(2, accountId);
  return RunChange(st, true);
}

StoreStatus SqliteStorage::SetPasswordHash(int64_t accountId, std::string_view passwordHash) {
  // Leaves the account's sessions as they are; ResetPassword is the one that also ends them.
  return SetAccountText("UPDATE accounts SET password_hash = ? WHERE id = ?", accountId, passwordHash);
}

StoreStatus SqliteStorage::SetDisplayName(int64_t accountId, std::string_view name) {
  return SetAccountText("UPDATE accounts SET display_name = ? WHERE id = ?", accountId, name);
}

StoreStatus SqliteStorage::SetContactEmail(int64_t accountId, std::string_view email) {
  // This address is separate from the one the account signs in with: FindAccount does not search
  // it.
  return SetAccountText("UPDATE accounts SET contact_email = ? WHERE id = ?", accountId, email);
}

// Account sessions and profile sessions live in two tables that are written and read alike.
StoreStatus SqliteStorage::InsertSession(const char* sql, std::string_view tokenHash, int64_t accountId,
                                         int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare(sql);
  // A token hash already in the table, or an account that does not exist, gives Conflict.
  st.Bind(1, tokenHash).Bind(2, accountId).Bind(3, expiresAt);
  return RunChange(st, false);
}

// The lock is declared first, so the statement is reset before the lock goes.
struct SqliteStorage::Reading {
  std::unique_lock<std::mutex> lock;
  Statement st;
};

SqliteStorage::Reading SqliteStorage::Read(const char* sql) {
  // The caller must not hold mutex_, which is taken here when there are no readers. Nor may a
  // thread keep two Readings at once: both would want the same reader's mutex.
  Reader* reader = ReaderOfThisThread();
  std::unique_lock lock = reader != nullptr ? std::unique_lock(reader->mutex) : std::unique_lock(mutex_);
  // Prepared only after the lock is held, since a first use adds the statement to the connection's
  // cache.
  Statement st = reader != nullptr ? PrepareReader(*reader, sql) : Prepare(sql);
  // The lock moves out with the statement, so the connection stays reserved until the caller has
  // read its columns.
  return Reading{std::move(lock), std::move(st)};
}

StoreStatus SqliteStorage::SessionAccountIn(const char* sql, const char* what, std::string_view tokenHash, int64_t now,
                                            int64_t& accountId) {
  Reading reading = Read(sql);
  Statement& st = reading.st;
  // Both queries test expires_at > now: a session that ends at 1000 is good at 999 and gone at
  // 1000, even if its row has not been deleted yet. AddSession has committed by the time it
  // returns, so a reader sees the new session.
  st.Bind(1, tokenHash).Bind(2, now);
  if (StoreStatus found = OneRow(st, what); found != StoreStatus::Ok) return found;
  accountId = st.Int(0);
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::AddSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) {
  return InsertSession("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)", tokenHash,
                       accountId, expiresAt);
}

StoreStatus SqliteStorage::SessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) {
  return SessionAccountIn("SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?",
                          "session read failed", tokenHash, now, accountId);
}

StoreStatus SqliteStorage::DeleteExpiredSessions(int64_t now) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // Gifts claimed by an expiring session are deleted with it. They are found through the session
    // rows, so this has to come first: once those rows are gone, DeliverGifts would take the gifts
    // for unclaimed and hand them out again.
    Statement gifts =
        Prepare("DELETE FROM gifts WHERE claimed_by IN (SELECT token_hash FROM sessions WHERE expires_at <= ?)");
    gifts.Bind(1, now);
    if (const StoreStatus status = RunChange(gifts, false); status != StoreStatus::Ok) return status;
    Statement st = Prepare("DELETE FROM sessions WHERE expires_at <= ?");
    st.Bind(1, now);
    return RunChange(st, false);
  });
}

StoreStatus SqliteStorage::DeleteSession(std::string_view tokenHash) {
  std::lock_guard lock(mutex_);
  // Gifts this session claimed but did not acknowledge stay, unlike on expiry. With the session's
  // row gone, DeliverGifts gives them to the account's next session.
  Statement st = Prepare("DELETE FROM sessions WHERE token_hash = ?");
  st.Bind(1, tokenHash);
  return RunChange(st, true);
}

namespace {
constexpr const char* kReadStatistics = "SELECT name, value, updated_at FROM statistics WHERE account_id = ?";
}  // namespace

StoreStatus SqliteStorage::ReadStatisticsLocked(int64_t accountId, StatisticMap& out) {
  // Uses the writer's connection, so a merge sees what earlier merges of the same open transaction
  // wrote. A reader would only see what is committed.
  Statement st = Prepare(kReadStatistics);
  return StatisticsOf(st, accountId, out);
}

// The writer's merges and the readers' fetches read the statistics with the same statement.
StoreStatus SqliteStorage::StatisticsOf(Statement& st, int64_t accountId, StatisticMap& out) {
  st.Bind(1, accountId);
  // An account without statistics, or one that does not exist, gives Ok and an empty map.
  out.clear();
  return EachRow(st, "statistics read failed", [&] {
    out[st.Text(0)] = StoredStatistic{StoredInt32(st.Int(1)), st.Int(2)};
  });
}

StoreStatus SqliteStorage::ReadStatistics(int64_t accountId, StatisticMap& out) {
  Reading reading = Read(kReadStatistics);
  return StatisticsOf(reading.st, accountId, out);
}

StoreStatus SqliteStorage::OperatorValuesPending(int64_t accountId, bool& pending) {
  // Any gift row counts, delivered or not, until it is acknowledged; the same goes for a change
  // order.
  Reading reading = Read(
      "SELECT EXISTS (SELECT 1 FROM gifts WHERE account_id = ?1) OR "
      "EXISTS (SELECT 1 FROM change_orders WHERE account_id = ?1)");
  reading.st.Bind(1, accountId);
  const StoreStatus found = OneRow(reading.st, "gift read failed");
  // After a failed read `pending` is set to true, so that values which may be waiting are not
  // reported as absent. The order of the test also keeps the column from being read without a row.
  pending = found != StoreStatus::Ok || reading.st.Int(0) != 0;
  // A SELECT without a table gives one row in any case, so NotFound would itself be an error here.
  return found == StoreStatus::Ok ? found : StoreStatus::Failed;
}

StoreStatus SqliteStorage::InTransaction(const std::function<StoreStatus()>& work) {
  std::string error;
  // IMMEDIATE takes the write lock at the start, so what `work` reads cannot be changed by another
  // connection before it writes, and it does not fail half-way for want of that lock.
  if (!Execute("BEGIN IMMEDIATE", error)) {
    ServerLog::Error("storage: cannot begin a transaction: " + error);
    return StoreStatus::Failed;
  }
  // `work` runs with mutex_ held by the caller. It may use the helpers named Locked, but no method
  // that locks mutex_ itself and no second InTransaction, as SQLite does not nest BEGIN.
  const StoreStatus status = work();
  if (status == StoreStatus::Ok && Execute("COMMIT", error)) {
    NoteFull(false);
    return StoreStatus::Ok;
  }
  // Read before the rollback, which would replace the connection's error code.
  if (sqlite3_errcode(db_) == SQLITE_FULL) NoteFull(true);
  Execute("ROLLBACK", error);
  // Ok at this point means that COMMIT failed. Otherwise the status of `work`, such as NotFound or
  // Conflict, goes to the caller, and whatever it had written is undone.
  return status == StoreStatus::Ok ? StoreStatus::Failed : status;
}

StoreStatus SqliteStorage::UpsertStatisticLocked(int64_t accountId, const std::string& name, int32_t value,
                                                 int64_t now) {
  // Writes the value as given, higher or lower than the stored one. Merging old and new is done
  // beforehand by ApplyMerge, while AcknowledgeChangeOrder means to overwrite.
  Statement st = Prepare(
      "INSERT INTO statistics (account_id, name, value, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (account_id, name) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at");
  st.Bind(1, accountId).Bind(2, name).Bind(3, value).Bind(4, now);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::MergeStatistics(int64_t accountId, int64_t now, const StatisticMerge& merge) {
  // mutex_ is not taken here, because RunMergeBatch, the queue's callback, takes it.
  return merges_.Submit(accountId, now, merge);
}

// One transaction for the batch, in the order the merges came; a merge that fails is rolled back to
// its savepoint and leaves the others be. Each is told Ok only once the commit holds it.
void SqliteStorage::RunMergeBatch(const MergeQueue::Batch& batch) {
  std::lock_guard lock(mutex_);
  std::string error;
  // If the transaction cannot begin, the statuses of the batch are left as they came.
  if (!Execute("BEGIN IMMEDIATE", error)) {
    ServerLog::Error("storage: cannot begin a transaction: " + error);
    return;
  }
  for (MergeQueue::Merge* pending : batch) {
    // Each merge gets a savepoint inside the one transaction. If the second of three fails, the
    // first and third are still committed with Ok, and only the second reports its error.
    Statement begin = Prepare("SAVEPOINT merge");
    if (RunChange(begin, false) != StoreStatus::Ok) {
      continue;
    }
    StatisticMap current;
    // Read afresh for each merge, so two merges for one account in a batch build on each other
    // instead of the later undoing the earlier.
    StoreStatus status = ReadStatisticsLocked(pending->accountId, current);
    StatisticValues values;
    if (status == StoreStatus::Ok && !ApplyMerge(pending->merge, current, values)) status = StoreStatus::Failed;
    if (status == StoreStatus::Ok) {
      for (const auto& [name, value] : values) {
        // Stops at the first value that cannot be written; the values before it go with the
        // savepoint.
        if ((status = UpsertStatisticLocked(pending->accountId, name, value, pending->now)) != StoreStatus::Ok) {
          break;
        }
      }
    }
    if (status != StoreStatus::Ok) {
      // ROLLBACK TO undoes the writes but leaves the savepoint open, so the RELEASE below is
      // needed in both cases. Without it the next merge's savepoint would nest inside this one.
      Statement undo = Prepare("ROLLBACK TO merge");
      RunChange(undo, false);
    }
    Statement release = Prepare("RELEASE merge");
    // Releasing inside BEGIN makes nothing durable yet, so this status holds only if the COMMIT
    // below succeeds.
    pending->status = RunChange(release, false) == StoreStatus::Ok ? status : StoreStatus::Failed;
  }
  if (Execute("COMMIT", error)) {
    // A merge refused for want of space was rolled back alone: the disk is no less full for it.
    if (std::all_of(batch.begin(), batch.end(),
                    [](const MergeQueue::Merge* p) { return p->status == StoreStatus::Ok; }))
      NoteFull(false);
  } else {
    // The error code is taken before the rollback replaces it.
    if (sqlite3_errcode(db_) == SQLITE_FULL) NoteFull(true);
    ServerLog::Error("storage: cannot commit: " + error);
    Execute("ROLLBACK", error);
    // The rollback took back the merges that had gone well too, so none may keep its Ok.
    for (MergeQueue::Merge* pending : batch) pending->status = StoreStatus::Failed;
  }
}

StoreStatus SqliteStorage::AddGift(int64_t accountId, int32_t coins, int64_t now) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("INSERT INTO gifts (account_id, coins, created_at) VALUES (?, ?, ?)");
  // A missing account gives Conflict through the foreign key. The amount is not checked here;
  // DeliverGifts counts a negative one as 0.
  st.Bind(1, accountId).Bind(2, int64_t{coins}).Bind(3, now);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::ListGifts(int64_t accountId, std::vector<PendingGift>& out) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("SELECT id, coins, created_at, delivered FROM gifts WHERE account_id = ? ORDER BY id");
  st.Bind(1, accountId);
  out.clear();
  return EachRow(st, "gift read failed", [&] {
    // Gifts already claimed by a session are listed too, marked as delivered, until they are
    // acknowledged.
    out.push_back(PendingGift{st.Int(0), StoredInt32(st.Int(1)), st.Int(2), st.Int(3) != 0});
  });
}

StoreStatus SqliteStorage::DeliverGifts(int64_t accountId, std::string_view session, int64_t& total) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // Takes the gifts that are free, already claimed by this session, or claimed by a session that
    // no longer exists. With gifts of 50 and 30, the first session gets 80, and 80 again if it
    // asks twice before acknowledging. A second session gets 0 while the first lives, and 80 once
    // its row is deleted.
    Statement claim = Prepare(
        "UPDATE gifts SET claimed_by = ?, delivered = 1 WHERE account_id = ? AND (claimed_by IS NULL OR claimed_by = ? "
        "OR NOT EXISTS (SELECT 1 FROM sessions s WHERE s.token_hash = gifts.claimed_by))");
    claim.Bind(1, session).Bind(2, accountId).Bind(3, session);
    if (const StoreStatus status = RunChange(claim, false); status != StoreStatus::Ok) {
      return status;
    }
    // Summed after the claim and by the same session, so the total covers exactly the gifts that
    // AcknowledgeGifts will delete, provided no further call claims more in between.
    Statement sum = Prepare("SELECT coins FROM gifts WHERE account_id = ? AND claimed_by = ?");
    sum.Bind(1, accountId).Bind(2, session);
    total = 0;
    // A negative amount adds nothing: 50 and -20 make 50. The 64-bit total leaves room for many
    // 32-bit amounts.
    return EachRow(sum, "gift read failed", [&] { total += std::max(StoredInt32(sum.Int(0)), 0); });
  });
}

StoreStatus SqliteStorage::AcknowledgeGifts(int64_t accountId, std::string_view session) {
  std::lock_guard lock(mutex_);
  // Deletes only what this session claimed. A gift added after the delivery has no claim yet, so
  // it stays for the next one.
  Statement st = Prepare("DELETE FROM gifts WHERE account_id = ? AND claimed_by = ?");
  st.Bind(1, accountId).Bind(2, session);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::SetChangeOrder(int64_t accountId, const ChangeOrder& order) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // An account has one order at most, and a new one takes the old one's place. Setting delivered
    // back to 0 keeps a late acknowledgement of the old order from applying the new one.
    Statement head = Prepare(
        "INSERT INTO change_orders (account_id, code, created_at) VALUES (?, ?, ?) "
        "ON CONFLICT (account_id) DO UPDATE SET code = excluded.code, created_at = excluded.created_at, "
        "delivered = 0");
    if (!head.Valid()) {
      return StoreStatus::Failed;
    }
    head.Bind(1, accountId).Bind(2, int64_t{order.code}).Bind(3, order.createdAt);
    StoreStatus status = RunChange(head, false);
    Statement clear = Prepare("DELETE FROM change_order_values WHERE account_id = ?");
    // A Conflict from the insert, as for an account that does not exist, is reported as Failed.
    if (status != StoreStatus::Ok || !clear.Valid()) {
      return StoreStatus::Failed;
    }
    // The upsert keeps the order's row, so no cascade removes the former values. Without this
    // delete, names missing from the new order would live on.
    clear.Bind(1, accountId);
    if ((status = RunChange(clear, false)) != StoreStatus::Ok) {
      return status;
    }
    for (const auto& [name, value] : order.values) {
      Statement add = Prepare("INSERT INTO change_order_values (account_id, name, value) VALUES (?, ?, ?)");
      if (!add.Valid()) {
        return StoreStatus::Failed;
      }
      add.Bind(1, accountId).Bind(2, name).Bind(3, int64_t{value});
      if ((status = RunChange(add, false)) != StoreStatus::Ok) {
        return status;
      }
    }
    return StoreStatus::Ok;
  });
}

StoreStatus SqliteStorage::FindChangeOrderLocked(int64_t accountId, ChangeOrder& out) {
  Statement head = Prepare("SELECT code, created_at FROM change_orders WHERE account_id = ?");
  head.Bind(1, accountId);
  if (StoreStatus found = OneRow(head, "change order read failed"); found != StoreStatus::Ok) return found;
  // Starts from an empty set of values, so nothing from an earlier use of `out` remains. If
  // reading the values then fails, `out` holds only part of the order.
  out = ChangeOrder{StoredInt32(head.Int(0)), {}, head.Int(1)};
  Statement values = Prepare("SELECT name, value FROM change_order_values WHERE account_id = ?");
  if (!values.Valid()) {
    return StoreStatus::Failed;
  }
  values.Bind(1, accountId);
  int step = SQLITE_ROW;
  while ((step = values.Step()) == SQLITE_ROW) {
    out.values[values.Text(0)] = StoredInt32(values.Int(1));
  }
  return step == SQLITE_DONE ? StoreStatus::Ok : Fail("change order read failed");
}

StoreStatus SqliteStorage::FindChangeOrder(int64_t accountId, ChangeOrder& out) {
  std::lock_guard lock(mutex_);
  return FindChangeOrderLocked(accountId, out);
}

StoreStatus SqliteStorage::DeliverChangeOrder(int64_t accountId, ChangeOrder& out) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    const StoreStatus found = FindChangeOrderLocked(accountId, out);
    if (found != StoreStatus::Ok) {
      return found;
    }
    // The mark is what AcknowledgeChangeOrder looks for. If it cannot be written, `out` is already
    // filled but the status is not Ok, so go by the status.
    Statement mark = Prepare("UPDATE change_orders SET delivered = 1 WHERE account_id = ?");
    mark.Bind(1, accountId);
    return RunChange(mark, false);
  });
}

StoreStatus SqliteStorage::AcknowledgeChangeOrder(int64_t accountId, int64_t now) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    {
      // An order that was never delivered, or was replaced since, gives NotFound and stays
      // pending. The inner block resets this statement before the work goes on.
      Statement delivered = Prepare("SELECT 1 FROM change_orders WHERE account_id = ? AND delivered = 1");
      delivered.Bind(1, accountId);
      if (StoreStatus found = OneRow(delivered, "change order read failed"); found != StoreStatus::Ok) return found;
    }
    ChangeOrder order;
    StoreStatus status = FindChangeOrderLocked(accountId, order);
    if (status != StoreStatus::Ok) {
      return status;
    }
    // The values replace the account's statistics and the order is deleted in one transaction, so
    // an order can be neither applied twice nor lost half-way.
    for (const auto& [name, value] : order.values) {
      if ((status = UpsertStatisticLocked(accountId, name, value, now)) != StoreStatus::Ok) {
        return status;
      }
    }
    // Its rows in change_order_values go by cascade, which depends on foreign_keys=ON from the
    // connection's setup.
    Statement remove = Prepare("DELETE FROM change_orders WHERE account_id = ?");
    if (!remove.Valid()) {
      return StoreStatus::Failed;
    }
    remove.Bind(1, accountId);
    return RunChange(remove, false);
  });
}

StoreStatus SqliteStorage::SetBoardDocument(int64_t language, std::string_view text, int64_t now) {
  std::lock_guard lock(mutex_);
  // One document is kept for each language; publishing again replaces its text and time.
  Statement st = Prepare(
      "INSERT INTO board_documents (language, body, published_at) VALUES (?, ?, ?) "
      "ON CONFLICT (language) DO UPDATE SET body = excluded.body, published_at = excluded.published_at");
  st.Bind(1, language).Bind(2, text).Bind(3, now);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::BoardDocument(int64_t language, std::string& out) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("SELECT body FROM board_documents WHERE language = ?");
  st.Bind(1, language);
  if (StoreStatus found = OneRow(st, "board read failed"); found != StoreStatus::Ok) return found;
  out = st.Text(0);
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::SubmitScore(std::string_view board, int64_t accountId, int64_t score, int64_t now) {
  std::lock_guard lock(mutex_);
  // Only a higher score replaces the stored one. After 500 at time 10, another 500 at time 20
  // changes nothing and the earlier time still counts in a tie, while 600 at time 30 replaces both
  // score and time.
  Statement st = Prepare(
      "INSERT INTO scores (board, account_id, score, at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (board, account_id) DO UPDATE SET score = excluded.score, at = excluded.at "
      "WHERE excluded.score > scores.score");
  st.Bind(1, board).Bind(2, accountId).Bind(3, score).Bind(4, now);
  // A score that was not an improvement touches no row and is still Ok.
  return RunChange(st, false);
}

StoreStatus SqliteStorage::ReadScores(std::string_view board, int64_t offset, int64_t limit,
                                      std::vector<ScoreRow>& out) {
  // Ties are broken by time and then by account, so the order is complete and pages fit together
  // as long as no score changes between them. ScoreRank counts by the same rule; change both
  // together.
  Reading reading = Read(
      "SELECT s.account_id, a.display_name, s.score FROM scores s JOIN accounts a ON a.id = s.account_id "
      "WHERE s.board = ? ORDER BY s.score DESC, s.at, s.account_id LIMIT ? OFFSET ?");
  Statement& st = reading.st;
  st.Bind(1, board).Bind(2, limit).Bind(3, offset);
  out.clear();
  return EachRow(st, "score read failed", [&] {
    // The place follows from the offset and the rows read so far: with offset 20, the third row
    // gets 20 + 2 + 1 = 23. Equal scores therefore get different places.
    out.push_back(ScoreRow{offset + static_cast<int64_t>(out.size()) + 1, st.Int(0), st.Text(1), st.Int(2)});
  });
}

StoreStatus SqliteStorage::ScoreRank(std::string_view board, int64_t accountId, ScoreRow& out) {
  // Counts the rows that stand ahead in the order used by ReadScores. With 900, 700 at time 5 and
  // 700 at time 8, the last has two rows ahead and gets place 3.
  Reading reading = Read(
      "SELECT me.score, a.display_name, (SELECT COUNT(*) FROM scores s WHERE s.board = me.board AND "
      "(s.score > me.score OR (s.score = me.score AND (s.at < me.at OR (s.at = me.at AND s.account_id < "
      "me.account_id))))) FROM scores me JOIN accounts a ON a.id = me.account_id "
      "WHERE me.board = ? AND me.account_id = ?");
  Statement& st = reading.st;
  st.Bind(1, board).Bind(2, accountId);
  if (StoreStatus found = OneRow(st, "score rank read failed"); found != StoreStatus::Ok) return found;
  out = ScoreRow{st.Int(2) + 1, accountId, st.Text(1), st.Int(0)};
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::BestScore(std::string_view board, int64_t accountId, int64_t& score, int64_t& at) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("SELECT score, at FROM scores WHERE board = ? AND account_id = ?");
  st.Bind(1, board).Bind(2, accountId);
  if (StoreStatus found = OneRow(st, "score read failed"); found != StoreStatus::Ok) return found;
  score = st.Int(0);
  // The time at which the best score was reached, not that of the latest submission.
  at = st.Int(1);
  return StoreStatus::Ok;
}

// Sign-in failures and rate events are both times kept under a key: one statement adds one, one
// counts those of a key since a time.
StoreStatus SqliteStorage::AddKeyedEvent(const char* sql, std::string_view key, int64_t at) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare(sql);
  // The SQL must take the key first and the time second.
  st.Bind(1, key).Bind(2, at);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::CountKeyedEvents(const char* sql, const char* what, std::string_view key, int64_t since,
                                            int64_t& count) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare(sql);
  st.Bind(1, key).Bind(2, since);
  // COUNT(*) gives a row even when nothing matches, so a missing row is an error and must not pass
  // for a count of 0.
  if (StoreStatus found = OneRow(st, what); found != StoreStatus::Ok) {
    return found == StoreStatus::NotFound ? StoreStatus::Failed : found;
  }
  count = st.Int(0);
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::CountFailures(std::string_view key, int64_t since, int64_t& count) {
  // `since` itself is outside the window: with since 940, a failure at 940 is not counted and one
  // at 941 is.
  return CountKeyedEvents("SELECT COUNT(*) FROM signin_failures WHERE key = ? AND at > ?", "failure count failed", key,
                          since, count);
}

StoreStatus SqliteStorage::ClearFailures(std::string_view key) {
  std::lock_guard lock(mutex_);
  // Clears only the failures; a lock made by SetLock stays until its time is over.
  Statement st = Prepare("DELETE FROM signin_failures WHERE key = ?");
  st.Bind(1, key);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::SetLock(std::string_view key, int64_t until) {
  std::lock_guard lock(mutex_);
  // The new time replaces the old one even when it is earlier.
  Statement st = Prepare(
      "INSERT INTO signin_locks (key, until) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET until = excluded.until");
  st.Bind(1, key).Bind(2, until);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::TakeSignInAttempt(const std::vector<AttemptKey>& keys, int64_t now, int64_t since,
                                             int64_t& retryAt) {
  std::lock_guard lock(mutex_);
  retryAt = 0;
  // Checking and recording happen in one transaction, so two attempts at the same moment cannot
  // both take the last free place. An attempt that is let through is recorded as a failure at
  // once; ForgiveFailure takes it back.
  return InTransaction([&] {
    for (const AttemptKey& k : keys) {
      Statement locked = Prepare("SELECT until FROM signin_locks WHERE key = ? AND until > ?");
      locked.Bind(1, std::string_view(k.key)).Bind(2, now);
      StoreStatus found = OneRow(locked, "lock read failed");
      // The loop goes on after a key that blocks, so retryAt ends as the latest time over all the
      // keys, when none of them stands in the way any more.
      if (found == StoreStatus::Ok) retryAt = std::max(retryAt, locked.Int(0));
      if (found == StoreStatus::Failed) return found;
      // With limit 5, a window of 600 and five failures of which the oldest was at 1000, retryAt
      // is 1000 + 600 = 1600. At that moment the window starts after 1000 and only four are left.
      Statement failures = Prepare("SELECT COUNT(*), MIN(at) FROM signin_failures WHERE key = ? AND at > ?");
      failures.Bind(1, std::string_view(k.key)).Bind(2, since);
      if ((found = OneRow(failures, "failure count failed")) != StoreStatus::Ok) return StoreStatus::Failed;
      // Full: the oldest failure leaves the window first.
      if (failures.Int(0) >= k.limit) retryAt = std::max(retryAt, failures.Int(1) + (now - since));
    }
    // A refused attempt is not recorded, so asking again does not make the wait longer. retryAt
    // keeps its value through the rollback because it is not part of the database.
    if (retryAt > 0) return StoreStatus::Conflict;
    // Each key is charged, since the attempt counts against all of them.
    for (const AttemptKey& k : keys) {
      Statement add = Prepare("INSERT INTO signin_failures (key, at) VALUES (?, ?)");
      add.Bind(1, std::string_view(k.key)).Bind(2, now);
      if (const StoreStatus added = RunChange(add, false); added != StoreStatus::Ok) return added;
    }
    return StoreStatus::Ok;
  });
}

StoreStatus SqliteStorage::ForgiveFailure(std::string_view key, int64_t at) {
  std::lock_guard lock(mutex_);
  // `at` has to be the `now` given to TakeSignInAttempt. Several attempts may share key and time,
  // so the subquery picks a single row: of three at 1000, two remain. Finding none is Ok too.
  Statement st = Prepare(
      "DELETE FROM signin_failures WHERE rowid = (SELECT rowid FROM signin_failures WHERE key = ? AND at = ? LIMIT 1)");
  st.Bind(1, key).Bind(2, at);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::AddRecoveryToken(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // An account has one token at most, so asking for a new one ends the former. If the insert
    // fails, the rollback keeps the old token working.
    Statement clear = Prepare("DELETE FROM recovery_tokens WHERE account_id = ?");
    clear.Bind(1, accountId);
    if (const StoreStatus status = RunChange(clear, false); status != StoreStatus::Ok) {
      return status;
    }
    Statement add = Prepare("INSERT INTO recovery_tokens (token_hash, account_id, expires_at) VALUES (?, ?, ?)");
    add.Bind(1, tokenHash).Bind(2, accountId).Bind(3, expiresAt);
    return RunChange(add, false);
  });
}

StoreStatus SqliteStorage::RecoveryTokenAccountLocked(std::string_view tokenHash, int64_t now, int64_t& accountId) {
  // Needs mutex_ held, which lets ResetPassword run the check inside its own transaction.
  Statement st = Prepare("SELECT account_id FROM recovery_tokens WHERE token_hash = ? AND expires_at > ?");
  st.Bind(1, tokenHash).Bind(2, now);
  if (StoreStatus found = OneRow(st, "recovery token read failed"); found != StoreStatus::Ok) return found;
  accountId = st.Int(0);
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::RecoveryTokenAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) {
  std::lock_guard lock(mutex_);
  // Only looks the token up; it stays usable until ResetPassword deletes it or its time is over.
  return RecoveryTokenAccountLocked(tokenHash, now, accountId);
}

StoreStatus SqliteStorage::ResetPassword(std::string_view tokenHash, int64_t now, std::string_view passwordHash,
                                         int64_t& accountId) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // The token is checked in the transaction that deletes it, so a second use of the same token
    // finds no row and gets NotFound.
    StoreStatus status = RecoveryTokenAccountLocked(tokenHash, now, accountId);
    if (status != StoreStatus::Ok) {
      return status;
    }
    Statement set = Prepare("UPDATE accounts SET password_hash = ? WHERE id = ?");
    set.Bind(1, passwordHash).Bind(2, accountId);
    // An account that no longer exists gives NotFound, and the token is then kept by the rollback.
    if ((status = RunChange(set, true)) != StoreStatus::Ok) {
      return status;
    }
    // Signs the account out everywhere it used the old password. Rows in profile_sessions are not
    // touched, and gifts claimed by the deleted sessions become free for the next one.
    Statement sessions = Prepare("DELETE FROM sessions WHERE account_id = ?");
    sessions.Bind(1, accountId);
    if ((status = RunChange(sessions, false)) != StoreStatus::Ok) {
      return status;
    }
    Statement tokens = Prepare("DELETE FROM recovery_tokens WHERE account_id = ?");
    tokens.Bind(1, accountId);
    if ((status = RunChange(tokens, false)) != StoreStatus::Ok) {
      return status;
    }
    // The link was used: its mail holds nothing anyone needs any more.
    Statement mails = Prepare("DELETE FROM outbox WHERE account_id = ?");
    mails.Bind(1, accountId);
    return RunChange(mails, false);
  });
}

StoreStatus SqliteStorage::AddOutboxMail(std::string_view recipient, std::string_view subject, std::string_view body,
                                         int64_t now, int64_t accountId, int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // Clears expired mails and the account's former one, so an account has one mail waiting at
    // most. Account 0 means that the mail belongs to none; without the test for it, each such mail
    // would delete the others.
    Statement old = Prepare("DELETE FROM outbox WHERE expires_at <= ? OR (? <> 0 AND account_id = ?)");
    old.Bind(1, now).Bind(2, accountId).Bind(3, accountId);
    if (const StoreStatus status = RunChange(old, false); status != StoreStatus::Ok) return status;
    Statement st = Prepare(
        "INSERT INTO outbox (recipient, subject, body, created_at, account_id, expires_at) VALUES (?, ?, ?, ?, ?, ?)");
    st.Bind(1, recipient).Bind(2, subject).Bind(3, body).Bind(4, now).Bind(5, accountId).Bind(6, expiresAt);
    return RunChange(st, false);
  });
}

StoreStatus SqliteStorage::ListOutbox(std::vector<OutboxMail>& out) {
  std::lock_guard lock(mutex_);
  // Lists expired mails as well, until AddOutboxMail or DeleteExpiredGrants removes them.
  Statement st = Prepare("SELECT id, recipient, subject, body, created_at FROM outbox ORDER BY id");
  out.clear();
  return EachRow(st, "outbox read failed", [&] {
    out.push_back(OutboxMail{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4)});
  });
}

StoreStatus SqliteStorage::InsertAdvertLocked(const Advert& advert, int64_t now) {
  // The id in `advert` is not used: SQLite assigns one, which AddAdvert reads back.
  Statement st = Prepare(
      "INSERT INTO adverts (kind, language, title, text, picture, color, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  st.Bind(1, advert.kind)
      .Bind(2, advert.language)
      .Bind(3, advert.title)
      .Bind(4, advert.text)
      .Bind(5, advert.picture)
      .Bind(6, advert.color)
      .Bind(7, now);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::SeedAdverts(const std::vector<Advert>& defaults, int64_t now) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    Statement seeded = Prepare("SELECT COUNT(*) FROM advert_seeds");
    if (StoreStatus found = OneRow(seeded, "advert seed read failed"); found != StoreStatus::Ok) {
      return found == StoreStatus::NotFound ? StoreStatus::Failed : found;
    }
    // The mark decides, not the number of adverts, so defaults deleted through RemoveAdvert do not
    // come back at the next call.
    if (seeded.Int(0) > 0) return StoreStatus::Ok;
    for (const Advert& advert : defaults) {
      if (StoreStatus added = InsertAdvertLocked(advert, now); added != StoreStatus::Ok) return added;
    }
    // Written in the same transaction as the adverts: if one insert fails, neither they nor the
    // mark remain, and the next call starts over.
    Statement mark = Prepare("INSERT INTO advert_seeds (seeded_at) VALUES (?)");
    mark.Bind(1, now);
    return RunChange(mark, false);
  });
}

StoreStatus SqliteStorage::AddAdvert(const Advert& advert, int64_t now, int64_t& id) {
  std::lock_guard lock(mutex_);
  const StoreStatus added = InsertAdvertLocked(advert, now);
  // The value belongs to the connection and changes with its next insert, so it is read while
  // mutex_ is still held. After a failed insert it would still name an earlier row.
  if (added == StoreStatus::Ok) id = sqlite3_last_insert_rowid(db_);
  return added;
}

StoreStatus SqliteStorage::RemoveAdvert(int64_t id) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("DELETE FROM adverts WHERE id = ?");
  st.Bind(1, id);
  return RunChange(st, true);
}

StoreStatus SqliteStorage::ListAdverts(std::vector<Advert>& out) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("SELECT id, kind, language, title, text, picture, color, created_at FROM adverts ORDER BY id");
  out.clear();
  return EachRow(st, "advert read failed", [&] {
    // The braces fill Advert by position, so the order of the selected columns has to follow its
    // fields.
    out.push_back(Advert{st.Int(0), st.Text(1), st.Int(2), st.Text(3), st.Text(4), st.Text(5), st.Text(6), st.Int(7)});
  });
}

StoreStatus SqliteStorage::AddRateEvent(std::string_view key, int64_t at) {
  return AddKeyedEvent("INSERT INTO rate_events (key, at) VALUES (?, ?)", key, at);
}

StoreStatus SqliteStorage::CountRateEvents(std::string_view key, int64_t since, int64_t& count) {
  return CountKeyedEvents("SELECT COUNT(*) FROM rate_events WHERE key = ? AND at > ?", "rate event count failed", key,
                          since, count);
}

StoreStatus SqliteStorage::DeleteRateEventsBefore(int64_t before) {
  std::lock_guard lock(mutex_);
  // Includes an event at exactly `before`, the counterpart of `at > since` in CountRateEvents:
  // given the same time, it removes nothing that would still be counted.
  Statement st = Prepare("DELETE FROM rate_events WHERE at <= ?");
  st.Bind(1, before);
  return RunChange(st, false);
}

StoreStatus SqliteStorage::CreateProfile(std::string_view player, std::string_view accountEmail,
                                         std::string_view displayName, std::string_view keyHash, int64_t now,
                                         int64_t& accountId) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // The folded address stays NULL, so FindAccount reaches this account by the exact text of
    // accountEmail only. That text taken already gives Conflict.
    Statement account =
        Prepare("INSERT INTO accounts (email, password_hash, display_name, created_at) VALUES (?, '', ?, ?)");
    account.Bind(1, accountEmail).Bind(2, displayName).Bind(3, now);
    StoreStatus status = RunChange(account, false);
    if (status != StoreStatus::Ok) {
      return status;
    }
    // Has to be read before the insert below, which sets the connection's last row id anew.
    accountId = sqlite3_last_insert_rowid(db_);
    Statement profile = Prepare("INSERT INTO profiles (player, account_id, key_hash, created_at) VALUES (?, ?, ?, ?)");
    profile.Bind(1, player).Bind(2, accountId).Bind(3, keyHash).Bind(4, now);
    // If the player already has a profile this is a Conflict, and the new account is rolled back
    // with it. accountId then names an account that was never kept, so use it only with Ok.
    return RunChange(profile, false);
  });
}

StoreStatus SqliteStorage::FindProfile(std::string_view player, Profile& out) {
  std::lock_guard lock(mutex_);
  Statement st = Prepare("SELECT account_id, player, key_hash, created_at FROM profiles WHERE player = ?");
  st.Bind(1, player);
  if (StoreStatus found = OneRow(st, "profile read failed"); found != StoreStatus::Ok) return found;
  out = Profile{st.Int(0), st.Text(1), st.Text(2), st.Int(3)};
  return StoreStatus::Ok;
}

StoreStatus SqliteStorage::AddProfileSession(std::string_view tokenHash, int64_t accountId, int64_t expiresAt) {
  // A token stored here is unknown to SessionAccount, and a sign-in token to
  // ProfileSessionAccount, as each looks in its own table.
  return InsertSession("INSERT INTO profile_sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)", tokenHash,
                       accountId, expiresAt);
}

StoreStatus SqliteStorage::ProfileSessionAccount(std::string_view tokenHash, int64_t now, int64_t& accountId) {
  return SessionAccountIn("SELECT account_id FROM profile_sessions WHERE token_hash = ? AND expires_at > ?",
                          "profile session read failed", tokenHash, now, accountId);
}

StoreStatus SqliteStorage::DeleteExpiredGrants(int64_t now) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // Each of the three deletes takes rows up to and including `now`, the moment from which the
    // lookups refuse them. If one fails, none of the three is kept.
    Statement sessions = Prepare("DELETE FROM profile_sessions WHERE expires_at <= ?");
    sessions.Bind(1, now);
    const StoreStatus status = RunChange(sessions, false);
    if (status != StoreStatus::Ok) {
      return status;
    }
    Statement tokens = Prepare("DELETE FROM recovery_tokens WHERE expires_at <= ?");
    tokens.Bind(1, now);
    if (const StoreStatus deleted = RunChange(tokens, false); deleted != StoreStatus::Ok) {
      return deleted;
    }
    Statement mails = Prepare("DELETE FROM outbox WHERE expires_at <= ?");
    mails.Bind(1, now);
    return RunChange(mails, false);
  });
}

// ---- The sandbox store ----

StoreStatus SqliteStorage::AddStoreTransaction(const StoreTransaction& t, bool refuseHeldAdRemoval) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // Looks for an ad removal held by the device or, unless accountId is 0, by the account.
    // Unfinished transactions count too, so a second cannot be started while the first is open.
    if (refuseHeldAdRemoval) {
      Statement held = Prepare(
          "SELECT 1 FROM store_transactions WHERE ad_removal = 1 AND (device = ? OR (? <> 0 AND account_id = ?)) "
          "LIMIT 1");
      held.Bind(1, std::string_view(t.device)).Bind(2, t.accountId).Bind(3, t.accountId);
      const StoreStatus found = OneRow(held, "store read failed");
      if (found == StoreStatus::Ok) return StoreStatus::Conflict;
      // NotFound is the answer hoped for here and lets the insert go on.
      if (found != StoreStatus::NotFound) return found;
    }
    Statement add = Prepare(
        "INSERT INTO store_transactions (id, device, account_id, product, issued_at, signature, ad_removal, finished) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 0)");
    add.Bind(1, std::string_view(t.id))
        .Bind(2, std::string_view(t.device))
        .Bind(3, t.accountId)
        .Bind(4, std::string_view(t.product))
        .Bind(5, t.issuedAt)
        .Bind(6, std::string_view(t.signature))
        .Bind(7, int64_t{t.adRemoval ? 1 : 0});
    // An id already stored gives Conflict as well, so that status has two causes when
    // refuseHeldAdRemoval is set.
    return RunChange(add, false);
  });
}

StoreStatus SqliteStorage::FinishStoreTransaction(std::string_view device, std::string_view id) {
  std::lock_guard lock(mutex_);
  return InTransaction([&] {
    // The device is part of the search, so an id that belongs to another device is answered with
    // NotFound.
    Statement find = Prepare("SELECT finished FROM store_transactions WHERE id = ? AND device = ?");
    find.Bind(1, id).Bind(2, device);
    if (const StoreStatus found = OneRow(find, "store read failed"); found != StoreStatus::Ok) return found;
    // Conflict tells a transaction finished before from one that is unknown, so only the first
    // call gets Ok.
    if (find.Int(0) != 0) return StoreStatus::Conflict;
    Statement mark = Prepare("UPDATE store_transactions SET finished = 1 WHERE id = ? AND device = ?");
    mark.Bind(1, id).Bind(2, device);
    return RunChange(mark, true);
  });
}

namespace {
// Both lists below fill StoreTransaction by position from these columns; a change in their order
// has to be made there too.
constexpr const char* kStoreColumns =
    "SELECT id, device, account_id, product, issued_at, signature, ad_removal, finished FROM store_transactions ";
}  // namespace

StoreStatus SqliteStorage::UnfinishedStoreTransactions(std::string_view device, std::vector<StoreTransaction>& out) {
  std::lock_guard lock(mutex_);
  // Built once at the first call. Its text then stays the same, so Prepare finds the cached
  // statement on later calls.
  static const std::string sql =
      std::string(kStoreColumns) + "WHERE device = ? AND finished = 0 ORDER BY issued_at, id";
  Statement st = Prepare(sql.c_str());
  st.Bind(1, device);
  out.clear();
  return EachRow(st, "store read failed", [&] {
    out.push_back(
        {st.Text(0), st.Text(1), st.Int(2), st.Text(3), st.Int(4), st.Text(5), st.Int(6) != 0, st.Int(7) != 0});
  });
}

StoreStatus SqliteStorage::AdRemovalTransactions(std::string_view device, int64_t accountId,
                                                 std::vector<StoreTransaction>& out) {
  std::lock_guard lock(mutex_);
  // Counts only finished transactions, unlike the check in AddStoreTransaction. With account 0 the
  // device alone decides; otherwise a removal bought on another device under the same account is
  // found too.
  static const std::string sql =
      std::string(kStoreColumns) +
      "WHERE ad_removal = 1 AND finished = 1 AND (device = ? OR (? <> 0 AND account_id = ?)) "
      "ORDER BY issued_at, id";
  Statement st = Prepare(sql.c_str());
  st.Bind(1, device).Bind(2, accountId).Bind(3, accountId);
  out.clear();
  return EachRow(st, "store read failed", [&] {
    out.push_back(
        {st.Text(0), st.Text(1), st.Int(2), st.Text(3), st.Int(4), st.Text(5), st.Int(6) != 0, st.Int(7) != 0});
  });
}

}  // namespace zelvuna::server
