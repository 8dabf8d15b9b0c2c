/*
 * Routes a database name by its prefix to the PostgreSQL or the SQLite provider, both for opening
 * and for describing it.
 */
#include "storage/OpenStorage.hpp"

#include "storage/PgStorage.hpp"
#include "storage/SqliteStorage.hpp"

namespace zelvuna::server {

bool IsPostgresUri(const std::string& db) {
  // Searching backwards from position 0 can match only at the start.
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::string DescribeStorage(const std::string& db) {
  return IsPostgresUri(db) ? "PostgreSQL " + PgStorage::Describe(db) : "SQLite file " + db;
}

std::unique_ptr<Storage> OpenStorage(const std::string& db, std::string& error) {
  if (IsPostgresUri(db)) {
    return PgStorage::Open(db, error);
  }
  return SqliteStorage::Open(db, error);
}

}  // namespace zelvuna::server
