#pragma once
// The transport's tests speak HTTP by hand: sockets from chosen loopback addresses that send what a
// slow, idle or hostile client would, and a server on a router of the test's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "HttpServer.hpp"
#include "Router.hpp"

namespace zelvuna::server {

// A connection to 127.0.0.1:port from `from` (any address of 127.0.0.0/8).
class RawClient {
 public:
  RawClient(int port, const std::string& from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    connected_ = bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
                 connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) == 0;
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives within `wait`, up to the server's close (Closed() tells) or `until` in the text.
  std::string Receive(std::chrono::milliseconds wait, const std::string& until = "") {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end && (until.empty() || got.find(until) == std::string::npos)) {
      pollfd p{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) break;
      char chunk[4096];
      const ssize_t n = recv(fd_, chunk, sizeof(chunk), 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      got.append(chunk, static_cast<size_t>(n));
    }
    return got;
  }
  bool Closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

// An HttpServer on 127.0.0.1 at a free port, run on a thread of its own until the end of the test.
class RunningServer {
 public:
  RunningServer(const Router& router, HttpLimits limits = {}) : http_(router, limits) {
    std::string error;
    bound_ = http_.Bind("127.0.0.1", 0, error);
    thread_ = std::thread([this] { http_.Run(); });
  }
  ~RunningServer() {
    http_.Stop();
    thread_.join();
  }
  bool Bound() const { return bound_; }
  int Port() const { return http_.Port(); }
  HttpServer& Http() { return http_; }

 private:
  HttpServer http_;
  bool bound_ = false;
  std::thread thread_;
};

}  // namespace zelvuna::server
