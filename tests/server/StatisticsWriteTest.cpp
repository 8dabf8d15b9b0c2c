// Statistics writes commit in groups: many concurrent writers share a transaction. What a caller is
// told must still hold write by write, on either provider.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using nlohmann::json;

constexpr int64_t kNow = 1'700'000'000;

// Accounts made straight in the storage (no password hashing, no rate limits); their ids.
std::vector<int64_t> MakeAccounts(Storage& storage, int count) {
  std::vector<int64_t> ids;
  for (int i = 0; i < count; ++i) {
    const std::string email = "writer" + std::to_string(i) + "@example.com";
    Account account;
    EXPECT_EQ(storage.CreateAccount(email, "hash", kNow), StoreStatus::Ok);
    EXPECT_EQ(storage.FindAccount(email, account), StoreStatus::Ok);
    ids.push_back(account.id);
  }
  return ids;
}

int32_t Stored(Storage& storage, int64_t accountId, const std::string& name) {
  StatisticMap stored;
  EXPECT_EQ(storage.ReadStatistics(accountId, stored), StoreStatus::Ok);
  const auto found = stored.find(name);
  return found != stored.end() ? found->second.value : -1;
}

// Runs `work(thread)` on `threads` threads at once.
template <class Work>
void OnThreads(int threads, Work work) {
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) running.emplace_back(work, t);
  for (std::thread& thread : running) thread.join();
}

TEST(ServerStatisticsWrites, AnAnsweredWriteIsCommittedForEveryOtherConnection) {
  Settings settings;
  settings.statisticsWritesPerMinute = 1'000'000;
  settings.statisticsWritesPerAddressPerMinute = 10'000'000;
  ServerFixture server(settings);
  std::unique_ptr<Storage> other = server.OpenAnother();
  ASSERT_NE(other, nullptr);
  constexpr int kClients = 6;
  constexpr int kRounds = 30;
  std::vector<std::string> tokens;
  std::vector<int64_t> ids;
  for (int c = 0; c < kClients; ++c) {
    const std::string email = "player" + std::to_string(c) + "@example.com";
    tokens.push_back(server.SignedIn(email, "K7QM4RTX9P"));
    Account account;
    ASSERT_EQ(server.Store().FindAccount(email, account), StoreStatus::Ok);
    ids.push_back(account.id);
  }

  std::atomic<int> unanswered{0};
  std::atomic<int> unseen{0};
  OnThreads(kClients, [&](int c) {
    for (int round = 1; round <= kRounds; ++round) {
      const json upload = {{"statistics", {{"Soru0", round}, {"Jeton", 1000 + round}}}};
      if (server.Post("/v1/statistics", upload, tokens[static_cast<size_t>(c)]).status != 200) {
        ++unanswered;
        continue;
      }
      // Answered: another connection (another server's, on PostgreSQL) reads it at once.
      if (Stored(*other, ids[static_cast<size_t>(c)], "Soru0") != round) ++unseen;
    }
  });
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(unseen.load(), 0);
}

TEST(ServerStatisticsWrites, ConcurrentWritersOfOneAccountKeepEachNamesLastValueAndLoseNoUpdate) {
  ServerFixture server;
  std::unique_ptr<Storage> second = server.OpenAnother();
  ASSERT_NE(second, nullptr);
  const int64_t id = MakeAccounts(server.Store(), 1).front();
  // Each writer counts "Kart" up (read, then write one higher) and sets a name of its own to its round;
  // half go through a second storage, as a second server process would.
  const std::vector<std::string> own = {"Soru0", "Soru1", "Jeton", "Satis", "Android", "FotoPerde"};
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  OnThreads(static_cast<int>(own.size()), [&](int t) {
    Storage& storage = t % 2 == 0 ? server.Store() : *second;
    for (int round = 1; round <= kRounds; ++round) {
      const auto merge = [&](const StatisticMap& current) {
        const auto count = current.find("Kart");
        return StatisticValues{{"Kart", (count != current.end() ? count->second.value : 0) + 1},
                               {own[static_cast<size_t>(t)], round}};
      };
      if (storage.MergeStatistics(id, kNow, merge) != StoreStatus::Ok) ++failures;
    }
  });

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(Stored(*second, id, "Kart"), static_cast<int32_t>(own.size()) * kRounds);
  for (const std::string& name : own) EXPECT_EQ(Stored(*second, id, name), kRounds) << name;
}

TEST(ServerStatisticsWrites, AFailingWriteInABatchFailsAloneAndTheOthersCommit) {
  ServerFixture server;
  constexpr int kWriters = 8;
  constexpr int kRounds = 40;
  const std::vector<int64_t> ids = MakeAccounts(server.Store(), kWriters);
  // Beside the writers, merges that fail: one for an account that does not exist (the database
  // refuses its rows), one whose merge runs out of memory.
  enum class Failing { NoAccount, OutOfMemory };
  const std::vector<Failing> failing = {Failing::NoAccount, Failing::OutOfMemory};
  std::atomic<int> goodFailed{0};
  std::atomic<int> badSucceeded{0};
  std::atomic<int> mergedByAnother{0};
  OnThreads(kWriters + static_cast<int>(failing.size()), [&](int t) {
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 1; round <= kRounds; ++round) {
      const bool bad = t >= kWriters;
      const Failing kind = bad ? failing[static_cast<size_t>(t - kWriters)] : Failing::NoAccount;
      const int64_t id = !bad ? ids[static_cast<size_t>(t)] : kind == Failing::NoAccount ? ids.back() + 1000 : ids[0];
      const auto merge = [&](const StatisticMap&) {
        if (std::this_thread::get_id() != caller) ++mergedByAnother;
        if (bad && kind == Failing::OutOfMemory) throw std::bad_alloc();
        return StatisticValues{{"Soru0", round}, {"Jeton", 1000 + round}};
      };
      const StoreStatus status = server.Store().MergeStatistics(id, kNow, merge);
      if (!bad && status != StoreStatus::Ok) ++goodFailed;
      if (bad && status == StoreStatus::Ok) ++badSucceeded;
    }
  });

  EXPECT_EQ(goodFailed.load(), 0);
  EXPECT_EQ(badSucceeded.load(), 0);
  for (const int64_t id : ids) {
    EXPECT_EQ(Stored(server.Store(), id, "Soru0"), kRounds);
    EXPECT_EQ(Stored(server.Store(), id, "Jeton"), 1000 + kRounds);
  }
  // The writes did share batches: some merges ran on a thread other than their caller's.
  EXPECT_GT(mergedByAnother.load(), 0);
}

}  // namespace
}  // namespace zelvuna::server
