// The operator's gifts and change orders: kept by the server, read with the statistics, acknowledged
// by the player with 0, and managed with `admin gift`, `admin change` and `admin show`.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "CliRunner.hpp"
#include "OperatorOrders.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

class ServerOperator : public testing::Test {
 protected:
  void SetUp() override { token_ = server_.SignedIn(kEmail, "123456"); }

  CliOutput Admin(std::vector<std::string> words) {
    words.insert(words.begin(), {"admin", "--db", server_.Db()});
    return RunServerCli(words);
  }
  int Write(const json& values) { return server_.Post("/v1/statistics", json{{"statistics", values}}, token_).status; }
  json Read() { return server_.Get("/v1/statistics", token_).body["statistics"]; }
  json Shown() {
    const CliOutput shown = Admin({"show", kEmail});
    EXPECT_EQ(shown.status, 0) << shown.err;
    return json::parse(shown.out, nullptr, false);
  }

  static constexpr const char* kEmail = "ayse@example.com";
  ServerFixture server_;
  std::string token_;
};

TEST_F(ServerOperator, GiftIsPaidOnceAndOneAddedAfterTheFetchSurvivesTheAcknowledgement) {
  ASSERT_EQ(Admin({"gift", "Ayse@Example.com", "250"}).status, 0);
  EXPECT_EQ(Shown()["gifts"].size(), 1u);

  // A full upload carries "HediyeJeton" 0 and clears nothing.
  ASSERT_EQ(Write({{"Kart", 3}, {"Jeton", 10}, {"HediyeJeton", 0}}), 200);
  EXPECT_EQ(Read()["HediyeJeton"], 250);
  EXPECT_EQ(Read()["HediyeJeton"], 250) << "fetched again before the acknowledgement";

  // A gift given between the fetch and the acknowledgement was never shown to the player.
  ASSERT_EQ(Admin({"gift", kEmail, "40"}).status, 0);
  ASSERT_EQ(Write({{"HediyeJeton", 0}}), 200);
  EXPECT_EQ(Shown()["gifts"].size(), 1u);
  EXPECT_EQ(Read()["HediyeJeton"], 40);
  ASSERT_EQ(Write({{"HediyeJeton", 0}}), 200);
  EXPECT_EQ(Read()["HediyeJeton"], 0);
  EXPECT_TRUE(Shown()["gifts"].empty());
  EXPECT_EQ(Write({{"HediyeJeton", 5}}), 400);
}

// A gift belongs to the first session that reads it: a second device starting at the same time, or
// one starting after the first device's acknowledgement was lost, gets nothing until that session
// has ended.
TEST_F(ServerOperator, AGiftIsPaidToOneSessionOfTheAccountAtATime) {
  const std::string second = server_.Post("/v1/signin", json{{"email", kEmail}, {"password", "123456"}}).body["token"];
  ASSERT_EQ(Admin({"gift", kEmail, "250"}).status, 0);
  json first;
  json other;
  std::thread a([&] { first = server_.Get("/v1/statistics", token_).body["statistics"]; });
  std::thread b([&] { other = server_.Get("/v1/statistics", second).body["statistics"]; });
  a.join();
  b.join();
  EXPECT_EQ(first.value("HediyeJeton", 0) + other.value("HediyeJeton", 0), 250) << first << other;
  const std::string& holder = first.value("HediyeJeton", 0) == 250 ? token_ : second;
  const std::string& later = first.value("HediyeJeton", 0) == 250 ? second : token_;

  // The holder's acknowledgement is lost: it is offered the gift again, nobody else is.
  EXPECT_EQ(server_.Get("/v1/statistics", holder).body["statistics"]["HediyeJeton"], 250);
  EXPECT_EQ(server_.Get("/v1/statistics", later).body["statistics"].value("HediyeJeton", 0), 0);
  // An acknowledgement from another session removes nothing it does not hold.
  ASSERT_EQ(server_.Post("/v1/statistics", json{{"statistics", {{"HediyeJeton", 0}}}}, later).status, 200);
  EXPECT_EQ(Shown()["gifts"].size(), 1u);

  // Once the holder signs out the gift is free for another device, once.
  ASSERT_EQ(server_.Post("/v1/signout", json::object(), holder).status, 200);
  EXPECT_EQ(server_.Get("/v1/statistics", holder).status, 401);
  EXPECT_EQ(server_.Post("/v1/signout", json::object(), holder).status, 401);
  EXPECT_EQ(server_.Get("/v1/statistics", later).body["statistics"]["HediyeJeton"], 250);
  ASSERT_EQ(server_.Post("/v1/statistics", json{{"statistics", {{"HediyeJeton", 0}}}}, later).status, 200);
  EXPECT_TRUE(Shown()["gifts"].empty());

  // A session that expires with its acknowledgement lost had the gift paid: it is paid to no other
  // device after it (nor to the same device signed in again), and goes when the expired session does.
  ASSERT_EQ(Admin({"gift", kEmail, "30"}).status, 0);
  EXPECT_EQ(server_.Get("/v1/statistics", later).body["statistics"]["HediyeJeton"], 30);
  server_.Advance(int64_t{31} * 24 * 3600);
  const std::string fresh = server_.Post("/v1/signin", json{{"email", kEmail}, {"password", "123456"}}).body["token"];
  EXPECT_EQ(server_.Get("/v1/statistics", fresh).body["statistics"].value("HediyeJeton", 0), 0);
  ASSERT_EQ(server_.Store().DeleteExpiredSessions(server_.Now()), StoreStatus::Ok);
  EXPECT_TRUE(Shown()["gifts"].empty());
  // A gift added after that is the new session's.
  ASSERT_EQ(Admin({"gift", kEmail, "7"}).status, 0);
  EXPECT_EQ(server_.Get("/v1/statistics", fresh).body["statistics"]["HediyeJeton"], 7);
}

TEST_F(ServerOperator, ChangeOrderWinsOverUploadsAndIsStoredWhenAcknowledged) {
  ASSERT_EQ(Write({{"Kart", 7}, {"Jeton", 500}, {"SeciliDil", 1}, {"Soru1", 30}}), 200);
  ASSERT_EQ(Admin({"change", kEmail, "--coins", "40", "--question", "12"}).status, 0);

  json read = Read();
  EXPECT_EQ(read["Degisim"], 4300);
  EXPECT_EQ(read["Jeton"], 40);
  EXPECT_EQ(read["Soru1"], 12) << "the question applies to the player's stored language";
  EXPECT_EQ(read["Kart"], 7);

  // The device's upload from before it applied the order cannot undo it.
  ASSERT_EQ(Write({{"Kart", 8}, {"Jeton", 999}, {"Degisim", 0}}), 200);
  EXPECT_EQ(Read()["Jeton"], 40);
  EXPECT_EQ(Read()["Degisim"], 4300);

  // A second order before the acknowledgement adds to the first. The player never read it, so the
  // acknowledgement of what it did read leaves it pending until it has been read.
  ASSERT_EQ(Admin({"change", kEmail, "--ad-removal", "1"}).status, 0);
  EXPECT_EQ(Shown()["changeOrder"]["code"], 604300);
  ASSERT_EQ(Write({{"Degisim", 0}}), 200);
  EXPECT_EQ(Shown()["changeOrder"]["code"], 604300);
  EXPECT_EQ(Read()["Degisim"], 604300);

  ASSERT_EQ(Write({{"Degisim", 0}}), 200);
  read = Read();
  EXPECT_EQ(read["Degisim"], 0);
  EXPECT_EQ(read["Jeton"], 40);
  EXPECT_EQ(read["Reklamsiz"], 1);
  EXPECT_EQ(read["Kart"], 8);
  EXPECT_TRUE(Shown()["changeOrder"].is_null());
}

TEST(ServerOperatorOrders, ChangeOptionsMakeTheCodeTheClientReadsByDigit) {
  const struct {
    std::map<std::string, std::string> options;
    int32_t storedLanguage;
    int32_t code;
    StatisticValues values;
  } cases[] = {
      {{{"--language", "1"}}, 0, 1, {{"SeciliDil", 1}}},
      {{{"--cards", "9"}}, 0, 20, {{"Kart", 9}}},
      {{{"--question", "5"}}, 1, 300, {{"Soru1", 5}}},
      {{{"--question", "5"}, {"--language", "0"}}, 1, 301, {{"SeciliDil", 0}, {"Soru0", 5}}},
      {{{"--sales", "17000"}}, 0, 50000, {{"Satis", 17000}}},
      {{{"--language", "0"},
        {"--cards", "1"},
        {"--question", "2"},
        {"--coins", "3"},
        {"--sales", "4"},
        {"--ad-removal", "0"}},
       0,
       654321,
       {{"SeciliDil", 0}, {"Kart", 1}, {"Soru0", 2}, {"Jeton", 3}, {"Satis", 4}, {"Reklamsiz", 0}}},
  };
  for (const auto& c : cases) {
    ChangeOrder order;
    std::string error;
    ASSERT_TRUE(OperatorOrders::ParseChange(c.options, c.storedLanguage, order, error)) << error;
    EXPECT_EQ(order.code, c.code);
    EXPECT_EQ(order.values, c.values);
  }
}

TEST_F(ServerOperator, BadOperatorArgumentsGetOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"gift", kEmail},
      {"gift", kEmail, "0"},
      {"gift", kEmail, "-5"},
      {"gift", kEmail, "ten"},
      {"gift", kEmail, "2000000000"},
      {"gift", "nobody@example.com", "10"},
      {"change", kEmail},
      {"change", kEmail, "--coins", "-1"},
      {"change", kEmail, "--language", "2"},
      {"change", kEmail, "--ad-removal", "yes"},
      {"change", "nobody@example.com", "--coins", "1"},
      {"show", kEmail, "--coins", "1"},
      {"message", "2", "board.txt"},
      {"message", "0"},
      {"message", "0", (server_.Dir() / "missing.txt").string()},
  };
  for (const auto& words : cases) {
    const CliOutput run = Admin(words);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(words);
    EXPECT_EQ(run.ErrLines(), 1) << run.err;
  }
  // The pending total of one player stays a 32-bit statistic.
  ASSERT_EQ(Admin({"gift", kEmail, "1000000000"}).status, 0);
  EXPECT_EQ(Admin({"gift", kEmail, "1"}).status, 2);
  const json shown = Shown();
  EXPECT_EQ(shown["gifts"].size(), 1u);
  EXPECT_TRUE(shown["changeOrder"].is_null());
}

}  // namespace
}  // namespace zelvuna::server
