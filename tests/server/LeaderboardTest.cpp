// The leaderboards over HTTP: best scores kept, ties ranked by who reached them first, the top and
// the rows around the player, and the requests refused.
#include <gtest/gtest.h>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

// Plays several players against one fixture server and checks the boards they get back. Player
// signs someone in and names them, Submit posts a score with that token, and Names reduces rows to
// their order. The fixture's clock moves when a test advances it, which is how ties, the coin
// allowance and the hourly limit are tested without waiting. Each test gets its own fixture, so
// scores don't carry over.
class ServerLeaderboard : public testing::Test {
 protected:
  // The name serves as both mailbox and display name, so rows can be matched by it. EXPECT is used
  // because googletest's ASSERT macros can't be used in a function that returns a value.
  std::string Player(const std::string& name) {
    const std::string token = server_.SignedIn(name + "@example.com", "123456");
    EXPECT_EQ(server_.Post("/v1/display-name", json{{"name", name}}, token).status, 200);
    return token;
  }
  // Returns just the status, so a test can state a refusal as easily as a success. The score is
  // JSON so that plain and 64-bit integers go through unchanged.
  int Submit(const std::string& token, const json& score, const std::string& board = "kart") {
    return server_.Post("/v1/leaderboards/" + board, json{{"score", score}}, token).status;
  }
  static std::vector<std::string> Names(const json& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) {
      names.push_back(row["name"].get<std::string>());
    }
    return names;
  }
  ServerFixture server_;
};

TEST_F(ServerLeaderboard, BoardKeepsBestScoresAndShowsTopAndThePlayersNeighbours) {
  const std::string ayse = Player("ayse");
  const std::string bora = Player("bora");
  const std::string cem = Player("cem");
  const std::string deniz = Player("deniz");
  const std::string emre = Player("emre");
  ASSERT_EQ(Submit(ayse, 50), 200);
  // Moves the clock so that bora reaches 40 five seconds before deniz does; the tie is settled by
  // that gap.
  server_.Advance(5);
  ASSERT_EQ(Submit(bora, 40), 200);
  ASSERT_EQ(Submit(cem, 30), 200);
  server_.Advance(5);
  ASSERT_EQ(Submit(deniz, 40), 200);  // the same score as bora, reached later
  ASSERT_EQ(Submit(emre, 10), 200);
  ASSERT_EQ(Submit(ayse, 20), 200);  // lower than ayse's best: kept as it was
  ASSERT_EQ(Submit(emre, 5, "jeton"), 200);

  // The order is ayse 50, bora 40, deniz 40, cem 30, emre 10. Cem has three rows ahead and so rank
  // 4, and around=1 adds one neighbour on each side: deniz and emre.
  const Reply read = server_.Get("/v1/leaderboards/kart?top=2&around=1", cem);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(Names(read.body["top"]), (std::vector<std::string>{"ayse", "bora"}));
  EXPECT_EQ(read.body["top"][0]["score"], 50);
  EXPECT_EQ(Names(read.body["around"]), (std::vector<std::string>{"deniz", "cem", "emre"}));
  EXPECT_EQ(read.body["player"], (json{{"rank", 4}, {"name", "cem"}, {"score", 30}, {"player", true}}));
  for (const auto& row : read.body["around"]) {
    EXPECT_EQ(row["player"], row["name"] == "cem");
  }

  // The leader's neighbours stop at the top; a player without a score on a board has no place.
  const Reply leader = server_.Get("/v1/leaderboards/kart?around=2", ayse);
  EXPECT_EQ(Names(leader.body["around"]), (std::vector<std::string>{"ayse", "bora", "deniz"}));
  // No top was asked for, and the default is large enough for all five players.
  EXPECT_EQ(leader.body["top"].size(), 5u);
  const Reply coins = server_.Get("/v1/leaderboards/jeton", ayse);
  // Ayse has a score on kart but none on jeton, so each board must look up its own. The top is
  // still shown to her.
  EXPECT_TRUE(coins.body["player"].is_null());
  EXPECT_TRUE(coins.body["around"].empty());
  EXPECT_EQ(Names(coins.body["top"]), (std::vector<std::string>{"emre"}));
}

TEST_F(ServerLeaderboard, BadRequestsAreRefusedAndChangeNothing) {
  const std::string token = Player("ayse");
  ASSERT_EQ(Submit(token, 7), 200);
  // Most of these bodies carry a 99, above the stored 7, so one that was wrongly accepted would
  // show in the last check. The 2^63 row is one more than a signed 64-bit integer can hold.
  const struct {
    const char* path;
    json body;
    int status;
  } posts[] = {
      {"/v1/leaderboards/kart", json{{"score", -1}}, 400},
      {"/v1/leaderboards/kart", json{{"score", 99.5}}, 400},
      {"/v1/leaderboards/kart", json{{"score", "99"}}, 400},
      {"/v1/leaderboards/kart", json{{"score", uint64_t{1} << 63}}, 400},
      {"/v1/leaderboards/kart", json::object(), 400},
      {"/v1/leaderboards/yildiz", json{{"score", 99}}, 404},
  };
  for (const auto& post : posts) {
    EXPECT_EQ(server_.Post(post.path, post.body, token).status, post.status) << post.body.dump();
  }
  EXPECT_EQ(server_.Post("/v1/leaderboards/kart", json{{"score", 99}}).status, 401);
  for (const char* path : {"/v1/leaderboards/kart?top=many", "/v1/leaderboards/kart?around=-1"}) {
    EXPECT_EQ(server_.Get(path, token).status, 400) << path;
  }
  EXPECT_EQ(server_.Get("/v1/leaderboards/kart").status, 401);
  // Numbers that are merely too large are still answered, unlike the malformed and negative ones
  // above.
  const Reply read = server_.Get("/v1/leaderboards/kart?top=100000&around=100000", token);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(read.body["player"]["score"], 7);
}

// Scores are bounded by what the game can reach; the request that posted 2^63 - 1 got rank 1.
TEST_F(ServerLeaderboard, AScoreBeyondWhatTheGameCanReachIsRefused) {
  const std::string ayse = Player("ayse");
  // The largest signed 64-bit value parses as an integer, so it is the bound on the score that has
  // to refuse it.
  EXPECT_EQ(Submit(ayse, int64_t{9223372036854775807}, "jeton"), 400);
  EXPECT_EQ(Submit(ayse, int64_t{1} << 31, "jeton"), 400);
  EXPECT_EQ(Submit(ayse, 313), 400) << "more cards than the catalogue";
  EXPECT_EQ(Submit(ayse, 312), 200);

  // Coins rise from the last accepted score (0 when the account was made) by at most 20,000 a minute.
  EXPECT_EQ(Submit(ayse, 20001, "jeton"), 400);
  // From 0 the limit is 20,000, so 20,001 fails. A minute later it is 20,000 + 20,000 = 40,000,
  // and after three more 40,000 + 3 * 20,000 = 100,000. The refused tries in between must leave
  // the last accepted score as it was.
  EXPECT_EQ(Submit(ayse, 20000, "jeton"), 200);
  server_.Advance(60);
  EXPECT_EQ(Submit(ayse, 40001, "jeton"), 400);
  EXPECT_EQ(Submit(ayse, 40000, "jeton"), 200);
  server_.Advance(3 * 60);
  EXPECT_EQ(Submit(ayse, 100000, "jeton"), 200);
  const Reply read = server_.Get("/v1/leaderboards/jeton", ayse);
  EXPECT_EQ(read.body["player"]["score"], 100000);
  // Three accepted scores still make one row, since a player has one place on a board.
  EXPECT_EQ(read.body["top"].size(), 1u);
}

TEST_F(ServerLeaderboard, SubmissionsAreLimitedPerPlayer) {
  Settings few;
  few.scoresPerPlayer = 3;
  // The lower limit is in place before the player signs in, so all of her submissions fall under
  // it.
  server_.Reopen(few);
  const std::string ayse = Player("ayse");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Submit(ayse, i), 200);
  EXPECT_EQ(Submit(ayse, 4), 429);
  // One second more than an hour, after which the player may submit again.
  server_.Advance(3601);
  EXPECT_EQ(Submit(ayse, 4), 200);
}

// A display name holds letters, digits and a few separators, at most 24 letters; one stored before
// the rule (a right-to-left override, markup) shows as "Player".
TEST_F(ServerLeaderboard, ADisplayNameIsPlainLettersOrShowsAsPlayer) {
  const std::string token = server_.SignedIn("ayse@example.com", "123456");
  const auto name = [&](const std::string& text) {
    return server_.Post("/v1/display-name", json{{"name", text}}, token).status;
  };
  // Kept as separate strings because a hex escape takes in all the hex digits that follow: written
  // in one literal, the "b" after the joiner would become part of its last escape.
  const std::string rlo = "\xE2\x80\xAE", joiner = "\xE2\x80\x8D";
  for (const std::string& bad : std::vector<std::string>{"ADMIN <b>official</b>", "Ay" + rlo + "se", "tab\there",
                                                         std::string(25, 'a'), "   ", "a" + joiner + "b"}) {
    EXPECT_EQ(name(bad), 400) << bad;
  }
  // Together with the list above this pins the edges: 24 letters pass and 25 fail, and an empty
  // name is accepted while one made of spaces is not.
  for (const std::string& good : std::vector<std::string>{"Ayşe Çağrı", "İSMAİL_42", "Ελένη", "Жанна",
                                                          std::string(24, 'a'), "O'Neil-Smith.", ""}) {
    EXPECT_EQ(name(good), 200) << good;
  }
  ASSERT_EQ(name("Ayşe Çağrı"), 200);
  ASSERT_EQ(Submit(token, 5), 200);
  EXPECT_EQ(server_.Get("/v1/leaderboards/kart", token).body["player"]["name"], "Ayşe Çağrı");

  Account account;
  ASSERT_EQ(server_.Store().FindAccount("ayse@example.com", account), StoreStatus::Ok);
  // Writing through the store goes past the check in the HTTP route, which puts in place a name
  // such as an older row might hold. The replacement must then happen on reading.
  ASSERT_EQ(server_.Store().SetDisplayName(account.id, "ADMIN " + rlo + "<b>official</b>"), StoreStatus::Ok);
  EXPECT_EQ(server_.Get("/v1/leaderboards/kart", token).body["player"]["name"], "Player");
}

}  // namespace
}  // namespace zelvuna::server
