#include "ServerFixture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "Secrets.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvuna-server-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  path_ = made != nullptr ? made : pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ServerFixture::ServerFixture(Settings settings) {
  ServerLog::SetQuiet(true);
  EXPECT_TRUE(Secrets::Initialise());
  Start(settings);
}

ServerFixture::~ServerFixture() { Stop(); }

void ServerFixture::Start(Settings settings) {
  std::string error;
  storage_ = SqliteStorage::Open(DbPath().string(), error);
  EXPECT_NE(storage_, nullptr) << error;
  accounts_ = std::make_unique<Accounts>(*storage_, settings, [this] { return now_.load(); });
  api_ = std::make_unique<Api>(*accounts_, *storage_, settings);
  http_ = std::make_unique<httplib::Server>();
  api_->Install(*http_);
  port_ = http_->bind_to_any_port("127.0.0.1");
  EXPECT_GT(port_, 0);
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // stop() only works once the accept loop runs.
  while (!http_->is_running()) {
    std::this_thread::yield();
  }
}

void ServerFixture::Stop() {
  if (http_) {
    http_->stop();
  }
  if (thread_.joinable()) {
    thread_.join();
  }
  http_.reset();
  api_.reset();
  accounts_.reset();
  storage_.reset();
}

void ServerFixture::Reopen(Settings settings) {
  Stop();
  Start(settings);
}

namespace {

Reply ToReply(const httplib::Result& result) {
  Reply reply;
  if (!result) {
    return reply;
  }
  reply.status = result->status;
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  return reply;
}

httplib::Headers AuthHeaders(const std::string& token) {
  return token.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + token}};
}

}  // namespace

Reply ServerFixture::Post(const std::string& path, const std::string& body, const std::string& token) {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Post(path.c_str(), AuthHeaders(token), body, "application/json"));
}

Reply ServerFixture::Get(const std::string& path, const std::string& token) {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Get(path.c_str(), AuthHeaders(token)));
}

std::string ServerFixture::SignedIn(const std::string& email, const std::string& password) {
  const nlohmann::json credentials = {{"email", email}, {"password", password}};
  EXPECT_EQ(Post("/v1/register", credentials).status, 200);
  const Reply reply = Post("/v1/signin", credentials);
  EXPECT_EQ(reply.status, 200) << reply.Error();
  return reply.body.value("token", "");
}

}  // namespace zelvuna::server
