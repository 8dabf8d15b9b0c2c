// Device profiles: the silent sign-in of the leaderboards, by player identity and a device key.
#include <gtest/gtest.h>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

// Signs devices in with a player identity and a 64-digit hexadecimal key, and checks what the
// resulting token opens. The first call for an identity creates its profile and ties it to the
// key; later calls must bring the same key. Each test has its own server, so identities and the
// limit on new profiles start afresh. This key mixes letters and digits, so changing its case
// gives a different text.
const std::string kKey = std::string(32, 'a') + std::string(32, '7');
const std::string kOtherKey = std::string(64, 'b');

// Both values are JSON, not strings, so that tests can also send a number or null.
Reply Profile(ServerFixture& server, const json& player, const json& key) {
  return server.Post("/v1/profiles", json{{"player", player}, {"key", key}});
}

TEST(ServerProfiles, FirstCallCreatesTheProfileAndLaterOnesNeedItsKey) {
  ServerFixture server;
  const Reply first = Profile(server, "TR-4fK9-x2", kKey);
  ASSERT_EQ(first.status, 200) << first.Error();
  // value() with a default gives an empty string if the token is missing, so the check fails
  // cleanly instead of reading an absent key.
  EXPECT_EQ(first.body.value("token", "").size(), 64u);
  // The exact comparison needs the server's clock to stand still between the sign-in and Now().
  EXPECT_EQ(first.body.value("expiresAt", int64_t{0}), server.Now() + Settings{}.sessionSeconds);

  const Reply again = Profile(server, "TR-4fK9-x2", kKey);
  ASSERT_EQ(again.status, 200);
  // Signing in again issues a new token; it does not return the earlier one.
  EXPECT_NE(again.body["token"], first.body["token"]);
  // The key's case does not matter; hexadecimal digits are the same either way.
  std::string upper = kKey;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(Profile(server, "TR-4fK9-x2", upper).status, 200);

  // The identity exists, so another key is refused and neither replaces the stored key nor creates
  // a second profile.
  const Reply wrong = Profile(server, "TR-4fK9-x2", kOtherKey);
  EXPECT_EQ(wrong.status, 401);
  EXPECT_NE(wrong.Error().find("Invalid input"), std::string::npos);
  // Identities differ by case: another player.
  EXPECT_EQ(Profile(server, "tr-4fk9-x2", kOtherKey).status, 200);
}

TEST(ServerProfiles, ProfileTokenOpensTheLeaderboardsAndNothingElse) {
  ServerFixture server;
  const std::string profile = Profile(server, "Device-1", kKey).body.value("token", "");
  const std::string account = server.SignedIn("ayse@example.com", "123456");
  ASSERT_EQ(server.Post("/v1/display-name", json{{"name", "Ayse"}}, account).status, 200);

  EXPECT_EQ(server.Post("/v1/leaderboards/kart", json{{"score", 40}}, profile).status, 200);
  EXPECT_EQ(server.Post("/v1/leaderboards/kart", json{{"score", 55}}, account).status, 200);
  const Reply board = server.Get("/v1/leaderboards/kart", profile);
  ASSERT_EQ(board.status, 200);
  // The profile has no display name, so its identity stands in the row. Accounts and profiles
  // share one ranking, here 55 before 40.
  EXPECT_EQ(board.body["top"], (json::array({{{"rank", 1}, {"name", "Ayse"}, {"score", 55}, {"player", false}},
                                             {{"rank", 2}, {"name", "Device-1"}, {"score", 40}, {"player", true}}})));
  EXPECT_EQ(board.body["player"]["name"], "Device-1");

  // The token that just read the board is refused here with 401, as if there were no session.
  EXPECT_EQ(server.Get("/v1/statistics", profile).status, 401);
  EXPECT_EQ(server.Post("/v1/statistics", json{{"statistics", {{"Kart", 3}}}}, profile).status, 401);
  EXPECT_EQ(server.Post("/v1/display-name", json{{"name", "Someone"}}, profile).status, 401);
  EXPECT_EQ(server.Post("/v1/contact-email", json{{"email", "x@example.com"}}, profile).status, 401);
  // Nor does a profile's account answer to an e-mail sign-in.
  EXPECT_NE(server.Post("/v1/signin", json{{"email", "profile:Device-1"}, {"password", ""}}).status, 200);
  // Advances by exactly the session's length, so a session is already over at the moment it
  // expires.
  server.Advance(Settings{}.sessionSeconds);
  EXPECT_EQ(server.Get("/v1/leaderboards/kart", profile).status, 401) << "the session expired";
}

TEST(ServerProfiles, BadPlayersAndKeysAreInvalidInput) {
  ServerFixture server;
  // The cases cover a length of 33, characters other than letters, digits and hyphens, and a
  // number as the identity. The keys have 63 digits, 65 digits, a "g" or no value.
  const struct {
    json player;
    json key;
  } cases[] = {
      {"", kKey},
      {std::string(33, 'a'), kKey},
      {"has space", kKey},
      {"under_score", kKey},
      {"Ayşe", kKey},
      {7, kKey},
      {"Device-1", kKey.substr(1)},
      {"Device-1", kKey + "0"},
      {"Device-1", std::string(63, 'a') + "g"},
      {"Device-1", nullptr},
  };
  for (const auto& c : cases) {
    const Reply reply = Profile(server, c.player, c.key);
    EXPECT_EQ(reply.status, 400) << c.player << " " << c.key;
    EXPECT_NE(reply.Error().find("Invalid input"), std::string::npos);
  }
  // Ten requests were refused before this one, yet a profile can still be created, so refused
  // requests do not use up the ten allowed per address.
  EXPECT_EQ(Profile(server, std::string(32, 'Z'), kKey).status, 200) << "32 characters is the longest";
}

TEST(ServerProfiles, NewProfilesAreLimitedPerAddressButSigningInIsNot) {
  ServerFixture server;
  for (int i = 0; i < 10; ++i) {
    // All ten share one key, which is allowed: a key belongs to its identity and need not be
    // unique.
    ASSERT_EQ(Profile(server, "Device-" + std::to_string(i), kKey).status, 200) << i;
  }
  const Reply refused = Profile(server, "Device-10", kKey);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.Error(), "Too many requests");
  // Device-3 already exists, so this call creates nothing and passes although the limit is used
  // up.
  EXPECT_EQ(Profile(server, "Device-3", kKey).status, 200);
}

}  // namespace
}  // namespace zelvuna::server
