/*
 * Copies an SQLite database whole, for a backup of a live file and for a restore. A backup fills a
 * side file and renames it only once the copy is complete, so the final name never holds half a
 * database. A restore checks the copy, then takes the exclusive lock, and opens the target last,
 * so each refusal comes before the target is touched.
 */
#include "storage/SqliteBackup.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "storage/SqliteStorage.hpp"

namespace zelvuna::server {

namespace {

// A writer may hold the file for a moment; the copy waits this long for it in all.
constexpr int kBusyRetries = 200;
// 200 tries of 25 ms make about 5 seconds.
constexpr std::chrono::milliseconds kBusyPause{25};

struct Connection {
  sqlite3* db = nullptr;
  // SQLite usually sets db even when opening fails, so the handle is closed in either case;
  // closing null does nothing.
  ~Connection() { sqlite3_close(db); }
  bool Open(const std::string& path, int flags, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK) return true;
    error = "cannot open " + path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    return false;
  }
};

// Every page of `from` into `to`, in one step that sees one state of the source.
bool CopyPages(sqlite3* from, sqlite3* to, std::string& error) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) {
    // SQLite leaves the errors of a backup's start on the destination connection.
    error = std::string("cannot start the copy: ") + sqlite3_errmsg(to);
    return false;
  }
  int step = SQLITE_OK;
  for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
    // -1 asks for all the pages at once; success is then SQLITE_DONE.
    step = sqlite3_backup_step(backup, -1);
    if (step != SQLITE_BUSY && step != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(kBusyPause);
  }
  // Finished before either connection closes; `step` keeps the code for the message.
  sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) {
    error = std::string("the copy failed: ") + sqlite3_errstr(step);
    return false;
  }
  return true;
}

// The schema version of a sound database of ours; 0 for anything else.
int SoundVersion(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  bool sound = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
               sqlite3_step(check) == SQLITE_ROW &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  sqlite3_stmt* version = nullptr;
  int found = 0;
  if (sound && sqlite3_prepare_v2(db, "SELECT version FROM schema_version", -1, &version, nullptr) == SQLITE_OK &&
      sqlite3_step(version) == SQLITE_ROW) {
    // A table without a row leaves 0, which Restore refuses.
    found = sqlite3_column_int(version, 0);
  }
  sqlite3_finalize(version);
  return found;
}

}  // namespace

bool SqliteBackup::Backup(const std::string& db, const std::string& to, std::string& error) {
  std::error_code failed;
  if (std::filesystem::exists(to, failed)) {
    error = to + " exists already; name a new file";
    return false;
  }
  Connection source;
  if (!source.Open(db, SQLITE_OPEN_READONLY, error)) return false;
  const std::string partial = to + ".partial";
  // O_EXCL fails on an existing side file, so the removal below only touches one made here.
  const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot make " + partial;
    return false;
  }
  close(fd);
  bool copied = false;
  {
    // This scope closes the copy before it is renamed or removed.
    Connection copy;
    copied = copy.Open(partial, SQLITE_OPEN_READWRITE, error) && CopyPages(source.db, copy.db, error);
  }
  if (copied && std::rename(partial.c_str(), to.c_str()) != 0) {
    error = "cannot name the copy " + to;
    copied = false;
  }
  if (!copied) std::filesystem::remove(partial, failed);
  return copied;
}

bool SqliteBackup::Restore(const std::string& from, const std::string& db, std::string& error) {
  Connection copy;
  if (!copy.Open(from, SQLITE_OPEN_READONLY, error)) return false;
  const int version = SoundVersion(copy.db);
  if (version <= 0) {
    error = from + " is not a sound database of this server";
    return false;
  }
  // With nine migrations a copy at 10 is refused; one at 7 passes and is migrated when next
  // opened.
  if (version > SqliteStorage::LatestSchemaVersion()) {
    error = from + " was written by a newer server (schema " + std::to_string(version) + ")";
    return false;
  }
  Lock alone(db, true);
  if (!alone.Held()) {
    error = "a server is running on " + db + "; stop it first";
    return false;
  }
  // Declared after the lock, so it closes before the lock goes.
  Connection target;
  return target.Open(db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error) && CopyPages(copy.db, target.db, error);
}

SqliteBackup::Lock::Lock(const std::string& db, bool exclusive) {
  // The lock file stays after release; closing the descriptor frees the lock.
  fd_ = open((db + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  held_ = fd_ >= 0 && flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

SqliteBackup::Lock::~Lock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace zelvuna::server
