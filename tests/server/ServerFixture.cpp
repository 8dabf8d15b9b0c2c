/*
 * Runs a whole server inside the test process and talks to it over real HTTP on the loopback
 * interface. A constructor makes a fresh database, or borrows another fixture's, and Start builds
 * storage, accounts, API, router and HTTP server on it, with the HTTP loop on a thread of its own.
 * Post and Get open a client for each request and turn the answer into a Reply. Stop takes the
 * chain down again, so Reopen can build a new one over the same database while the clock, the
 * store key and the folder live on.
 */
#include "ServerFixture.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "Secrets.hpp"
#include "ServerLog.hpp"
#include "storage/OpenStorage.hpp"
#include "storage/PgStorage.hpp"
#include "storage/SqliteStorage.hpp"

namespace zelvuna::server {

namespace {

// The PostgreSQL URI the tests run against, or empty for the embedded provider. A run that asks for
// PostgreSQL and cannot have it stops at once rather than pass on the file.
std::string TestPostgresUri() {
  // A variable set to nothing counts as unset, and a URI given directly wins over the file.
  if (const char* uri = std::getenv("ZELVUNA_TEST_PG"); uri != nullptr && *uri != '\0') {
    return uri;
  }
  const char* file = std::getenv("ZELVUNA_TEST_PG_FILE");
  if (file == nullptr || *file == '\0') {
    return "";
  }
  std::ifstream in(file);
  std::string uri;
  std::getline(in, uri);
  if (!IsPostgresUri(uri)) {
    std::fprintf(stderr, "ZELVUNA_TEST_PG_FILE %s holds no postgresql:// URI: is the test cluster running?\n", file);
    std::abort();
  }
  return uri;
}

// Runs one statement on the test database; its rows, one text per row of the first column.
std::vector<std::string> AdminQuery(const std::string& uri, const std::string& sql,
                                    const std::vector<std::string>& params = {}) {
  // PQconnectdb hands back an object even when the connection fails, so the outcome has to be
  // asked of PQstatus.
  PGconn* conn = PQconnectdb(uri.c_str());
  std::vector<std::string> rows;
  if (PQstatus(conn) != CONNECTION_OK) {
    std::fprintf(stderr, "cannot reach the test PostgreSQL: %s\n", PQerrorMessage(conn));
    std::abort();
  }
  std::vector<const char*> values;
  // These pointers borrow from params, which outlives the statement.
  for (const std::string& param : params) values.push_back(param.c_str());
  // The final 0 asks for results as text, so PQgetvalue can be read as a C string below.
  PGresult* result =
      PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << sql << ": " << PQresultErrorMessage(result);
  // A command such as CREATE SCHEMA has no rows and returns an empty list. The texts are copied
  // here because PQclear frees the originals.
  for (int i = 0; status == PGRES_TUPLES_OK && i < PQntuples(result); ++i) rows.emplace_back(PQgetvalue(result, i, 0));
  PQclear(result);
  PQfinish(conn);
  return rows;
}

// Identifiers cannot travel as $1 parameters, so they go into the statement's text; the quotes
// keep their case.
std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// A file that cannot be opened gives an empty string, so a missing log adds nothing to
// StoredBytes.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvuna-server-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer.
  const char* made = mkdtemp(pattern.data());
  path_ = made != nullptr ? made : pattern;
}

TempDir::~TempDir() {
  // With an error_code a failed removal is reported, not thrown; a throw from a destructor would
  // end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ServerFixture::ServerFixture(Settings settings) {
  ServerLog::SetQuiet(true);
  EXPECT_TRUE(Secrets::Initialise());
  db_ = (dir_.Path() / "server.db").string();
  if (const std::string uri = TestPostgresUri(); !uri.empty()) {
    // The process id and a random number keep the schemas of parallel runs apart. The schema must
    // exist before Start opens the storage in it.
    std::random_device random;
    schema_ = "zt_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1'000'000'000);
    AdminQuery(uri, "CREATE SCHEMA " + Quoted(schema_));
    pgAdminUri_ = uri;
    // The setting travels in the URI, so connections opened from db_ find unqualified table names
    // in this schema. %3D is an escaped '=' inside the value; a URI that already has a '?' gets
    // the option after '&'.
    db_ = uri + (uri.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
  }
  Start(settings);
}

// The folder, store key and clock are this fixture's own, so Advance must be called on both to
// keep them in step. The other fixture must outlive this one, because it removes the database.
ServerFixture::ServerFixture(SharedDatabase shared, Settings settings)
    : schema_(shared.with.schema_), pgAdminUri_(shared.with.pgAdminUri_), ownsDatabase_(false), db_(shared.with.db_) {
  ServerLog::SetQuiet(true);
  EXPECT_TRUE(Secrets::Initialise());
  Start(settings);
}

ServerFixture::~ServerFixture() {
  Stop();
  if (OnPostgres() && ownsDatabase_) {
    AdminQuery(pgAdminUri_, "DROP SCHEMA " + Quoted(schema_) + " CASCADE");
  }
}

// Needs a stopped fixture: assigning to thread_ while it is still joinable would terminate the
// process.
void ServerFixture::Start(Settings settings) {
  std::string error;
  storage_ = OpenStorage(db_, error);
  if (storage_ == nullptr) {
    // Nothing below works without a database; stop here with the reason.
    std::fprintf(stderr, "the test database cannot be opened: %s\n", error.c_str());
    std::abort();
  }
  // The clock is read at each call, so Advance takes effect without a restart; now_ is atomic
  // because server threads read it.
  accounts_ = std::make_unique<Accounts>(*storage_, settings, [this] { return now_.load(); });
  api_ = std::make_unique<Api>(*accounts_, *storage_, settings);
  if (!storeKey_) storeKey_ = StoreKey::Open((dir_.Path() / "store-key").string(), error);
  api_->UseStoreKey(storeKey_ ? &*storeKey_ : nullptr);
  router_ = std::make_unique<Router>();
  api_->Install(*router_);
  HttpLimits limits;
  limits.maxBodyBytes = api_->MaxBodyBytes();
  http_ = std::make_unique<HttpServer>(*router_, limits);
  // Port 0 lets the system pick a free port, so a reopened server may have a different one and
  // BaseUrl must be asked again.
  EXPECT_TRUE(http_->Bind("127.0.0.1", 0, error)) << error;
  port_ = http_->Port();
  EXPECT_GT(port_, 0);
  thread_ = std::thread([this] { http_->Run(); });
}

void ServerFixture::Stop() {
  if (http_) {
    http_->Stop();
  }
  // The loop runs on http_, so its thread has to end before that object goes. The rest go in
  // reverse order of their making, as each was built from earlier ones.
  if (thread_.joinable()) {
    thread_.join();
  }
  http_.reset();
  router_.reset();
  api_.reset();
  accounts_.reset();
  storage_.reset();
}

// Nothing of the earlier settings carries over: Reopen({}) goes back to the defaults.
void ServerFixture::Reopen(Settings settings) {
  Stop();
  Start(settings);
}

std::unique_ptr<Storage> ServerFixture::OpenAnother() {
  std::string error;
  auto storage = OpenStorage(db_, error);
  EXPECT_NE(storage, nullptr) << error;
  return storage;
}

std::string ServerFixture::StoredBytes() {
  if (!OnPostgres()) {
    // Recent commits may still be only in the write-ahead log, so the database file alone would
    // not show everything.
    return FileBytes(db_) + FileBytes(db_ + "-wal");
  }
  std::string stored;
  const auto tables =
      AdminQuery(pgAdminUri_, "SELECT table_name FROM information_schema.tables WHERE table_schema = $1", {schema_});
  for (const std::string& table : tables) {
    // Each table comes back as one text, with a line per row; coalesce turns the null that
    // string_agg gives for an empty table into ''.
    for (const std::string& rows : AdminQuery(pgAdminUri_, "SELECT coalesce(string_agg(t::text, E'\\n'), '') FROM " +
                                                               Quoted(schema_) + "." + Quoted(table) + " t")) {
      stored += rows + "\n";
    }
  }
  return stored;
}

int ServerFixture::SchemaVersion() {
  if (auto* pg = dynamic_cast<PgStorage*>(storage_.get())) return pg->SchemaVersion();
  return dynamic_cast<SqliteStorage&>(*storage_).SchemaVersion();
}

int ServerFixture::LatestSchemaVersion() const {
  return OnPostgres() ? PgStorage::LatestSchemaVersion() : SqliteStorage::LatestSchemaVersion();
}

namespace {

Reply ToReply(const httplib::Result& result) {
  Reply reply;
  // No answer at all leaves status 0, which no HTTP answer has.
  if (!result) {
    return reply;
  }
  reply.status = result->status;
  // The false turns parse errors into a discarded value instead of an exception, so an HTML page
  // is no trouble and Error() gives "" for it.
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  return reply;
}

httplib::Headers AuthHeaders(const std::string& token) {
  return token.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + token}};
}

}  // namespace

Reply ServerFixture::Post(const std::string& path, const std::string& body, const std::string& token) {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Post(path.c_str(), AuthHeaders(token), body, "application/json"));
}

Reply ServerFixture::Get(const std::string& path, const std::string& token) {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Get(path.c_str(), AuthHeaders(token)));
}

// Works once per address and database, since a second registration of the same address is refused.
std::string ServerFixture::SignedIn(const std::string& email, const std::string& password) {
  const nlohmann::json credentials = {{"email", email}, {"password", password}};
  EXPECT_EQ(Post("/v1/register", credentials).status, 200);
  const Reply reply = Post("/v1/signin", credentials);
  EXPECT_EQ(reply.status, 200) << reply.Error();
  return reply.body.value("token", "");
}

}  // namespace zelvuna::server
