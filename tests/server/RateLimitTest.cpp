// Rate limits on registration and recovery, and the client's address behind trusted proxies.
#include <gtest/gtest.h>

#include "ClientAddress.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

// Sends `body` as if through a proxy that says the request came from `forwardedFor`.
int PostFrom(ServerFixture& server, const std::string& path, const json& body, const std::string& forwardedFor) {
  // A client of its own is needed to set the forwarding header.
  httplib::Client client(server.BaseUrl());
  // An empty address sends no header at all, not an empty one.
  const httplib::Headers headers =
      forwardedFor.empty() ? httplib::Headers{} : httplib::Headers{{"X-Forwarded-For", forwardedFor}};
  const auto result = client.Post(path.c_str(), headers, body.dump(), "application/json");
  // No answer becomes 0, which matches none of the expected statuses.
  return result ? result->status : 0;
}

// The same number gives the same account, so tests can return to a player or use a new number for
// an unknown one.
json Credentials(int n) { return {{"email", "player" + std::to_string(n) + "@example.com"}, {"password", "123456"}}; }

// Loopback is trusted because the test itself connects from there; without it the forwarded
// addresses would be ignored.
Settings BehindProxy() {
  Settings settings;
  settings.trustedProxies = {"10.0.0.0/8", "127.0.0.1"};
  return settings;
}

TEST(ServerRateLimits, TenRegistrationsPerAddressAnHour) {
  ServerFixture server;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(server.Post("/v1/register", Credentials(i)).status, 200) << i;
  }
  const Reply refused = server.Post("/v1/register", Credentials(10));
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.Error(), "Too many requests");
  // The count is in the database: a restarted server keeps it.
  server.Reopen({});
  EXPECT_EQ(server.Post("/v1/register", Credentials(10)).status, 429);
  // One second more than an hour, so the ten earlier registrations no longer count.
  server.Advance(3601);
  EXPECT_EQ(server.Post("/v1/register", Credentials(10)).status, 200);
}

TEST(ServerRateLimits, RecoveryFivePerAddressAndThreePerAccountAnHour) {
  ServerFixture server(BehindProxy());
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(server.Post("/v1/register", Credentials(i)).status, 200);
  }
  // One account from changing addresses: three mails.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PostFrom(server, "/v1/recovery", {{"email", "player0@example.com"}}, "198.51.100." + std::to_string(i)),
              200);
  }
  // This address has sent nothing before, so the refusal comes from the account's limit of three.
  EXPECT_EQ(PostFrom(server, "/v1/recovery", {{"email", "player0@example.com"}}, "198.51.100.9"), 429);
  // One address: five requests, unknown e-mails included, whatever accounts they name.
  const std::string address = "203.0.113.5";
  EXPECT_EQ(PostFrom(server, "/v1/recovery", {{"email", "player1@example.com"}}, address), 200);
  // With the request above these make five from one address. The 404 answers count too.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PostFrom(server, "/v1/recovery", {{"email", "guess" + std::to_string(i) + "@example.com"}}, address),
              404);
  }
  // This is the sixth request from the address. Player1 has had only one mail, so the account's
  // limit cannot be the cause.
  EXPECT_EQ(PostFrom(server, "/v1/recovery", {{"email", "player1@example.com"}}, address), 429);
  server.Advance(3601);
  EXPECT_EQ(PostFrom(server, "/v1/recovery", {{"email", "player1@example.com"}}, address), 200);
}

// The sandbox store took 2,000 purchases a second from one device; statistics writes were unbounded.
TEST(ServerRateLimits, PurchasesPerDeviceAndAddressAndStatisticsWritesPerAccount) {
  Settings few = BehindProxy();
  few.purchasesPerDevice = 3;
  few.purchasesPerAddress = 5;
  few.statisticsWritesPerMinute = 4;
  ServerFixture server(few);
  const auto buy = [&](char device, const std::string& from) {
    return PostFrom(server, "/v1/store/purchases", json{{"device", std::string(64, device)}, {"product", "satis2"}},
                    from);
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(buy('a', "10.1.1.1"), 200) << i;
  EXPECT_EQ(buy('a', "10.1.1.2"), 429) << "the same device from another address";
  EXPECT_EQ(buy('b', "10.1.1.1"), 200);
  EXPECT_EQ(buy('c', "10.1.1.1"), 200);
  EXPECT_EQ(buy('d', "10.1.1.1"), 429) << "a sixth purchase from one address";
  EXPECT_EQ(buy('d', "10.1.1.3"), 200);
  server.Advance(3601);
  EXPECT_EQ(buy('a', "10.1.1.1"), 200);
  // No device key is kept in the clear by the count.
  EXPECT_EQ(server.StoredBytes().find(std::string(64, 'a')), std::string::npos);

  const std::string token = server.SignedIn("ayse@example.com", "123456");
  const auto write = [&](int coins) {
    return server.Post("/v1/statistics", json{{"statistics", {{"Jeton", coins}}}}, token).status;
  };
  for (int i = 0; i < 4; ++i) ASSERT_EQ(write(i), 200) << i;
  EXPECT_EQ(write(9), 429);
  EXPECT_EQ(server.Get("/v1/statistics", token).body["statistics"]["Jeton"], 3);
  server.Advance(60);
  EXPECT_EQ(write(9), 200);
}

TEST(ServerRateLimits, ReregisteringWithAnotherPasswordCountsTowardsTheLockout) {
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", Credentials(0)).status, 200);
  // The address belongs to player0, but the password is wrong, so each attempt below is a password
  // guess through registration.
  const json guess = {{"email", "player0@example.com"}, {"password", "654321"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(server.Post("/v1/register", guess).status, 409);
  }
  // The password is right, but five wrong ones have locked the account, so sign-in refuses it as
  // well.
  EXPECT_EQ(server.Post("/v1/signin", Credentials(0)).status, 429);
  EXPECT_EQ(server.Post("/v1/register", Credentials(0)).status, 429) << "no password check while locked";
}

TEST(ServerTrustedProxies, ForgedHeaderFromAnUntrustedPeerIsIgnored) {
  // The default settings are used here, and the header is then ignored.
  ServerFixture server;
  ASSERT_EQ(server.Post("/v1/register", Credentials(0)).status, 200);
  // Each failure claims another address; all count against the real peer.
  for (int i = 0; i < 10; ++i) {
    // Each attempt names a different unknown account, so no single account collects the failures;
    // only the address does.
    EXPECT_EQ(PostFrom(server, "/v1/signin", Credentials(100 + i), "192.0.2." + std::to_string(i)), 404);
  }
  // Valid credentials and a newly claimed address do not help, because the ten failures belong to
  // the connection's own address.
  EXPECT_EQ(PostFrom(server, "/v1/signin", Credentials(0), "192.0.2.77"), 429);
}

TEST(ServerTrustedProxies, TrustedProxyNamesTheClient) {
  ServerFixture server(BehindProxy());
  ASSERT_EQ(server.Post("/v1/register", Credentials(0)).status, 200);
  // The client put a forged entry first; the proxies appended the real address and each other.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(PostFrom(server, "/v1/signin", Credentials(100 + i), "192.0.2.1, 203.0.113.7, 10.1.2.3"), 404);
  }
  // The chain is shorter but leads to the same client, whose ten failures now block it.
  EXPECT_EQ(PostFrom(server, "/v1/signin", Credentials(0), "192.0.2.1, 203.0.113.7"), 429);
  // The rightmost entry is untrusted and so becomes the client. The blocked address to its left
  // has no effect.
  EXPECT_EQ(PostFrom(server, "/v1/signin", Credentials(0), "203.0.113.7, 198.51.100.4"), 200);
}

TEST(ServerTrustedProxies, ClientAddressWalksTheForwardedEntriesFromTheRight) {
  ClientAddress addresses;
  std::string error;
  // The list mixes single addresses and ranges of both IP versions; the expected clients below
  // depend on it.
  ASSERT_TRUE(addresses.Trust({"127.0.0.1", "10.0.0.0/8", "fd00::/8", "::1"}, error)) << error;
  const struct {
    const char* peer;
    const char* forwarded;
    const char* client;
  } cases[] = {
      {"198.51.100.4", "203.0.113.7", "198.51.100.4"},  // an untrusted peer's header means nothing
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.7", "203.0.113.7"},
      {"127.0.0.1", "192.0.2.1, 203.0.113.7", "203.0.113.7"},
      {"127.0.0.1", "192.0.2.1, 203.0.113.7, 10.9.8.7", "203.0.113.7"},
      {"::ffff:127.0.0.1", " 2001:DB8::1 ", "2001:db8::1"},
      {"::1", "fd12::5, 10.0.0.1", "fd12::5"},  // every hop trusted: the first of them
      {"127.0.0.1", "10.0.0.2, 10.0.0.1", "10.0.0.2"},
      {"127.0.0.1", "192.0.2.1, not-an-address, 10.0.0.1", "10.0.0.1"},
      {"127.0.0.1", "not-an-address", "127.0.0.1"},
      {"11.0.0.1", "203.0.113.7", "11.0.0.1"},  // just outside 10.0.0.0/8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addresses.Of(c.peer, c.forwarded), c.client) << c.peer << " / " << c.forwarded;
  }
  // Prefixes may not exceed 32 bits for IPv4 or 128 for IPv6. Host names and a missing or
  // non-numeric prefix are refused too.
  for (const char* bad : {"10.0.0.0/33", "fd00::/129", "example.com", "10.0.0.0/", "10.0.0.0/x"}) {
    EXPECT_FALSE(addresses.Trust({bad}, error)) << bad;
  }
}

}  // namespace
}  // namespace zelvuna::server
