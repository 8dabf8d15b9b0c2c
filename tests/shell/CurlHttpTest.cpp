// The libcurl web client against a local server: answers, failures, the caps and cancelling.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/desktop/CurlHttp.hpp"
#include "shell/BoardServer.hpp"

namespace zelvuna {
namespace {

using test::BoardServer;

class CurlHttpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }

  // Polls as a frame loop would until the request is answered (at most `seconds` of real time).
  std::optional<HttpResult> Fetch(const std::string& url, double seconds = 10) {
    std::optional<HttpResult> got;
    http.Get(url, [&got](const HttpResult& r) { got = r; });
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!got && std::chrono::steady_clock::now() < until) http.Poll();
    return got;
  }

  static CurlHttpOptions Options() {
    CurlHttpOptions o;
    o.timeoutSeconds = 1;
    o.waitMilliseconds = 25;
    return o;
  }

  BoardServer server;
  CurlHttp http{Options()};
};

TEST_F(CurlHttpTest, ATwoHundredAnswerBringsItsBody) {
  server.Serve("/doc", {200, "#BASLANGIC#merhaba#BiTiS#", 0});
  auto r = Fetch(server.Base() + "/doc");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "#BASLANGIC#merhaba#BiTiS#");
  EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(CurlHttpTest, EveryFailureIsAnErrorWithoutABody) {
  server.Serve("/missing", {404, "not here", 0});
  server.Serve("/broken", {500, "oops", 0});
  server.Serve("/moved", {304, "", 0});
  server.Serve("/huge", {200, std::string(Http::kMaxBodyBytes + 1, 'x'), 0});
  server.Serve("/slow", {200, "late", 3});
  struct Case {
    std::string url;
    int status;
  } cases[] = {
      {server.Base() + "/missing", 404}, {server.Base() + "/broken", 500}, {server.Base() + "/moved", 304},
      {server.Base() + "/huge", 200},    {server.Base() + "/slow", 0},  // past the timeout
      {"http://127.0.0.1:1/closed", 0},  {"file:///etc/hostname", 0},      {"gopher://127.0.0.1/", 0},
  };
  for (const Case& c : cases) {
    auto r = Fetch(c.url);
    ASSERT_TRUE(r) << c.url << " was never answered";
    EXPECT_FALSE(r->ok) << c.url;
    EXPECT_TRUE(r->body.empty()) << c.url;
    EXPECT_FALSE(r->error.empty()) << c.url;
    EXPECT_EQ(r->status, c.status) << c.url;
  }
}

TEST_F(CurlHttpTest, ABodyOfExactlyTheCapArrives) {
  server.Serve("/full", {200, std::string(Http::kMaxBodyBytes, 'x'), 0});
  auto r = Fetch(server.Base() + "/full");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->body.size(), Http::kMaxBodyBytes);
}

TEST_F(CurlHttpTest, ACancelledRequestIsNeverAnswered) {
  server.Serve("/doc", {200, "x", 0.2});
  bool called = false;
  HttpRequestId id = http.Get(server.Base() + "/doc", [&called](const HttpResult&) { called = true; });
  http.Poll();
  http.Cancel(id);
  EXPECT_EQ(http.InFlight(), 0u);
  for (int i = 0; i < 20; ++i) http.Poll();
  EXPECT_FALSE(called);
}

TEST_F(CurlHttpTest, AnAnswerMayStartTheNextRequest) {
  server.Serve("/a", {200, "first", 0});
  server.Serve("/b", {200, "second", 0});
  std::optional<HttpResult> second;
  http.Get(server.Base() + "/a",
           [&](const HttpResult&) { http.Get(server.Base() + "/b", [&second](const HttpResult& r) { second = r; }); });
  for (int i = 0; i < 400 && !second; ++i) http.Poll();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "second");
}

}  // namespace
}  // namespace zelvuna
