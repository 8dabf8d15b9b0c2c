#pragma once
// The HTTP transport: one thread waits on every connection with epoll and reads heads and bodies
// under deadlines; only a complete request goes to a worker, so a slow or idle client holds a socket
// and a few bytes, never a thread. Each address may keep a bounded number of connections open (the
// trusted proxies excepted, since every player behind them shares their address).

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
  size_t workers = 32;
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
  enum class Phase { Idle, Head, Body, Handling, Writing, Closing };
  struct Connection {
    int fd = -1;
    std::string peer;
    int peerPort = 0;
    bool counted = false;  // towards the per-address cap
    Phase phase = Phase::Idle;
    std::chrono::steady_clock::time_point deadline;
    std::string in;
    std::string out;
    size_t sent = 0;
    std::unique_ptr<httplib::Request> req;
    size_t bodyBytes = 0;
    bool keepAlive = true;
    bool closeAfterWrite = false;
    bool watched = true;  // registered with epoll
  };
  struct Completion {
    uint64_t id;
    std::string bytes;
    bool keepAlive;
  };

  void Accept();
  void OnEvent(uint64_t id, uint32_t events);
  void Read(uint64_t id, Connection& c);
  void Advance(uint64_t id, Connection& c);
  bool StartRequest(Connection& c);
  void Dispatch(uint64_t id, Connection& c);
  void Handle(uint64_t id, httplib::Request& req, bool keepAlive, std::chrono::steady_clock::time_point received);
  void TakeCompletions();
  void Refuse(uint64_t id, Connection& c, int status, std::string_view reason);
  void Write(uint64_t id, Connection& c);
  void Finished(uint64_t id, Connection& c);
  void Linger(uint64_t id, Connection& c);
  void Close(uint64_t id);
  void Watch(Connection& c, uint64_t id, uint32_t events);
  void Sweep();
  void BeginDrain();
  bool Busy() const;
  void PauseAccepting();
  void ResumeAccepting();

  const Router& router_;
  HttpLimits limits_;
  std::vector<Observer> observers_;
  PeerTest exempt_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  int port_ = 0;
  bool accepting_ = false;
  std::chrono::steady_clock::time_point resumeAt_;
  uint64_t nextId_ = 16;
  std::unordered_map<uint64_t, Connection> connections_;
  std::unordered_map<std::string, size_t> perAddress_;
  std::mutex completionsMutex_;
  std::vector<Completion> completions_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};
  bool draining_ = false;
  std::chrono::steady_clock::time_point drainUntil_;
  std::atomic<size_t> open_{0};
  std::atomic<uint64_t> refused_{0};
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace zelvuna::server
