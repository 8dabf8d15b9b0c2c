// Several server processes over one database, as behind a load balancer: they must agree as one
// process would.
#include <gtest/gtest.h>

#include <thread>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using nlohmann::json;

// One player, and a second storage on the database of the first server.
class OnePlayerOnTwoStorages : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can use account.id and
  // second unchecked.
  void SetUp() override {
    server.SignedIn("ayse@example.com", "123456");
    ASSERT_EQ(server.Store().FindAccount("ayse@example.com", account), StoreStatus::Ok);
    second = server.OpenAnother();
    ASSERT_NE(second, nullptr);
  }

  ServerFixture server;
  Account account;
  // Declared after server, so it is closed before the fixture removes the database under it.
  std::unique_ptr<Storage> second;
};

TEST_F(OnePlayerOnTwoStorages, ConcurrentMergesOfOnePlayerTakeTurns) {
  // Each merge reads the count and writes it one higher: an interleaving would lose increments.
  constexpr int kThreads = 8;
  constexpr int kMerges = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Even threads use the first server's storage and odd ones the second, so merges compete both
    // within one storage and between two. The reference is to the storage itself, so the thread
    // may keep it after this iteration ends.
    Storage& storage = t % 2 == 0 ? server.Store() : *second;
    threads.emplace_back([&storage, &failures, id = account.id] {
      for (int i = 0; i < kMerges; ++i) {
        // The new value must come from the map handed in. With no "Kart" yet the count starts at
        // 0, so the first merge writes 1.
        const StoreStatus status = storage.MergeStatistics(id, 1'700'000'000, [](const StatisticMap& current) {
          const auto found = current.find("Kart");
          return StatisticValues{{"Kart", (found != current.end() ? found->second.value : 0) + 1}};
        });
        // Failed merges are counted apart: a low total with no failures means that increments were
        // lost.
        if (status != StoreStatus::Ok) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures.load(), 0);
  StatisticMap stored;
  ASSERT_EQ(second->ReadStatistics(account.id, stored), StoreStatus::Ok);
  // 8 threads with 25 merges each must leave exactly 200.
  EXPECT_EQ(stored["Kart"].value, kThreads * kMerges);
}

TEST_F(OnePlayerOnTwoStorages, ARecoveryTokenUsedOnTwoServersAtOnceWorksOnce) {
  // One round may miss the race, so it is run 20 times, each with a fresh token because a used one
  // is spent.
  for (int round = 0; round < 20; ++round) {
    const std::string tokenHash = "token-hash-" + std::to_string(round);
    ASSERT_EQ(server.Store().AddRecoveryToken(tokenHash, account.id, server.Now() + 3600), StoreStatus::Ok);
    // Failed satisfies neither check below, so a result that was never set cannot pass for a win
    // or a loss.
    StoreStatus results[2] = {StoreStatus::Failed, StoreStatus::Failed};
    std::thread other([&] {
      int64_t id = 0;
      results[1] = second->ResetPassword(tokenHash, server.Now(), "hash-b", id);
    });
    int64_t id = 0;
    results[0] = server.Store().ResetPassword(tokenHash, server.Now(), "hash-a", id);
    other.join();
    EXPECT_EQ((results[0] == StoreStatus::Ok) + (results[1] == StoreStatus::Ok), 1) << "round " << round;
    // The loser must learn that the token is gone, not merely meet a database error.
    EXPECT_TRUE(results[0] == StoreStatus::NotFound || results[1] == StoreStatus::NotFound) << "round " << round;
  }
}

TEST(ServerSharedDatabase, TwoServersShareAccountsSessionsAndTheLockout) {
  ServerFixture first;
  ServerFixture second(SharedDatabase{first});
  const json credentials = {{"email", "ayse@example.com"}, {"password", "123456"}};
  ASSERT_EQ(first.Post("/v1/register", credentials).status, 200);
  // The password differs, so the 409 comes from the address alone.
  EXPECT_EQ(second.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "654321"}}).status, 409);

  const Reply signedIn = second.Post("/v1/signin", credentials);
  ASSERT_EQ(signedIn.status, 200) << signedIn.Error();
  const std::string token = signedIn.body.value("token", "");
  ASSERT_EQ(second.Post("/v1/statistics", json{{"statistics", {{"Kart", 7}}}}, token).status, 200);
  const Reply read = first.Get("/v1/statistics", token);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(read.body["statistics"].value("Kart", 0), 7);

  // Failures on either server count towards one lock that both keep.
  const json wrong = {{"email", "ayse@example.com"}, {"password", "999999"}};
  // The first server sees three failures (0, 2, 4) and the second two (1, 3). Neither reaches five
  // alone, so the lock below can only come from a shared count.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ((i % 2 == 0 ? first : second).Post("/v1/signin", wrong).status, 401);
  }
  // The password is right this time, so a 429 shows the lock and not another failed check.
  EXPECT_EQ(first.Post("/v1/signin", credentials).status, 429);
  EXPECT_EQ(second.Post("/v1/signin", credentials).status, 429);
}

}  // namespace
}  // namespace zelvuna::server
