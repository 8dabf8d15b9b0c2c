// The leaderboards over HTTP: best scores kept, ties ranked by who reached them first, the top and
// the rows around the player, and the requests refused.
#include <gtest/gtest.h>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

// Signs several players in, submits scores for them and checks the order and content of the boards
// they read. The fixture gives each test a new server, so a board starts empty. Player must come
// first, since its token is needed for Submit and for reading. Ties depend on time, which the
// tests move with Advance between submissions.
class ServerLeaderboard : public testing::Test {
 protected:
  std::string Player(const std::string& name) {
    const std::string token = server_.SignedIn(name + "@example.com", "123456");
    // Board rows show this name, so it is set before any score. It is an EXPECT because ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_EQ(server_.Post("/v1/display-name", json{{"name", name}}, token).status, 200);
    return token;
  }
  int Submit(const std::string& token, const json& score, const std::string& board = "kart") {
    return server_.Post("/v1/leaderboards/" + board, json{{"score", score}}, token).status;
  }
  // Keeps the order of the rows, so comparing the result checks the ranking as well as the names.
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
  // Puts bora and cem five seconds after ayse; the second Advance puts deniz five seconds after
  // bora, which decides their tie at 40.
  server_.Advance(5);
  ASSERT_EQ(Submit(bora, 40), 200);
  ASSERT_EQ(Submit(cem, 30), 200);
  server_.Advance(5);
  ASSERT_EQ(Submit(deniz, 40), 200);  // the same score as bora, reached later
  ASSERT_EQ(Submit(emre, 10), 200);
  ASSERT_EQ(Submit(ayse, 20), 200);  // lower than ayse's best: kept as it was
  ASSERT_EQ(Submit(emre, 5, "jeton"), 200);

  // The order is ayse 50, bora 40, deniz 40, cem 30, emre 10. With around=1, cem at rank 4 gets
  // ranks 3 to 5.
  const Reply read = server_.Get("/v1/leaderboards/kart?top=2&around=1", cem);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(Names(read.body["top"]), (std::vector<std::string>{"ayse", "bora"}));
  EXPECT_EQ(read.body["top"][0]["score"], 50);
  EXPECT_EQ(Names(read.body["around"]), (std::vector<std::string>{"deniz", "cem", "emre"}));
  EXPECT_EQ(read.body["player"], (json{{"rank", 4}, {"name", "cem"}, {"score", 30}, {"player", true}}));
  // The flag marks the row of whoever asks, so only cem's row may have it.
  for (const auto& row : read.body["around"]) {
    EXPECT_EQ(row["player"], row["name"] == "cem");
  }

  // The leader's neighbours stop at the top; a player without a score on a board has no place.
  const Reply leader = server_.Get("/v1/leaderboards/kart?around=2", ayse);
  // Nobody stands above ayse, so around=2 gives three rows; the missing two are not made up from
  // below.
  EXPECT_EQ(Names(leader.body["around"]), (std::vector<std::string>{"ayse", "bora", "deniz"}));
  EXPECT_EQ(leader.body["top"].size(), 5u);
  // Ayse has a kart score but none here. She can still read the top, where emre's 5 belongs to
  // this board only.
  const Reply coins = server_.Get("/v1/leaderboards/jeton", ayse);
  EXPECT_TRUE(coins.body["player"].is_null());
  EXPECT_TRUE(coins.body["around"].empty());
  EXPECT_EQ(Names(coins.body["top"]), (std::vector<std::string>{"emre"}));
}

TEST_F(ServerLeaderboard, BadRequestsAreRefusedAndChangeNothing) {
  const std::string token = Player("ayse");
  // The 7 is the baseline. Most refused posts below carry about 99, so a score wrongly accepted
  // would replace it.
  ASSERT_EQ(Submit(token, 7), 200);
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
  // 2^63 is one more than a signed 64-bit integer can hold. Neither 99.5 nor the text "99" is
  // converted to a number. An unknown board gives 404 instead of 400.
  for (const auto& post : posts) {
    EXPECT_EQ(server_.Post(post.path, post.body, token).status, post.status) << post.body.dump();
  }
  EXPECT_EQ(server_.Post("/v1/leaderboards/kart", json{{"score", 99}}).status, 401);
  for (const char* path : {"/v1/leaderboards/kart?top=many", "/v1/leaderboards/kart?around=-1"}) {
    EXPECT_EQ(server_.Get(path, token).status, 400) << path;
  }
  EXPECT_EQ(server_.Get("/v1/leaderboards/kart").status, 401);
  // Counts that are too large are accepted, unlike the malformed and negative ones above.
  const Reply read = server_.Get("/v1/leaderboards/kart?top=100000&around=100000", token);
  ASSERT_EQ(read.status, 200);
  // Still 7, so none of the refused requests stored a score.
  EXPECT_EQ(read.body["player"]["score"], 7);
}

}  // namespace
}  // namespace zelvuna::server
