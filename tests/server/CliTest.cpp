// The command line: argument errors and the admin `show` command.
#include <gtest/gtest.h>

#include <sstream>

#include "Cli.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

// Drives the server's command line in-process and checks what a caller sees of it: the exit status
// and the text on each stream. RunCli turns one argument list into a CliRun, which the tests then
// inspect. One test feeds it argument lists that must be refused; the other fills a database
// through the server fixture, then reads the account back with the admin command.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Cli::Run writes to the two string streams it is handed, so no process is started and both texts
// are complete once it returns.
CliRun RunCli(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = Cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(ServerCli, BadArgumentsGetOneLineAndStatusTwo) {
  // Many rows repeat a usable serve command and spoil one value. Port 70000 is past the last TCP
  // port, 65535; /40 is longer than the 32 bits of an IPv4 address; and a good first
  // --trusted-proxy must not hide a bad second one.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"serve"},
      {"serve", "--db"},
      {"serve", "--db", "x.db"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:70000"},
      {"serve", "--db", "x.db", "--listen", ":8080"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--password-passes", "1"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--password-memory-mib", "many"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--statistics-writes-per-minute", "0"},
      {"admin", "--db", "x.db", "collisions", "extra"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "extra"},
      {"serve", "--db", "x.db", "--port", "8080"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--trusted-proxy", "10.0.0.0/40"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--trusted-proxy", "127.0.0.1", "--trusted-proxy", "lb"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--smtp-relay", "http://mail.example.com"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--smtp-from", "not an address"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--public-url", "games.example.com"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--connections-per-address", "0"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--metrics-listen", "everywhere"},
      {"serve", "--db", "x.db", "--listen", "127.0.0.1:8080", "--web-root", "/no/such/folder"},
      {"admin", "--db", "x.db", "backup"},
      {"admin", "--db", "x.db", "restore", "a.db", "b.db"},
      {"admin", "--db", "x.db", "outbox", "all"},
      {"admin", "show", "a@b.c"},
      {"admin", "--db", "x.db"},
      {"admin", "--db", "x.db", "gift"},
      {"admin", "--db", "x.db", "show"},
      {"launch"},
  };
  for (const auto& args : cases) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
    // Exactly one newline rules out both a silent refusal and a usage text spread over several
    // lines.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST(ServerCli, AdminShowPrintsTheAccountOnOneLine) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "123456");
  ASSERT_EQ(server.Post("/v1/statistics", nlohmann::json{{"statistics", {{"Kart", 4}, {"Jeton", 90}}}}, token).status,
            200);
  const std::string db = server.Db();

  // The address is typed in another case than at sign-in, so the lookup has to ignore case and
  // print the stored form.
  const CliRun shown = RunCli({"admin", "--db", db, "show", "Ayse@Example.com"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  ASSERT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 1);
  const auto line = nlohmann::json::parse(shown.out);
  EXPECT_EQ(line["email"], "ayse@example.com");
  EXPECT_EQ(line["statistics"], (nlohmann::json{{"Jeton", 90}, {"Kart", 4}}));
  // Encoded Argon2 hashes carry the algorithm's name, so its absence shows that no such hash was
  // printed.
  EXPECT_EQ(shown.out.find("argon2"), std::string::npos);

  const CliRun unknown = RunCli({"admin", "--db", db, "show", "nobody@example.com"});
  // An unknown account shares status 2 with bad arguments, so the message has to name the address.
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("nobody@example.com"), std::string::npos);
}

}  // namespace
}  // namespace zelvuna::server
