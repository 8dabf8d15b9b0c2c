// The backend operations over HTTP, as the game's client calls them.
#include <gtest/gtest.h>

#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using nlohmann::json;

// The one pair that a test can post twice unchanged, where a repeat has to carry the same
// password.
const json kAyse = {{"email", "ayse@example.com"}, {"password", "K7QM4RTX9P"}};

TEST(ServerApi, RegisterSignInAndKeepStatistics) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "K7QM4RTX9P");
  ASSERT_EQ(token.size(), 64u);

  EXPECT_EQ(server.Post("/v1/display-name", json{{"name", "12345678901"}}, token).status, 200);
  EXPECT_EQ(server.Post("/v1/contact-email", json{{"email", "ayse@example.com"}}, token).status, 200);
  // Every value lies within the limits of its name, so the record must come back exactly as it was
  // sent.
  const json upload = {{"statistics", {{"Kart", 12}, {"Jeton", 840}, {"Soru0", 31}, {"Sandik0", 40}, {"Dakika", 95}}}};
  ASSERT_EQ(server.Post("/v1/statistics", upload, token).status, 200);

  // A second device signs in with the same credentials and reads the record back.
  const Reply other = server.Post("/v1/signin", json{{"email", "AYSE@example.com"}, {"password", "K7QM4RTX9P"}});
  ASSERT_EQ(other.status, 200);
  // Reading with the second sign-in's token shows that the record belongs to the account and not
  // to the session that wrote it.
  const Reply read = server.Get("/v1/statistics", other.body["token"]);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(read.body["statistics"], upload["statistics"]);
}

TEST(ServerApi, ErrorsCarryTheWordingTheClientLooksFor) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", kAyse).status, 200);
  // A registration retried after a lost answer succeeds again; another password is refused.
  EXPECT_EQ(server.Post("/v1/register", kAyse).status, 200);
  // Only the password differs from the accepted registration, so the refusal cannot come from the
  // form of the request.
  const Reply taken = server.Post("/v1/register", json{{"email", "ayse@example.com"}, {"password", "123456"}});
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.Error(), "Email address not available");

  const Reply unknown = server.Post("/v1/signin", json{{"email", "nobody@example.com"}, {"password", "123456"}});
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.Error(), "User not found");
  const Reply wrong = server.Post("/v1/signin", json{{"email", "ayse@example.com"}, {"password", "654321"}});
  EXPECT_EQ(wrong.status, 401);
  // Here only part of the text is compared, while the two messages above must match in full.
  EXPECT_NE(wrong.Error().find("Invalid input"), std::string::npos);
}

TEST(ServerApi, BadRequestsAreRefusedWithInvalidInput) {
  ServerFixture server;
  // Fifty brackets opened and closed again: valid JSON, but nested deeply where an address should
  // be.
  const std::string deep = std::string(50, '[') + std::string(50, ']');
  // The bodies are raw text because some are not JSON objects at all. They go from broken
  // structure over missing or mistyped fields and malformed addresses to bad passwords. "12345" is
  // one character shorter than the passwords accepted elsewhere, while the one with the control
  // character has seven, so its length is not the reason.
  const struct {
    const char* path;
    std::string body;
  } cases[] = {
      {"/v1/register", "not json"},
      {"/v1/register", "[1, 2]"},
      {"/v1/register", "{\"email\": [" + deep + "], \"password\": \"123456\"}"},
      {"/v1/register", R"({"email": "ayse@example.com"})"},
      {"/v1/register", R"({"email": 5, "password": "123456"})"},
      {"/v1/register", R"({"email": "no-at-sign", "password": "123456"})"},
      {"/v1/register", R"({"email": "a@b@c", "password": "123456"})"},
      {"/v1/register", R"({"email": "a@b", "password": "123456"})"},
      {"/v1/register", R"({"email": "a@b.", "password": "123456"})"},
      {"/v1/register", R"({"email": "a@.b", "password": "123456"})"},
      {"/v1/register", R"({"email": "a@b..c", "password": "123456"})"},
      {"/v1/register", R"({"email": "ay se@example.com", "password": "123456"})"},
      {"/v1/register", R"({"email": "ayse@example.com", "password": "12345"})"},
      {"/v1/register", "{\"email\": \"ayse@example.com\", \"password\": \"12\\u00013456\"}"},
      {"/v1/signin", R"({"email": "", "password": "123456"})"},
      {"/v1/signin", R"({"password": "123456"})"},
  };
  for (const auto& c : cases) {
    const Reply reply = server.Post(c.path, c.body);
    EXPECT_EQ(reply.status, 400) << c.path << " " << c.body;
    EXPECT_NE(reply.Error().find("Invalid input"), std::string::npos) << c.body;
  }
  // A body over the size limit never reaches a handler.
  const std::string huge = R"({"email": ")" + std::string(64 * 1024, 'a') + R"(", "password": "123456"})";
  // The letters alone fill 64 KiB and the JSON around them takes the body over it. The answer is
  // 413, not the 400 that a handler gives for a bad address.
  EXPECT_EQ(server.Post("/v1/register", huge).status, 413);
}

TEST(ServerApi, PlayerOperationsNeedALiveSession) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "123456");
  // Three ways to have no session: no token, one of the right length that was never issued, and
  // one of the wrong length. The later 200 with the real token shows that the request itself is
  // sound.
  EXPECT_EQ(server.Get("/v1/statistics").status, 401);
  EXPECT_EQ(server.Get("/v1/statistics", std::string(64, '0')).status, 401);
  EXPECT_EQ(server.Post("/v1/display-name", json{{"name", "x"}}, "bogus").status, 401);
  EXPECT_EQ(server.Get("/v1/statistics", token).status, 200);
  // Moves the server's clock 31 days on, past the life of the session, so the token that just
  // worked is refused.
  server.Advance(int64_t{31} * 24 * 3600);
  EXPECT_EQ(server.Get("/v1/statistics", token).status, 401);
}

TEST(ServerApi, StatisticsAreBoundedPerName) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "123456");
  // Both helpers are bound to the first account's token; the second account further down has to
  // post on its own.
  const auto write = [&](const json& values) {
    return server.Post("/v1/statistics", json{{"statistics", values}}, token);
  };
  const auto read = [&] { return server.Get("/v1/statistics", token).body["statistics"]; };

  // Values outside a name's range do not fail the upload. They are stored at the nearest limit,
  // for example Sandik0 150 as 100, Jeton -50 as 0 and Reklamsiz 7 as 1.
  ASSERT_EQ(write({{"Jeton", -50},
                   {"Kart", -1},
                   {"Sandik0", 150},
                   {"Sandik1", -3},
                   {"FotoPerde", 9101},
                   {"Reklamsiz", 7},
                   {"SeciliDil", 7},
                   {"Dakika", 500}})
                .status,
            200);
  // The whole object is compared, so a name that was never uploaded must not appear either.
  EXPECT_EQ(read(), (json{{"Jeton", 0},
                          {"Kart", 0},
                          {"Sandik0", 100},
                          {"Sandik1", 0},
                          {"FotoPerde", 9100},
                          {"Reklamsiz", 1},
                          {"SeciliDil", 1},
                          {"Dakika", 500}}));

  // The first minutes are at most a year's; later minutes rise at most by the time since the last
  // accepted write.
  const std::string other = server.SignedIn("bora@example.com", "123456");
  ASSERT_EQ(server.Post("/v1/statistics", json{{"statistics", {{"Dakika", 2000000000}}}}, other).status, 200);
  // 365 * 24 * 60 = 525600 minutes.
  EXPECT_EQ(server.Get("/v1/statistics", other).body["statistics"]["Dakika"], 525600);
  server.Advance(5 * 60);
  ASSERT_EQ(write({{"Dakika", 100000}}).status, 200);
  // Five minutes have passed since 500 was accepted, so 100000 is cut to 500 + 5.
  EXPECT_EQ(read()["Dakika"], 505);
  server.Advance(30);
  ASSERT_EQ(write({{"Dakika", 510}}).status, 200);
  // Thirty seconds still allow a rise of one whole minute: 505 becomes 506, not the 510 that was
  // sent.
  EXPECT_EQ(read()["Dakika"], 506);

  // These are refused and not brought into range: an unknown name, an upload without values, a
  // fraction, and 2^40, which does not fit in 32 bits.
  EXPECT_EQ(write({{"Kartlar", 3}}).status, 400);
  EXPECT_EQ(write(json::object()).status, 400);
  EXPECT_EQ(write({{"Kart", 1.5}}).status, 400);
  EXPECT_EQ(write({{"Kart", int64_t{1} << 40}}).status, 400);
}

TEST(ServerApi, OperatorValuesAreOnlyAcknowledgedByThePlayer) {
  ServerFixture server;
  const std::string token = server.SignedIn("ayse@example.com", "123456");
  int64_t accountId = 0;
  Account account;
  // The store is asked for the account's id because the merge below works by id, while the HTTP
  // calls know only the token.
  ASSERT_EQ(server.Store().FindAccount("ayse@example.com", account), StoreStatus::Ok);
  accountId = account.id;
  // The operator's gift and change order, as the admin commands will store them.
  ASSERT_EQ(server.Store().MergeStatistics(accountId, server.Now(),
                                           [](const StatisticMap&) {
                                             return StatisticValues{{"HediyeJeton", 250}, {"Degisim", 4000}};
                                           }),
            StoreStatus::Ok);
  const auto write = [&](const json& values) {
    return server.Post("/v1/statistics", json{{"statistics", values}}, token);
  };
  const auto read = [&] { return server.Get("/v1/statistics", token).body["statistics"]; };

  // A full upload carries HediyeJeton 0 but never clears the gift, nor refuses the upload.
  ASSERT_EQ(write({{"Kart", 3}, {"HediyeJeton", 0}, {"Degisim", 99}}).status, 200);
  EXPECT_EQ(read()["HediyeJeton"], 250);
  EXPECT_EQ(read()["Degisim"], 4000);
  EXPECT_EQ(read()["Kart"], 3);

  // Raising the gift is an error, unlike the 0 above, and the stored 250 stays as it was.
  const Reply raise = write({{"HediyeJeton", 1000}});
  EXPECT_EQ(raise.status, 400);
  EXPECT_EQ(read()["HediyeJeton"], 250);

  // Sent on its own, the same 0 is the acknowledgement and clears the value. The two names are
  // acknowledged in separate uploads.
  ASSERT_EQ(write({{"HediyeJeton", 0}}).status, 200);
  ASSERT_EQ(write({{"Degisim", 0}}).status, 200);
  EXPECT_EQ(read()["HediyeJeton"], 0);
  EXPECT_EQ(read()["Degisim"], 0);
}

}  // namespace
}  // namespace zelvuna::server
