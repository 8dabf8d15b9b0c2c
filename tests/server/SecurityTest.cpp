// Passwords, sessions and the sign-in lockout.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using nlohmann::json;

Reply SignIn(ServerFixture& server, const std::string& email, const std::string& password) {
  return server.Post("/v1/signin", json{{"email", email}, {"password", password}});
}

TEST(ServerSecurity, StoresOnlyArgonHashesAndTokenHashes) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "Q7WX-PASS-42");
  Account account;
  ASSERT_EQ(server.Store().FindAccount("ayse@example.com", account), StoreStatus::Ok);
  EXPECT_EQ(account.passwordHash.rfind("$argon2id$v=19$m=19456,t=2,", 0), 0u) << account.passwordHash;

  const std::string stored = server.StoredBytes();
  EXPECT_EQ(stored.find("Q7WX-PASS-42"), std::string::npos);
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_NE(stored.find("ayse@example.com"), std::string::npos);  // the check does read the file
}

TEST(ServerSecurity, SignInRehashesWhenTheCostRises) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}}).status, 200);
  Settings dearer;
  dearer.passwordCost.passes = 3;
  server.Reopen(dearer);
  ASSERT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200);
  Account account;
  ASSERT_EQ(server.Store().FindAccount("ayse@example.com", account), StoreStatus::Ok);
  EXPECT_NE(account.passwordHash.find(",t=3,"), std::string::npos) << account.passwordHash;
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200);
}

TEST(ServerSecurity, CostsBelowTheFloorAreRaised) {
  Settings cheap;
  cheap.passwordCost.passes = 1;
  cheap.passwordCost.memoryBytes = 1 << 20;
  const Settings s = cheap.Sanitised();
  EXPECT_EQ(s.passwordCost.passes, 2u);
  EXPECT_EQ(s.passwordCost.memoryBytes, size_t{19} << 20);
}

TEST(ServerSecurity, FiveFailuresLockTheAccountForTenMinutes) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}}).status, 200);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(SignIn(server, "ayse@example.com", "999999").status, 401);
  }
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 429);
  server.Advance(9 * 60);
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 429);
  // The lock is in the database: a restarted server keeps it.
  server.Reopen({});
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 429);
  server.Advance(61);
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200);
}

TEST(ServerSecurity, FailuresOutsideTheWindowDoNotAddUp) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}}).status, 200);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SignIn(server, "ayse@example.com", "999999").status, 401);
  }
  server.Advance(601);
  EXPECT_EQ(SignIn(server, "ayse@example.com", "999999").status, 401);
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200);
}

TEST(ServerSecurity, TenFailuresFromOneAddressLockIt) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}}).status, 200);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(SignIn(server, "guess" + std::to_string(i) + "@example.com", "123456").status, 404);
  }
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 429);
  server.Advance(601);
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200);
}

TEST(ServerStorage, ReopeningKeepsTheSchemaAndTheData) {
  ServerFixture server;
  server.SignedIn("ayse@example.com", "123456");
  EXPECT_EQ(server.SchemaVersion(), server.LatestSchemaVersion());
  server.Reopen({});
  EXPECT_EQ(server.SchemaVersion(), server.LatestSchemaVersion());
  EXPECT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200);
}

}  // namespace
}  // namespace zelvuna::server
