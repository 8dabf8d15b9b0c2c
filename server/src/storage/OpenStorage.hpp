#pragma once
// Chooses the storage provider a `--db` value names: a postgresql:// or postgres:// URI opens the
// shared database, anything else is the path of the embedded database file.

#include <memory>
#include <string>

#include "storage/Storage.hpp"

namespace zelvuna::server {

// True when `db` names a PostgreSQL database rather than a file.
bool IsPostgresUri(const std::string& db);

// What the log may say about a `--db` value: the file, or a database's name and host (never the
// rest of a connection string, which may hold a password).
std::string DescribeStorage(const std::string& db);

// The opened storage with its schema up to date; nullptr, with the reason in `error`, when that
// fails. The reason never holds the password of a connection string.
std::unique_ptr<Storage> OpenStorage(const std::string& db, std::string& error);

}  // namespace zelvuna::server
