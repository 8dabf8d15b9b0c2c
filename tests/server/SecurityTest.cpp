// Passwords, sessions and the sign-in lockout.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "ServerFixture.hpp"
#include "storage/OpenStorage.hpp"
#include "storage/SqliteStorage.hpp"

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

// Every guess of a burst sent at once, spread over `servers`; the answers' statuses, counted.
std::map<int, int> Burst(const std::vector<ServerFixture*>& servers, int guesses,
                         const std::function<json(int)>& body) {
  std::map<int, int> statuses;
  std::mutex mutex;
  std::vector<std::thread> threads;
  for (int i = 0; i < guesses; ++i) {
    threads.emplace_back([&, i] {
      const Reply reply = servers[static_cast<size_t>(i) % servers.size()]->Post("/v1/signin", body(i));
      std::lock_guard lock(mutex);
      ++statuses[reply.status];
    });
  }
  for (std::thread& t : threads) t.join();
  return statuses;
}

// The lock is decided in the database before any password is checked: a burst gets at most the
// limit's worth of checks, even when the right password is among the guesses.
TEST(ServerSecurity, ABurstOfGuessesGetsNoMoreChecksThanTheLimit) {
  ServerFixture server;
  ServerFixture second(SharedDatabase{server});
  ASSERT_EQ(server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}}).status, 200);
  const auto guess = [](int i) {
    return json{{"email", "ayse@example.com"}, {"password", i == 119 ? "123456" : std::to_string(200000 + i)}};
  };
  std::map<int, int> answers = Burst({&server, &second}, 120, guess);
  EXPECT_LE(answers[401] + answers[200], 5) << answers[401] << " wrong, " << answers[200] << " right";
  // (A busy shared test database may fail a few requests outright; those checked nothing either.)
  EXPECT_GE(answers[429], 60);

  // From one address, over many accounts: at most ten checks.
  server.Advance(601);
  second.Advance(601);
  const auto anyone = [](int i) {
    return json{{"email", "guess" + std::to_string(i) + "@example.com"}, {"password", "123456"}};
  };
  answers = Burst({&server, &second}, 60, anyone);
  EXPECT_LE(answers[404], 10);
  EXPECT_GE(answers[429], 30);
}

TEST(ServerSecurity, ALockedSignInSaysWhenToTryAgain) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}}).status, 200);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SignIn(server, "ayse@example.com", "999999").status, 401);
  server.Advance(120);
  const Reply locked = SignIn(server, "ayse@example.com", "123456");
  ASSERT_EQ(locked.status, 429);
  EXPECT_NE(locked.Error().find("Too many failed sign-ins"), std::string::npos);
  EXPECT_EQ(locked.body.value("retryAfter", 0), 480);
  const auto header = locked.headers.find("Retry-After");
  ASSERT_NE(header, locked.headers.end());
  EXPECT_EQ(header->second, "480");
  // A right password takes its attempt back: signing in now and then never locks anyone.
  server.Advance(481);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(SignIn(server, "ayse@example.com", "123456").status, 200) << i;
}

std::filesystem::perms Mode(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// The database, its log and its shared memory were made 0644: every user of the machine could read
// the accounts' hashes and sessions.
TEST(ServerStorage, TheDatabaseFilesAreTheServersAlone) {
  TempDir dir;
  const std::filesystem::path db = dir.Path() / "data" / "server.db";
  std::string error;
  auto storage = OpenStorage(db.string(), error);
  ASSERT_NE(storage, nullptr) << error;
  ASSERT_EQ(storage->CreateAccount("ayse@example.com", "hash", 1), StoreStatus::Ok);
  using std::filesystem::perms;
  EXPECT_EQ(Mode(db.parent_path()), perms::owner_all);
  for (const std::string suffix : {"", "-wal", "-shm"}) {
    ASSERT_TRUE(std::filesystem::exists(db.string() + suffix)) << suffix;
    EXPECT_EQ(Mode(db.string() + suffix), perms::owner_read | perms::owner_write) << suffix;
  }
  // A file an older server left open to everyone is closed to them (its group keeps what it had).
  storage.reset();
  std::filesystem::permissions(db, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  storage = OpenStorage(db.string(), error);
  ASSERT_NE(storage, nullptr) << error;
  EXPECT_EQ(Mode(db), perms::owner_read | perms::owner_write | perms::group_read);
}

// A full disk answered 500 "Server error" to every write: it says "Storage full" (503, try later),
// and the reads still answer.
TEST(ServerStorage, WritesOnAFullDiskAnswerStorageFullAndReadsGoOn) {
  Settings many;
  many.purchasesPerDevice = many.purchasesPerAddress = 100000;
  ServerFixture server(many);
  auto* sqlite = dynamic_cast<SqliteStorage*>(&server.Store());
  if (sqlite == nullptr) GTEST_SKIP() << "the disk is filled through the embedded provider";
  const std::string token = server.SignedIn("ayse@example.com", "123456");
  ASSERT_EQ(server.Post("/v1/statistics", json{{"statistics", {{"Jeton", 40}}}}, token).status, 200);
  ASSERT_TRUE(sqlite->LimitSize(1));  // no room beyond the pages in use
  Reply refused;
  for (int i = 0; i < 2000 && refused.status != 503; ++i) {
    refused = server.Post("/v1/store/purchases", json{{"device", std::string(64, 'a')}, {"product", "satis2"}});
    ASSERT_TRUE(refused.status == 200 || refused.status == 503) << refused.status << " " << refused.Error();
  }
  ASSERT_EQ(refused.status, 503);
  EXPECT_EQ(refused.Error(), "Storage full");
  EXPECT_EQ(server.Get("/v1/statistics", token).body["statistics"]["Jeton"], 40);
  EXPECT_EQ(server.Get("/ads?lang=0").status, 200);

  ASSERT_TRUE(sqlite->LimitSize(0));  // room again
  EXPECT_EQ(server.Post("/v1/store/purchases", json{{"device", std::string(64, 'a')}, {"product", "satis2"}}).status,
            200);
  EXPECT_EQ(server.Post("/v1/statistics", json{{"statistics", {{"Jeton", 41}}}}, token).status, 200);
}

// The write-ahead log grew to 4.1 MB on a 2 MB disk and was never cut back.
TEST(ServerStorage, TheWriteAheadLogIsCutBackAfterACheckpoint) {
  ServerFixture server;
  if (server.OnPostgres()) GTEST_SKIP() << "the embedded provider's log";
  std::vector<Advert> many(3000, Advert{0, "banner", 0, "title", std::string(1000, 'x'), "", "#000000ff", 0});
  ASSERT_EQ(server.Store().SeedAdverts(many, server.Now()), StoreStatus::Ok);  // one large transaction
  ASSERT_EQ(server.Store().CreateAccount("ayse@example.com", "hash", server.Now()), StoreStatus::Ok);
  const auto wal = std::filesystem::file_size(server.Db() + "-wal");
  EXPECT_LE(wal, uintmax_t{1} << 20) << "bytes in the log";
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
