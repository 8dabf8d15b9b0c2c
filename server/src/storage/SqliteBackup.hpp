#pragma once
// Copies of the embedded database: a backup of the live file through SQLite's online backup (writers
// go on meanwhile, the copy is consistent) and a restore of such a copy while no server runs on it.

#include <string>

namespace zelvuna::server {

class SqliteBackup {
 public:
  // Copies `db` into the new file `to` (refused when it exists), made private to its owner. Nothing
  // is left at `to` when the copy fails.
  static bool Backup(const std::string& db, const std::string& to, std::string& error);
  // Puts the copy `from` in place of `db` (made when missing). Refused, with `db` untouched, for a
  // file that is not a sound database of this server (or of a newer one) and while a server runs on
  // `db`.
  static bool Restore(const std::string& from, const std::string& db, std::string& error);

  // Held by `serve` for as long as it runs on a database file, so that a restore can tell; a restore
  // holds it alone, so that no server starts in the middle of one.
  class Lock {
   public:
    // Shared (servers) or exclusive (a restore); Held() says whether it was had at once.
    Lock(const std::string& db, bool exclusive);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool Held() const { return held_; }

   private:
    int fd_ = -1;
    bool held_ = false;
  };
};

}  // namespace zelvuna::server
