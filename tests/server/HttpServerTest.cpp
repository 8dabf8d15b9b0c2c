// The transport under slow, idle, hostile and bursting clients.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <vector>

#include "RawClient.hpp"
#include "ServerFixture.hpp"

namespace zelvuna::server {
namespace {

using namespace std::chrono_literals;

// Checks the HTTP transport over real loopback sockets: deadlines, connection limits, the accept
// backlog, pipelining, malformed heads and stopping. PingRouter supplies small handlers, and the
// tests mostly talk through RawClient, which can send half a request or bind to a chosen loopback
// address. Several tests depend on timing, so their sleeps and the limits they set have to be
// changed together.
constexpr const char* kGet = "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n";

// The router holds the pointer it is given, so the counter must outlive the server that uses the
// router. Tests that don't need to know when /slow begins pass nothing.
Router PingRouter(std::atomic<int>* slowStarted = nullptr) {
  Router router;
  router.Get("/ping", "/ping",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
  router.Post("/echo", "/echo",
              [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
  router.Get("/slow", "/slow", [slowStarted](const httplib::Request&, httplib::Response& res) {
    if (slowStarted != nullptr) slowStarted->fetch_add(1);
    // Long enough for a test to see the counter rise and stop the server while this answer is
    // still pending.
    std::this_thread::sleep_for(400ms);
    res.set_content("done", "text/plain");
  });
  return router;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa", at 0 and at 1.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string From(int i) { return "127.0.0." + std::to_string(2 + i % 200); }

// Connections that send a header line now and then once held a worker each, so a few more of
// them than workers stopped every other request.
TEST(HttpTransport, SlowClientsHoldNoWorker) {
  ServerFixture server;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 300; ++i) {
    slow.push_back(std::make_unique<RawClient>(server.Port(), From(i)));
    ASSERT_TRUE(slow.back()->Connected());
    ASSERT_TRUE(slow.back()->Send("GET /v1/statistics HTTP/1.1\r\nHost: x\r\n"));
  }
  // One more header line and still no blank line, so all 300 heads stay unfinished while the real
  // request below is made.
  for (auto& client : slow) client->Send("X-Slow: 1\r\n");
  // Held workers would leave this read unanswered past its timeout.
  httplib::Client client(server.BaseUrl());
  client.set_read_timeout(2, 0);
  const auto reply = client.Get("/board/2024/zlv_android_0");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

TEST(HttpTransport, HeadsAndBodiesHaveDeadlinesAndIdleConnectionsEnd) {
  const Router router = PingRouter();
  HttpLimits limits;
  limits.idle = 300ms;
  limits.headDeadline = 400ms;
  limits.bodyDeadline = 400ms;
  RunningServer server(router, limits);
  ASSERT_TRUE(server.Bound());

  RawClient trickle(server.Port());
  RawClient halfBody(server.Port());
  RawClient idle(server.Port());
  ASSERT_TRUE(trickle.Send("GET /ping HTTP/1.1\r\n"));
  // Promises ten body bytes and sends three, so the head is complete and the body deadline is the
  // one that applies.
  ASSERT_TRUE(halfBody.Send("POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"));
  // The third line goes out after about 450 ms, past the 400 ms head deadline, while each gap of
  // 150 ms stays under the 300 ms idle limit. Bytes that keep arriving must therefore not extend
  // the deadline.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(150ms);
    trickle.Send("X-Line: " + std::to_string(i) + "\r\n");
  }
  EXPECT_NE(trickle.Receive(1500ms).find(" 408 "), std::string::npos);
  EXPECT_TRUE(trickle.Closed());
  EXPECT_NE(halfBody.Receive(1500ms).find(" 408 "), std::string::npos);
  EXPECT_TRUE(halfBody.Closed());
  // This client never began a request, so its connection ends without a 408.
  EXPECT_EQ(idle.Receive(1500ms), "");
  EXPECT_TRUE(idle.Closed());
  // The client can see the close before the server has updated its count, so this allows about a
  // second for it to reach zero.
  for (int i = 0; i < 100 && server.Http().OpenConnections() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.Http().OpenConnections(), 0u);
}

TEST(HttpTransport, EachAddressKeepsABoundedNumberOfConnectionsButTrustedProxiesDoNot) {
  const Router router = PingRouter();
  HttpLimits limits;
  limits.connectionsPerAddress = 4;
  RunningServer server(router, limits);
  server.Http().ExemptFromCap([](std::string_view peer) { return peer == "127.0.0.9"; });
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>(server.Port(), "127.0.0.5"));
  // Gives the server time to accept and count the four held connections; otherwise the fifth might
  // not be the one over the limit.
  std::this_thread::sleep_for(100ms);
  RawClient fifth(server.Port(), "127.0.0.5");
  fifth.Send(kGet);
  // A connection over the limit is closed without any HTTP answer, even though it sent a complete
  // request.
  EXPECT_EQ(fifth.Receive(1s), "");
  EXPECT_TRUE(fifth.Closed());
  RawClient other(server.Port(), "127.0.0.6");
  ASSERT_TRUE(other.Send(kGet));
  EXPECT_NE(other.Receive(1s, "pong").find("pong"), std::string::npos);
  std::vector<std::unique_ptr<RawClient>> proxy;
  // Ten connections from the exempt address are well over the limit of four, and each must still
  // be answered.
  for (int i = 0; i < 10; ++i) proxy.push_back(std::make_unique<RawClient>(server.Port(), "127.0.0.9"));
  for (auto& client : proxy) ASSERT_TRUE(client->Send(kGet));
  for (auto& client : proxy) EXPECT_NE(client->Receive(1s, "pong").find("pong"), std::string::npos);
  // The fifth connection is the single refusal; the exempt ones must not add to the count.
  EXPECT_EQ(server.Http().RefusedConnections(), 1u);
  // A closed connection frees its place.
  held.pop_back();
  // The server has to notice the close before the address has room for another connection.
  std::this_thread::sleep_for(200ms);
  RawClient again(server.Port(), "127.0.0.5");
  ASSERT_TRUE(again.Send(kGet));
  EXPECT_NE(again.Receive(1s, "pong").find("pong"), std::string::npos);
}

// With a listen backlog of five, a burst of connections was reset or waited for the SYN retry.
TEST(HttpTransport, ABurstOfConnectionsWaitsInTheBacklogUntilAccepted) {
  const Router router = PingRouter();
  HttpServer http(router, HttpLimits{});
  std::string error;
  // Port 0 lets the system pick a free port, which Port() reports for the connects below.
  ASSERT_TRUE(http.Bind("127.0.0.1", 0, error)) << error;
  // Nothing accepts yet: every connection must fit in the backlog.
  constexpr int kBurst = 500;
  std::vector<int> sockets;
  std::vector<pollfd> waits;
  for (int i = 0; i < kBurst; ++i) {
    // Non-blocking, so connect returns at once and all 500 handshakes can be under way together.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, From(i).c_str(), &local.sin_addr);
    // The local port stays 0, so the system picks one and only the source address is fixed.
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(http.Port()));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote));
    sockets.push_back(fd);
    waits.push_back(pollfd{fd, POLLOUT, 0});
  }
  int connected = 0;
  // Shorter than the usual one-second wait before a lost SYN is sent again, so a connection
  // dropped from a full backlog can't recover in time and pass unnoticed.
  const auto end = std::chrono::steady_clock::now() + 500ms;
  while (connected < kBurst && std::chrono::steady_clock::now() < end) {
    poll(waits.data(), waits.size(), 50);
    // Each round looks at all the sockets again, so the count restarts; adding to the last round's
    // would count the same connection twice.
    connected = 0;
    for (const pollfd& p : waits) {
      int failure = 0;
      socklen_t size = sizeof(failure);
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &failure, &size);
      // A failed connect can also make a socket writable, so POLLOUT counts only when SO_ERROR is
      // zero.
      connected += (p.revents & POLLOUT) && failure == 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(connected, kBurst);
  std::thread loop([&http] { http.Run(); });
  for (int fd : sockets) send(fd, kGet, std::strlen(kGet), MSG_NOSIGNAL);
  int answered = 0;
  for (int fd : sockets) {
    // Clears the non-blocking flag, so that recv waits for the answer, up to the two-second
    // timeout set below, instead of returning at once.
    fcntl(fd, F_SETFL, 0);
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    char buffer[256];
    answered += recv(fd, buffer, sizeof(buffer), 0) > 0 ? 1 : 0;
    close(fd);
  }
  EXPECT_EQ(answered, kBurst);
  // Run has to be told to end before the join, which would otherwise wait on the loop thread.
  http.Stop();
  loop.join();
}

TEST(HttpTransport, PipelinedKeptAliveAndContinuedRequestsAreAnsweredInOrder) {
  const Router router = PingRouter();
  RunningServer server(router);
  RawClient client(server.Port());
  // All three requests leave in one send, so the later ones may already be waiting while the first
  // is handled.
  ASSERT_TRUE(client.Send(std::string(kGet) + "POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello" + kGet));
  std::string all;
  for (int i = 0; i < 30 && Count(all, "HTTP/1.1 200") < 3; ++i) all += client.Receive(100ms);
  const size_t first = all.find("pong");
  const size_t echo = all.find("hello");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(echo, std::string::npos);
  EXPECT_LT(first, echo);
  // The search starts at the echo, so it can't find the first pong again and proves that the third
  // answer came last.
  EXPECT_NE(all.find("pong", echo), std::string::npos);
  EXPECT_FALSE(client.Closed());

  RawClient expecting(server.Port());
  ASSERT_TRUE(expecting.Send("POST /echo HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n"));
  // The body is held back until the interim answer arrives, as a client that sends Expect does.
  EXPECT_NE(expecting.Receive(1s, "\r\n\r\n").find("HTTP/1.1 100 Continue"), std::string::npos);
  ASSERT_TRUE(expecting.Send("abc"));
  EXPECT_NE(expecting.Receive(1s, "abc").find("200 OK"), std::string::npos);
}

// More pipelined requests than the read buffer holds: the rest waits in the socket and is read as
// the answers go out, on one loop or on several.
TEST(HttpTransport, PipelinedRequestsBeyondTheReadBufferAreAllAnswered) {
  const Router router = PingRouter();
  for (const size_t loops : {1, 3}) {
    HttpLimits limits;
    limits.loops = loops;
    RunningServer server(router, limits);
    RawClient client(server.Port());
    std::string burst;
    constexpr int kRequests = 4000;  // about 120 KB
    // kGet is 31 bytes long, so the burst is 4000 * 31 = 124,000 bytes.
    for (int i = 0; i < kRequests; ++i) burst += kGet;
    ASSERT_TRUE(client.Send(burst));
    std::string all;
    for (int i = 0; i < 100 && Count(all, "pong") < kRequests; ++i) all += client.Receive(100ms);
    EXPECT_EQ(Count(all, "pong"), static_cast<size_t>(kRequests)) << "with " << loops << " loops";
    EXPECT_FALSE(client.Closed());
  }
}

TEST(HttpTransport, MalformedHeadsAreRefusedWithTheirStatus) {
  const Router router = PingRouter();
  HttpLimits limits;
  // One less than the Content-Length of 65 below. That row sends no body at all, so the 413 has to
  // come from the header alone.
  limits.maxBodyBytes = 64;
  RunningServer server(router, limits);
  const struct {
    std::string request;
    const char* status;
  } cases[] = {
      {"NOT A REQUEST LINE AT ALL\r\n\r\n", " 400 "},
      {"GET /ping HTTP/2.0\r\n\r\n", " 505 "},
      {"GET http://elsewhere/ping HTTP/1.1\r\n\r\n", " 400 "},
      {"GET /ping HTTP/1.1\r\nNo colon here\r\n\r\n", " 400 "},
      {"GET /ping HTTP/1.1\r\n folded: header\r\n\r\n", " 400 "},
      {"POST /echo HTTP/1.1\r\nContent-Length: 65\r\n\r\n", " 413 "},
      {"POST /echo HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", " 400 "},
      {"POST /echo HTTP/1.1\r\nContent-Length: -3\r\n\r\n", " 400 "},
      {"POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", " 501 "},
      {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", " 414 "},
      {"GET /ping HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", " 431 "},
      {"GET /nothing HTTP/1.1\r\n\r\n", " 404 "},
  };
  for (const auto& c : cases) {
    // A fresh connection for each row, so what one refusal does to its connection can't affect the
    // next.
    RawClient client(server.Port());
    ASSERT_TRUE(client.Send(c.request));
    const std::string answer = client.Receive(1s, "\r\n\r\n");
    // "HTTP/1.1" fills positions 0 to 7, so the status with its leading space must start at 8. A
    // match further on, in a header or body, would not count.
    EXPECT_EQ(answer.find(c.status), 8u) << c.request.substr(0, 60) << " -> " << answer.substr(0, 40);
  }
}

// SIGTERM lets the answers in flight go out before the server stops.
TEST(HttpTransport, StoppingFinishesTheRequestsInFlight) {
  std::atomic<int> started{0};
  const Router router = PingRouter(&started);
  // Held by pointer so that the test can destroy the server midway and then check that its port is
  // closed.
  auto server = std::make_unique<RunningServer>(router);
  RawClient slow(server->Port());
  RawClient idle(server->Port());
  ASSERT_TRUE(slow.Send("GET /slow HTTP/1.1\r\n\r\n"));
  while (started.load() == 0) std::this_thread::sleep_for(5ms);
  // The handler has begun by now and sleeps for 400 ms, so the stop arrives while the request is
  // in flight.
  server->Http().Stop();
  const std::string answer = slow.Receive(2s);
  EXPECT_NE(answer.find("200 OK"), std::string::npos);
  EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  EXPECT_NE(answer.find("done"), std::string::npos);
  EXPECT_EQ(idle.Receive(1s), "");
  EXPECT_TRUE(idle.Closed());
  const int port = server->Port();
  server.reset();
  // The port was read before the server was destroyed; with nothing listening there, the connect
  // must fail.
  RawClient late(port);
  EXPECT_FALSE(late.Connected());
}

}  // namespace
}  // namespace zelvuna::server
