// The libcurl web client against a local server: answers, failures, the caps, cancelling and POSTs.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/CurlHttp.hpp"
#include "shell/BoardServer.hpp"

namespace zelvuna {
namespace {

using test::BoardServer;

// Runs the curl client over real sockets against small web servers living in the test process.
// Each fixture starts a request, then polls until the callback has stored a result or a deadline
// passes, and the test judges that result. GET tests script the answers by path in BoardServer.
// POST tests read back what PostServer recorded, so they check both what the caller was told and
// what reached the server. The settling test builds its own client, since it needs other options.
class CurlHttpTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so a port that could not be bound
  // shows up as this one failure instead of many request errors.
  void SetUp() override { ASSERT_TRUE(server.Running()); }

  // Polls as a frame loop would until the request is answered (at most `seconds` of real time).
  std::optional<HttpResult> Fetch(const std::string& url, double seconds = 10) {
    std::optional<HttpResult> got;
    http.Get(url, [&got](const HttpResult& r) { got = r; });
    // Ten seconds is far beyond the client's one second timeout, so an empty result means the
    // callback never ran, not that the server was slow.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!got && std::chrono::steady_clock::now() < until) http.Poll();
    return got;
  }

  static CurlHttpOptions Options() {
    CurlHttpOptions o;
    // Sits between the delays the tests use: the 0.2 s answer fits inside it, the 3 s one does
    // not.
    o.timeoutSeconds = 1;
    o.waitMilliseconds = 25;
    return o;
  }

  // Declared before the client, so it is built first and destroyed last: the client is gone before
  // the server stops.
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

TEST_F(CurlHttpTest, EveryFailureIsAnErrorAndOnlyAnAnswerBringsABody) {
  server.Serve("/missing", {404, "not here", 0});
  server.Serve("/broken", {500, "oops", 0});
  server.Serve("/moved", {304, "", 0});
  // One byte over the cap. The status line had already arrived, so the result still reports 200,
  // but it is not ok and the partial body is dropped.
  server.Serve("/huge", {200, std::string(Http::kMaxBodyBytes + 1, 'x'), 0});
  server.Serve("/slow", {200, "late", 3});
  // A server's error answer keeps its body (where it says why); a failure without a whole answer has none.
  struct Case {
    std::string url;
    // Zero where no HTTP status came back: the timeout, the closed port and the two schemes that
    // are not HTTP.
    int status;
    std::string body;
  } cases[] = {
      {server.Base() + "/missing", 404, "not here"},
      {server.Base() + "/broken", 500, "oops"},
      {server.Base() + "/moved", 304, ""},
      {server.Base() + "/huge", 200, ""},
      {server.Base() + "/slow", 0, ""},  // past the timeout
      {"http://127.0.0.1:1/closed", 0, ""},
      {"file:///etc/hostname", 0, ""},
      {"gopher://127.0.0.1/", 0, ""},
  };
  for (const Case& c : cases) {
    auto r = Fetch(c.url);
    // Must be fatal, because the lines below dereference the result.
    ASSERT_TRUE(r) << c.url << " was never answered";
    EXPECT_FALSE(r->ok) << c.url;
    EXPECT_EQ(r->body, c.body) << c.url;
    EXPECT_FALSE(r->error.empty()) << c.url;
    EXPECT_EQ(r->status, c.status) << c.url;
  }
}

TEST_F(CurlHttpTest, ABodyOfExactlyTheCapArrives) {
  // The other side of the limit from the "/huge" case: kMaxBodyBytes passes, one more fails.
  server.Serve("/full", {200, std::string(Http::kMaxBodyBytes, 'x'), 0});
  auto r = Fetch(server.Base() + "/full");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->body.size(), Http::kMaxBodyBytes);
}

TEST_F(CurlHttpTest, ACancelledRequestIsNeverAnswered) {
  // The delay keeps the answer from arriving during the single poll before the cancel.
  server.Serve("/doc", {200, "x", 0.2});
  bool called = false;
  HttpRequestId id = http.Get(server.Base() + "/doc", [&called](const HttpResult&) { called = true; });
  http.Poll();
  http.Cancel(id);
  // The request leaves the count at once; no further poll is needed.
  EXPECT_EQ(http.InFlight(), 0u);
  // Gives a late answer the chance to reach the callback, which would set the flag.
  for (int i = 0; i < 20; ++i) http.Poll();
  EXPECT_FALSE(called);
}

// A scripted session's client: what was sent before a poll is answered in that poll, in the order
// sent, however slow the server; what an answer sends waits for the next poll.
TEST(CurlHttpSettling, EachPollAnswersWhatWasSentBeforeItInTheOrderSent) {
  BoardServer server;
  ASSERT_TRUE(server.Running());
  server.Serve("/slow", {200, "slow", 0.3});
  server.Serve("/quick", {200, "quick", 0});
  CurlHttpOptions o;
  // Must exceed the 0.3 s answer, or the first request would end as a timeout and bring no body.
  o.timeoutSeconds = 5;
  o.settleEachPoll = true;
  CurlHttp http(o);
  std::vector<std::string> answered;
  http.Get(server.Base() + "/slow", [&](const HttpResult& r) {
    answered.push_back(r.body);
    http.Get(server.Base() + "/quick", [&](const HttpResult& again) { answered.push_back("then " + again.body); });
  });
  http.Get(server.Base() + "/quick", [&](const HttpResult& r) { answered.push_back(r.body); });
  // This one poll waits out the slow answer. The quick one is ready sooner but is held back until
  // the slow one, sent first, has been delivered.
  http.Poll();
  EXPECT_EQ(answered, (std::vector<std::string>{"slow", "quick"}));
  // The request still open is the one the slow answer's callback sent during that poll.
  EXPECT_EQ(http.InFlight(), 1u);
  http.Poll();
  EXPECT_EQ(answered, (std::vector<std::string>{"slow", "quick", "then quick"}));
  EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(CurlHttpTest, AnAnswerMayStartTheNextRequest) {
  server.Serve("/a", {200, "first", 0});
  server.Serve("/b", {200, "second", 0});
  std::optional<HttpResult> second;
  // The second request starts inside the first one's callback, so the client has to accept new
  // work while it is delivering an answer.
  http.Get(server.Base() + "/a",
           [&](const HttpResult&) { http.Get(server.Base() + "/b", [&second](const HttpResult& r) { second = r; }); });
  for (int i = 0; i < 400 && !second; ++i) http.Poll();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "second");
}

// A server on 127.0.0.1 that keeps what each POST brought and answers by path: the game server's
// statistics route takes it, its sign-in route refuses it with the server's error body.
class PostServer {
 public:
  struct Received {
    std::string method, path, authorization, contentType, body;
  };

  PostServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      // httplib runs handlers on its own threads while the test thread reads the list through
      // Requests(), so both sides take the lock.
      std::lock_guard<std::mutex> lock(mutex_);
      received_.push_back({req.method, req.path, req.get_header_value("Authorization"),
                           req.get_header_value("Content-Type"), req.body});
      if (req.path == "/v1/signin") {
        res.status = 401;
        res.set_content(R"({"error": "Invalid input"})", "application/json");
      } else {
        res.set_content("{}", "application/json");
      }
    });
    // Binding comes before the thread starts, so Base() knows the port from then on. If it fails,
    // no thread is started and Running() stays false.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most about a second (500 times 2 ms) for the listening thread to come up.
    for (int i = 0; i < 500 && port_ > 0 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~PostServer() {
    // Stopping makes the listening call return, which lets the join finish. Destroying a thread
    // that is still joinable would end the process.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  PostServer(const PostServer&) = delete;
  PostServer& operator=(const PostServer&) = delete;

  bool Running() const { return port_ > 0 && server_.is_running(); }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Received> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::vector<Received> received_;
};

class CurlPostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }

  std::optional<HttpResult> Send(const HttpRequest& request) {
    std::optional<HttpResult> got;
    http.Send(request, [&got](const HttpResult& r) { got = r; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < until) http.Poll();
    return got;
  }
  // Leaves contentType alone, so the "application/json" the first test expects is the request's
  // default.
  HttpRequest Post(const std::string& path, std::string body, std::string token) {
    HttpRequest r;
    r.url = server.Base() + path;
    r.method = HttpMethod::Post;
    r.headers = {{"Authorization", "Bearer " + token}};
    r.body = std::move(body);
    return r;
  }

  PostServer server;
  CurlHttp http;
};

TEST_F(CurlPostTest, APostCarriesItsHeadersAndBodyAndAnErrorAnswerKeepsItsBody) {
  // The non-ASCII letter takes more than one byte in UTF-8, so a length counted in characters
  // would cut the body short.
  const std::string statistics = R"({"statistics":{"kart":12,"jeton":500,"ad":"Şule"}})";
  auto r = Send(Post("/v1/statistics", statistics, "abc123"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "{}");

  auto refused = Send(Post("/v1/signin", R"({"email":"a@b.c","password":"x"})", "none"));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(refused->body, R"({"error": "Invalid input"})");

  auto got = server.Requests();
  // Guards the indexing below. The sends ran one after the other, so the entries are in sending
  // order.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].path, "/v1/statistics");
  EXPECT_EQ(got[0].authorization, "Bearer abc123");
  EXPECT_EQ(got[0].contentType, "application/json");
  EXPECT_EQ(got[0].body, statistics);
  EXPECT_EQ(got[1].path, "/v1/signin");
}

TEST_F(CurlPostTest, AHeaderThatWouldSplitTheRequestIsRefusedAndNothingIsSent) {
  HttpRequest valueBreak = Post("/v1/statistics", "{}", "abc\r\nX-Injected: 1");
  HttpRequest nameBreak = Post("/v1/statistics", "{}", "abc");
  // A bare line feed in a header's name, where the other two cases use a full CR LF in a value and
  // in the content type.
  nameBreak.headers = {{"X-A\nX-Injected", "1"}};
  HttpRequest typeBreak = Post("/v1/statistics", "{}", "abc");
  typeBreak.contentType = "application/json\r\nX-Injected: 1";
  for (const HttpRequest& request : {valueBreak, nameBreak, typeBreak}) {
    auto r = Send(request);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->status, 0);
    EXPECT_FALSE(r->error.empty());
  }
  // The error alone would not prove the refusal came before sending; the server's empty list does.
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace zelvuna
