#pragma once
// A server started in-process on 127.0.0.1 on a free port, over a fresh database, with a clock the
// test moves by hand. The database is a file of the embedded provider, or, when ZELVUNA_TEST_PG names
// a PostgreSQL URI (or ZELVUNA_TEST_PG_FILE a file holding one), a schema of its own in that database,
// dropped afterwards.

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "Accounts.hpp"
#include "Api.hpp"
#include "HttpServer.hpp"
#include "Router.hpp"
#include "StoreKey.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Reply {
  int status = 0;
  nlohmann::json body;
  std::string Error() const { return body.is_object() ? body.value("error", "") : ""; }
};

class ServerFixture;
// Asks for a second server over another fixture's database, as a second process behind a load
// balancer would run; the other fixture keeps (and drops) the database.
struct SharedDatabase {
  const ServerFixture& with;
};

class ServerFixture {
 public:
  explicit ServerFixture(Settings settings = {});
  explicit ServerFixture(SharedDatabase shared, Settings settings = {});
  ~ServerFixture();

  Reply Post(const std::string& path, const std::string& body, const std::string& token = "");
  Reply Post(const std::string& path, const nlohmann::json& body, const std::string& token = "") {
    return Post(path, body.dump(), token);
  }
  Reply Get(const std::string& path, const std::string& token = "");
  // Registers and signs in; the session token.
  std::string SignedIn(const std::string& email, const std::string& password);

  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Advance(int64_t seconds) { now_ += seconds; }
  int64_t Now() const { return now_; }
  Storage& Store() { return *storage_; }
  // What `--db` takes to open this fixture's database: a file path or a PostgreSQL URI.
  const std::string& Db() const { return db_; }
  // The fixture's own temporary folder (the database file lives there when it is one).
  const std::filesystem::path& Dir() const { return dir_.Path(); }
  bool OnPostgres() const { return !schema_.empty(); }
  // The store's receipt key (its file lives in the fixture's folder).
  const StoreKey& ReceiptKey() const { return *storeKey_; }
  // Everything the database keeps, as text or bytes, for tests that look for what must not be there.
  std::string StoredBytes();
  int SchemaVersion();
  int LatestSchemaVersion() const;
  // Another storage over the same database, as a second server process would open.
  std::unique_ptr<Storage> OpenAnother();
  // Starts anew on the same database, as a restarted server would.
  void Reopen(Settings settings);

 private:
  void Start(Settings settings);
  void Stop();

  TempDir dir_;
  std::string schema_;      // empty on the embedded provider
  std::string pgAdminUri_;  // the test database without the fixture's schema
  bool ownsDatabase_ = true;
  std::string db_;
  std::atomic<int64_t> now_{1'700'000'000};
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<Api> api_;
  std::optional<StoreKey> storeKey_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<HttpServer> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace zelvuna::server
