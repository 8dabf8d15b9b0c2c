// E-mail addresses compared by their Unicode case-folded form: a new account cannot take another
// one's address in other letters' case, addresses stored before keep signing in, each with its own
// password, and `admin collisions` lists those that share a folded form.
#include <gtest/gtest.h>

#include "CliRunner.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

Reply Register(ServerFixture& server, const std::string& email, const std::string& password) {
  return server.Post("/v1/register", json{{"email", email}, {"password", password}});
}
int SignIn(ServerFixture& server, const std::string& email, const std::string& password) {
  return server.Post("/v1/signin", json{{"email", email}, {"password", password}}).status;
}

TEST(ServerAddresses, CaseBeyondAsciiNamesTheSameAccount) {
  ServerFixture server;
  ASSERT_EQ(Register(server, "äyse@example.com", "123456").status, 200);
  const Reply taken = Register(server, "ÄYSE@example.com", "654321");
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.Error(), "Email address not available");
  EXPECT_EQ(Register(server, "ÄYSE@Example.COM", "123456").status, 200) << "the same pair again";
  EXPECT_EQ(SignIn(server, "ÄYSE@EXAMPLE.COM", "123456"), 200);
  EXPECT_EQ(SignIn(server, "Straße@example.com", "123456"), 404);
}

// Lockout counts by the account found: spelling the address in other cases gets no more guesses.
TEST(ServerAddresses, EverySpellingOfAnAddressSharesItsLockout) {
  ServerFixture server;
  ASSERT_EQ(Register(server, "çağrı@example.com", "123456").status, 200);
  // (Dotless ı and I are other letters to Unicode's folding, which knows no language.)
  for (const char* spelling :
       {"Çağrı@example.com", "ÇaĞrı@example.com", "çaĞrı@example.com", "ÇAĞrı@example.com", "çAğrı@EXAMPLE.com"}) {
    EXPECT_EQ(SignIn(server, spelling, "999999"), 401) << spelling;
  }
  EXPECT_EQ(SignIn(server, "çağrı@example.com", "123456"), 429);
}

TEST(ServerAddresses, AccountsStoredBeforeFoldingKeepTheirOwnPasswordsAndAreListed) {
  ServerFixture server;
  // Two accounts an older server kept apart (it lowered ASCII letters only), and one alone.
  ASSERT_EQ(Register(server, "Äyse@example.com", "111111").status, 200);
  ASSERT_EQ(Register(server, "deniz@example.com", "333333").status, 200);
  // The schema as it was before migration 8 (and the one after it).
  server.RawSql({"DROP INDEX outbox_account", "ALTER TABLE outbox DROP COLUMN account_id",
                 "ALTER TABLE outbox DROP COLUMN expires_at", "DROP INDEX accounts_email_folded",
                 "ALTER TABLE accounts DROP COLUMN email_folded",
                 "INSERT INTO accounts (email, password_hash, created_at) SELECT 'äyse@example.com', password_hash, "
                 "created_at + 1 FROM accounts WHERE email = 'deniz@example.com'",
                 "UPDATE schema_version SET version = 7"});
  server.Reopen({});
  EXPECT_EQ(server.SchemaVersion(), server.LatestSchemaVersion());

  EXPECT_EQ(SignIn(server, "ÄYSE@example.com", "111111"), 200) << "stored as Äyse";
  EXPECT_EQ(SignIn(server, "äyse@example.com", "333333"), 200) << "stored as äyse";
  EXPECT_EQ(SignIn(server, "DENIZ@example.com", "333333"), 200);

  const CliOutput listed = RunServerCli({"admin", "--db", server.Db(), "collisions"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, json({"Äyse@example.com", "äyse@example.com"}).dump() + "\n");
}

}  // namespace
}  // namespace zelvuna::server
