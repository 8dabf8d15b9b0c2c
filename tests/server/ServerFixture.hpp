#pragma once
// A server started in-process on 127.0.0.1 on a free port, over a fresh database file, with a clock
// the test moves by hand.

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "Accounts.hpp"
#include "Api.hpp"
#include "storage/SqliteStorage.hpp"

namespace zelvuna::server {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Reply {
  int status = 0;
  nlohmann::json body;
  std::string Error() const { return body.is_object() ? body.value("error", "") : ""; }
};

class ServerFixture {
 public:
  explicit ServerFixture(Settings settings = {});
  ~ServerFixture();

  Reply Post(const std::string& path, const std::string& body, const std::string& token = "");
  Reply Post(const std::string& path, const nlohmann::json& body, const std::string& token = "") {
    return Post(path, body.dump(), token);
  }
  Reply Get(const std::string& path, const std::string& token = "");
  // Registers and signs in; the session token.
  std::string SignedIn(const std::string& email, const std::string& password);

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Advance(int64_t seconds) { now_ += seconds; }
  int64_t Now() const { return now_; }
  SqliteStorage& Store() { return *storage_; }
  std::filesystem::path DbPath() const { return dir_.Path() / "server.db"; }
  // Starts anew on the same file, as a restarted server would.
  void Reopen(Settings settings);

 private:
  void Start(Settings settings);
  void Stop();

  TempDir dir_;
  std::atomic<int64_t> now_{1'700'000'000};
  std::unique_ptr<SqliteStorage> storage_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<Api> api_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace zelvuna::server
