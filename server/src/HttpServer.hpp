#pragma once
// The HTTP transport: a few event loops, each waiting with epoll on its share of the connections
// (handed out in turn as they are accepted), read heads and bodies under deadlines; only a complete
// request goes to a worker, so a slow or idle client holds a socket and a few bytes, never a thread.
// Each address may keep a bounded number of connections open (the trusted proxies excepted, since
// every player behind them shares their address).

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HttpMessage.hpp"
#include "Router.hpp"
#include "WorkerPool.hpp"

namespace zelvuna::server {

struct HttpLimits {
  HeadLimits head;
  size_t maxBodyBytes = 16 * 1024;
  // A kept-alive connection may wait this long for its next request; the head must then arrive
  // within headSeconds of its first byte and the body within bodySeconds of the head.
  std::chrono::milliseconds idle{5000};
  std::chrono::milliseconds headDeadline{10000};
  std::chrono::milliseconds bodyDeadline{10000};
  std::chrono::milliseconds writeDeadline{10000};
  // How long SIGTERM waits for the requests in flight.
  std::chrono::milliseconds drainDeadline{10000};
  size_t connectionsPerAddress = 64;
  // Threads that run the handlers, which mostly wait on the database (a write waits for its batch's
  // commit), and threads that read and write the sockets; 0 sizes either to the machine.
  size_t workers = 0;
  size_t loops = 0;
  size_t maxQueued = 2048;
};

// What the observers (metrics, access log) learn of each answered request, on a worker thread.
struct Exchange {
  const httplib::Request& req;
  const httplib::Response& res;
  const std::string& route;
  double seconds;  // from the complete request to the handler's answer
};

class HttpServer {
 public:
  using Observer = std::function<void(const Exchange&)>;
  using PeerTest = std::function<bool(std::string_view address)>;

  HttpServer(const Router& router, HttpLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void Observe(Observer observer) { observers_.push_back(std::move(observer)); }
  // Peers the per-address cap does not count (the trusted proxies).
  void ExemptFromCap(PeerTest exempt) { exempt_ = std::move(exempt); }
  // Listens with the largest backlog the system allows; port 0 takes a free one (see Port).
  bool Bind(const std::string& host, int port, std::string& error);
  int Port() const { return port_; }
  // Serves until Stop; then answers the requests in flight (within the drain deadline) and returns.
  void Run();
  // From any thread.
  void Stop();
  bool Running() const { return running_.load(); }
  size_t OpenConnections() const { return open_.load(); }
  uint64_t RefusedConnections() const { return refused_.load(); }

  // Raises this process's open-file limit to its hard limit (each connection is a descriptor).
  static void RaiseFileLimit();

 private:
  class Loop;  // one thread's connections (HttpServer.cpp)

  // Counts a connection from `peer` towards its address's cap; false when the cap is reached.
  bool Admit(const std::string& peer);
  void Release(const std::string& peer);

  const Router& router_;
  HttpLimits limits_;
  std::vector<Observer> observers_;
  PeerTest exempt_;
  int listenFd_ = -1;
  int port_ = 0;
  std::vector<std::unique_ptr<Loop>> loops_;
  std::mutex perAddressMutex_;
  std::unordered_map<std::string, size_t> perAddress_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};
  std::atomic<size_t> open_{0};
  std::atomic<uint64_t> refused_{0};
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace zelvuna::server
