// The operator's side of the server program: health, metrics, the access log and its rotation, a
// clean stop, and backing up and restoring the database file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "RawClient.hpp"
#include "ServerFixture.hpp"
#include "ServerProcess.hpp"

namespace zelvuna::server {
namespace {

using test::FreePort;
using test::RunServerProgram;
using test::ServerProcess;

// Runs the real server program as a child process and checks what an operator relies on: health
// and metrics, the access log, signals, the web root, and backup and restore. ServerProcess starts
// a server on a database and sends it signals or admin commands, while RunServerProgram runs a
// command with no server needed. Read and Lines load the files it leaves behind. The tests follow
// one story each, so their requests must keep their order: counters, log lines and backups depend
// on what came before.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parsing is told not to throw, so a broken line becomes a discarded value and still counts
// towards the number of lines.
std::vector<nlohmann::json> Lines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

const std::string kCredentials = R"({"email":"op@example.com","password":"Sekret-Parola-9"})";
// The same address as above with another password, so each failed sign-in counts against the
// registered account.
const std::string kWrong = R"({"email":"op@example.com","password":"wrong-password-1"})";

TEST(ServerOperations, HealthReadinessAndMetricsOnTheirOwnAddress) {
  TempDir dir;
  const int metricsPort = FreePort();
  ServerProcess server((dir.Path() / "s.db").string(),
                       {"--metrics-listen", "127.0.0.1:" + std::to_string(metricsPort)});
  ASSERT_TRUE(server.Running());
  httplib::Client client(server.Url());
  EXPECT_EQ(client.Get("/healthz")->status, 200);
  EXPECT_EQ(client.Get("/readyz")->status, 200);
  // The public address must not serve the metrics. This request also supplies the unmatched GET
  // that is counted below.
  EXPECT_EQ(client.Get("/metrics")->status, 404);
  // Sent raw because the method is made up. It is counted under "other", so a client can't add
  // metric labels by inventing methods.
  RawClient odd(server.Port());
  odd.Send("BREW /pot HTTP/1.1\r\n\r\n");
  EXPECT_NE(odd.Receive(std::chrono::seconds(1), "\r\n").find(" 404 "), std::string::npos);
  EXPECT_EQ(client.Post("/v1/register", kCredentials, "application/json")->status, 200);
  // The first five wrong passwords get 401 and lock the account. The sixth is refused as locked,
  // and so is the right password after it: 5 refused, 2 locked, 7 sign-in requests in all.
  for (int i = 0; i < 6; ++i) client.Post("/v1/signin", kWrong, "application/json");
  EXPECT_EQ(client.Post("/v1/signin", kCredentials, "application/json")->status, 429);

  httplib::Client metrics("127.0.0.1", metricsPort);
  const auto reply = metrics.Get("/metrics");
  ASSERT_TRUE(reply);
  const std::string& text = reply->body;
  // Each expected line ends in a newline, so a count of 1 can't be matched by 10 or 12.
  for (const char* expected : {
           "zelvuna_http_requests_total{route=\"/healthz\",method=\"GET\",status=\"200\"} 1\n",
           "zelvuna_http_requests_total{route=\"/v1/signin\",method=\"POST\",status=\"401\"} 5\n",
           "zelvuna_http_requests_total{route=\"unmatched\",method=\"GET\",status=\"404\"} 1\n",
           "zelvuna_signins_total{result=\"refused\"} 5\n",
           "zelvuna_http_requests_total{route=\"unmatched\",method=\"other\",status=\"404\"} 1\n",
           "zelvuna_signins_total{result=\"locked\"} 2\n",
           "zelvuna_lockouts_total 1\n",
           "zelvuna_lockout_refusals_total 2\n",
           "zelvuna_rate_limit_refusals_total 0\n",
           "zelvuna_database_errors_total 0\n",
           "zelvuna_http_request_duration_seconds_bucket{route=\"/v1/register\",le=\"+Inf\"} 1\n",
           "zelvuna_http_request_duration_seconds_count{route=\"/v1/signin\"} 7\n",
           "# TYPE zelvuna_open_connections gauge\n",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(reply->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
}

// A database that stops answering the server (here its table of message boards is gone): readiness
// says so, so that a balancer sends the players elsewhere, each failure is counted for the operator,
// and the process itself stays alive.
TEST(ServerOperations, ReadinessAndTheErrorCountTellADatabaseThatStoppedAnswering) {
  ServerFixture database;  // a database of its own, on either provider
  const int metricsPort = FreePort();
  ServerProcess server(database.Db(), {"--metrics-listen", "127.0.0.1:" + std::to_string(metricsPort)});
  ASSERT_TRUE(server.Running());
  httplib::Client client(server.Url());
  httplib::Client metrics("127.0.0.1", metricsPort);
  // The newline before the name ties the match to the start of a line and skips the comment lines
  // that also mention the metric. The result is -1 when there is no reply or no such line, which
  // no expected count equals.
  const auto errors = [&metrics] {
    const auto reply = metrics.Get("/metrics");
    const std::string name = "\nzelvuna_database_errors_total ";
    const size_t at = reply ? reply->body.find(name) : std::string::npos;
    return at == std::string::npos ? -1 : std::stol(reply->body.substr(at + name.size()));
  };
  EXPECT_EQ(client.Get("/readyz")->status, 200);
  EXPECT_EQ(errors(), 0);

  // Removed behind the running server's back, so it finds out when it next uses the table.
  database.RawSql({"DROP TABLE board_documents"});
  // Each failed readiness check adds exactly one error; reading the metrics in between adds none.
  for (const int expectedErrors : {1, 2}) {
    const auto down = client.Get("/readyz");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503);
    EXPECT_EQ(down->body, "the database does not answer\n");
    EXPECT_EQ(errors(), expectedErrors);
  }
  // Liveness doesn't depend on the database, so a supervisor has no cause to restart a process
  // that is itself well.
  EXPECT_EQ(client.Get("/healthz")->status, 200);
}

TEST(ServerOperations, OneAccessLineARequestWithoutSecretsReopenedOnHangUp) {
  TempDir dir;
  const auto log = dir.Path() / "access.log";
  const std::string db = (dir.Path() / "s.db").string();
  ServerProcess server(db, {"--access-log", log.string(), "--trusted-proxy", "127.0.0.1"});
  ASSERT_TRUE(server.Running());
  httplib::Client client(server.Url());
  client.Post("/v1/register", kCredentials, "application/json");
  const auto signedIn = client.Post("/v1/signin", kCredentials, "application/json");
  const std::string token = nlohmann::json::parse(signedIn->body).value("token", "");
  // Stops here on an empty token, because an empty string is found in any text and would make the
  // search for secrets below fail for the wrong reason.
  ASSERT_FALSE(token.empty());
  client.Get("/v1/statistics", {{"Authorization", "Bearer " + token}, {"X-Forwarded-For", "203.0.113.7"}});
  // The token is in the query, so the log has to keep the path without it.
  client.Get("/reset?token=0123456789abcdef0123456789abcdef");

  // Read without waiting, so each line must be in the file by the time the client has its answer.
  std::vector<nlohmann::json> lines = Lines(log);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["route"], "/v1/register");
  EXPECT_EQ(lines[1]["status"], 200);
  EXPECT_EQ(lines[2]["client"], "203.0.113.7");
  EXPECT_EQ(lines[2]["method"], "GET");
  EXPECT_EQ(lines[3]["path"], "/reset");
  EXPECT_EQ(lines[3]["status"], 400);
  for (const auto& line : lines) {
    EXPECT_TRUE(line.contains("time") && line.contains("ms") && line.contains("client")) << line.dump();
  }
  const std::string written = Read(log);
  for (const std::string& secret : {std::string("Sekret-Parola-9"), token, std::string("0123456789abcdef")}) {
    EXPECT_EQ(written.find(secret), std::string::npos) << secret;
  }
  // Only the owner may read or write the log: 0600 once the other mode bits are masked off.
  EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A rename doesn't affect an open file, so the server would go on writing to access.log.1 until
  // the hang-up signal makes it open the old name again.
  std::filesystem::rename(log, dir.Path() / "access.log.1");
  kill(server.Pid(), SIGHUP);
  // The signal is handled at some later moment, so wait up to about a second for the new file
  // before making the next request.
  for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  client.Get("/healthz");
  lines = Lines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["route"], "/healthz");
  // The rotated file keeps its four lines; the request made after the signal went to the new one
  // alone.
  EXPECT_EQ(Lines(dir.Path() / "access.log.1").size(), 4u);

  // SIGTERM stops it cleanly: the database's log is folded back into the file.
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  std::error_code missing;
  EXPECT_EQ(std::filesystem::file_size(db + "-wal", missing) * !missing, 0u);
}

// The web game's folder at the root of the API's origin, behind the API's routes.
TEST(ServerOperations, ServeWithAWebRootAnswersTheSiteAndTheApiAlike) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "site");
  // The temporary stream closes at the end of the statement, so the page is complete on disk
  // before the server starts.
  std::ofstream(dir.Path() / "site" / "index.html") << "<!doctype html>game";
  ServerProcess server((dir.Path() / "s.db").string(), {"--web-root", (dir.Path() / "site").string()});
  ASSERT_TRUE(server.Running());
  httplib::Client client(server.Url());
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<!doctype html>game");
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_EQ(client.Get("/healthz")->body, "ok\n");
  EXPECT_EQ(client.Get("/reset?token=nothing")->status, 400);  // the reset page, not a file
  // A 401 rather than a 404 shows that the API's route was reached before the folder was searched.
  EXPECT_EQ(client.Get("/v1/statistics")->status, 401);
  EXPECT_EQ(client.Get("/missing.js")->status, 404);
}

TEST(ServerOperations, ABackupOfTheLiveFileRestoresOnlyWhileNoServerRuns) {
  TempDir dir;
  const std::string db = (dir.Path() / "s.db").string();
  const std::string copy = (dir.Path() / "copy.db").string();
  auto server = std::make_unique<ServerProcess>(db);
  ASSERT_TRUE(server->Running());
  httplib::Client client(server->Url());
  ASSERT_EQ(client.Post("/v1/register", kCredentials, "application/json")->status, 200);

  EXPECT_EQ(server->Admin({"backup", copy}).status, 0);
  EXPECT_EQ(server->Admin({"backup", copy}).status, 1);  // never over an existing file
  // This account exists in the live database but not in the copy, so its presence tells later
  // which of the two is in place.
  ASSERT_EQ(
      client.Post("/v1/register", R"({"email":"later@example.com","password":"Sekret-Parola-9"})", "application/json")
          ->status,
      200);
  const auto running = server->Admin({"restore", copy});
  EXPECT_EQ(running.status, 1);
  EXPECT_NE(running.out.find("a server is running"), std::string::npos);
  // The server has to be gone before the restores below, or they would be refused for that reason
  // and not on the file's own merits.
  server->Stop(SIGTERM);

  const std::string garbage = (dir.Path() / "garbage.db").string();
  std::ofstream(garbage) << "not a database at all";
  // A file that is no database is refused, and the next line shows that the current data survived
  // the attempt.
  EXPECT_EQ(RunServerProgram({"admin", "--db", db, "restore", garbage}).status, 1);
  EXPECT_EQ(RunServerProgram({"admin", "--db", db, "show", "later@example.com"}).status, 0);

  // Now the copy replaces the file: the early account is there and the later one is gone, which
  // show reports with status 2.
  EXPECT_EQ(RunServerProgram({"admin", "--db", db, "restore", copy}).status, 0);
  EXPECT_EQ(RunServerProgram({"admin", "--db", db, "show", "op@example.com"}).status, 0);
  EXPECT_EQ(RunServerProgram({"admin", "--db", db, "show", "later@example.com"}).status, 2);
  // A PostgreSQL address gets status 2, as a wrong use of the command, not the 1 of a failed
  // backup. The new file name keeps the rule about existing files from being the cause.
  EXPECT_EQ(RunServerProgram({"admin", "--db", "postgresql://localhost/x", "backup", copy + "2"}).status, 2);
}

}  // namespace
}  // namespace zelvuna::server
