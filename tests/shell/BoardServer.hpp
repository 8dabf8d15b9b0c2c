#pragma once
// A small web server on 127.0.0.1 at a free port, standing in for the message board until our own
// server serves it. Each path gets an answer: a document, a status, or a slow answer.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zelvuna::test {

class BoardServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;
  };

  BoardServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && port_ > 0 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~BoardServer() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  bool Running() const { return port_ > 0 && server_.is_running(); }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The board's prefix, as the game's setting holds it (the language number follows).
  std::string Prefix() const { return Base() + "/2024/zlv_android_"; }

  void Serve(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
  }
  void ServeDocument(int language, const std::string& body) {
    Serve("/2024/zlv_android_" + std::to_string(language), Answer{200, body, 0});
  }
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_[path];
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Answer a;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_[req.path];
      auto it = answers_.find(req.path);
      a = it != answers_.end() ? it->second : Answer{404, "not here", 0};
    }
    // A slow answer gives up early when the server stops, so no test waits for it.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delaySeconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = a.status;
    res.set_content(a.body, "text/plain; charset=utf-8");
  }

  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = -1;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
};

}  // namespace zelvuna::test
