// Password recovery: the mail with its single-use link, the reset page it opens, the relay and the
// outbox, and what the log never holds.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <regex>
#include <sstream>

#include "CliRunner.hpp"
#include "Recovery.hpp"
#include "ResetPage.hpp"
#include "Secrets.hpp"
#include "ServerFixture.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {
namespace {

using json = nlohmann::json;

constexpr const char* kEmail = "ayse@example.com";
constexpr const char* kOldPassword = "K7QM4RTX9P";

// An SMTP relay on 127.0.0.1 that takes one mail and keeps what it was sent.
class FakeRelay {
 public:
  FakeRelay() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(listener_, 1), 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeRelay() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  std::string Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  std::string Data() {
    std::lock_guard lock(mutex_);
    return data_;
  }

 private:
  static void Say(int peer, const char* text) { send(peer, text, std::strlen(text), MSG_NOSIGNAL); }

  void Serve() {
    const int peer = accept(listener_, nullptr, nullptr);
    if (peer < 0) {
      return;
    }
    Say(peer, "220 relay ready\r\n");
    std::string pending;
    bool inData = false;
    bool done = false;
    char chunk[4096];
    while (!done) {
      const ssize_t n = recv(peer, chunk, sizeof chunk, 0);
      if (n <= 0) {
        break;
      }
      pending.append(chunk, static_cast<size_t>(n));
      for (size_t end = pending.find("\r\n"); end != std::string::npos && !done; end = pending.find("\r\n")) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        std::lock_guard lock(mutex_);
        if (inData) {
          inData = line != ".";
          data_ += inData ? line + "\n" : "";
          if (!inData) Say(peer, "250 queued\r\n");
          continue;
        }
        commands_ += line + "\n";
        if (line.rfind("EHLO", 0) == 0) {
          Say(peer, "250-relay\r\n250 8BITMIME\r\n");
        } else if (line == "DATA") {
          inData = true;
          Say(peer, "354 go ahead\r\n");
        } else if (line == "QUIT") {
          Say(peer, "221 bye\r\n");
          done = true;
        } else {
          Say(peer, "250 ok\r\n");
        }
      }
    }
    close(peer);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string commands_;
  std::string data_;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

// Keeps the log's lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    ServerLog::SetSink([this](std::string_view, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(text);
    });
  }
  ~LogCapture() { ServerLog::SetSink({}); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

std::string TokenIn(const std::string& text) {
  std::smatch match;
  return std::regex_search(text, match, std::regex("/reset\\?token=([0-9a-f]{32})")) ? match[1].str() : "";
}

class ServerRecovery : public testing::Test {
 protected:
  explicit ServerRecovery(Settings settings = {}) : server_(settings) {}
  void SetUp() override {
    ASSERT_EQ(server_.Post("/v1/register", json{{"email", kEmail}, {"password", kOldPassword}}).status, 200);
  }

  Reply Ask(const std::string& email = kEmail) {
    return server_.Post("/v1/recovery", json{{"email", email}, {"title", "1A2B3"}});
  }
  CliOutput Outbox() { return RunServerCli({"admin", "--db", server_.Db(), "outbox"}); }
  std::vector<json> OutboxMails() {
    const CliOutput run = Outbox();
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<json> mails;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      mails.push_back(json::parse(line, nullptr, false));
    }
    return mails;
  }
  // The token of the newest link in the outbox.
  std::string NewestToken() {
    const auto mails = OutboxMails();
    return mails.empty() ? "" : TokenIn(mails.back().value("body", ""));
  }
  httplib::Result Page(const std::string& token) {
    httplib::Client client(server_.BaseUrl());
    return client.Get(("/reset?token=" + token).c_str());
  }
  httplib::Result Reset(const std::string& token, const std::string& password, const std::string& again) {
    httplib::Client client(server_.BaseUrl());
    const httplib::Params form = {{"token", token}, {"password", password}, {"password2", again}};
    return client.Post("/reset", form);
  }
  int SignInStatus(const std::string& password) {
    return server_.Post("/v1/signin", json{{"email", kEmail}, {"password", password}}).status;
  }

  ServerFixture server_;
};

TEST_F(ServerRecovery, LinkInTheOutboxSetsANewPasswordOnceAndEndsTheSessions) {
  const std::string session =
      server_.Post("/v1/signin", json{{"email", kEmail}, {"password", kOldPassword}}).body.value("token", "");
  ASSERT_EQ(Ask("Ayse@Example.com").status, 200);

  const auto mails = OutboxMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["to"], kEmail);
  EXPECT_EQ(mails[0]["createdAt"], server_.Now());
  EXPECT_NE(mails[0]["subject"].get<std::string>().find("password reset"), std::string::npos);
  const std::string token = TokenIn(mails[0]["body"]);
  ASSERT_EQ(token.size(), 32u) << mails[0]["body"];

  const auto page = Page(token);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("name=\"password2\""), std::string::npos);
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(page->get_header_value("Content-Security-Policy").rfind("default-src 'none'", 0), 0u);
  EXPECT_EQ(page->body.find("http"), std::string::npos) << "the page loads nothing from outside";

  // A refused form keeps the link working.
  EXPECT_EQ(Reset(token, "NEW-PASS-1", "NEW-PASS-2")->status, 400);
  // At least the 10 characters of a password the game makes (six digits sign in, but are not chosen here).
  for (const char* tooShort : {"12345", "654321", "ÇAĞRI-ŞİŞ"}) {
    EXPECT_EQ(Reset(token, tooShort, tooShort)->status, 400) << tooShort;
  }
  const auto done = Reset(token, "NEW-PASS-1", "NEW-PASS-1");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 200) << done->body;

  EXPECT_EQ(SignInStatus("NEW-PASS-1"), 200);
  EXPECT_EQ(SignInStatus(kOldPassword), 401);
  EXPECT_TRUE(OutboxMails().empty()) << "a used link's mail is not kept";
  EXPECT_EQ(server_.Get("/v1/statistics", session).status, 401) << "the old session ended";
  // Single use: the link, the form and a second reset all refuse it now.
  EXPECT_EQ(Page(token)->status, 400);
  EXPECT_EQ(Reset(token, "THIRD-PASS", "THIRD-PASS")->status, 400);
  EXPECT_EQ(SignInStatus("THIRD-PASS"), 401);
}

TEST_F(ServerRecovery, LinkEndsAfterAnHourAndWhenANewerOneIsSent) {
  ASSERT_EQ(Ask().status, 200);
  const std::string first = NewestToken();
  server_.Advance(30 * 60);
  ASSERT_EQ(Ask().status, 200);
  const std::string second = NewestToken();
  ASSERT_NE(first, second);
  EXPECT_EQ(Page(first)->status, 400) << "a newer link ends the older one";
  EXPECT_EQ(Page(second)->status, 200);
  EXPECT_EQ(OutboxMails().size(), 1u) << "the ended link's mail went with it";

  server_.Advance(3600);
  EXPECT_EQ(Page(second)->status, 400);
  EXPECT_EQ(Reset(second, "NEW-PASS-1", "NEW-PASS-1")->status, 400);
  EXPECT_EQ(SignInStatus(kOldPassword), 200);
  // An expired link's mail goes when the next mail comes (or the server starts).
  ASSERT_EQ(server_.Post("/v1/register", json{{"email", "bora@example.com"}, {"password", "123456"}}).status, 200);
  ASSERT_EQ(Ask("bora@example.com").status, 200);
  const auto mails = OutboxMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["to"], "bora@example.com");
  ASSERT_EQ(Ask().status, 200);
  server_.Advance(3601);
  ASSERT_EQ(server_.Store().DeleteExpiredGrants(server_.Now()), StoreStatus::Ok);  // as a starting server does
  EXPECT_TRUE(OutboxMails().empty());
}

TEST_F(ServerRecovery, RequestsAndLinksThatAreNoGoodAreRefused) {
  const Reply unknown = Ask("nobody@example.com");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.Error(), "User not found");
  for (const json& body : {json{{"email", "not-an-address"}}, json{{"title", "1A2B3"}}, json{{"email", 7}}}) {
    const Reply bad = server_.Post("/v1/recovery", body);
    EXPECT_EQ(bad.status, 400) << body;
    EXPECT_NE(bad.Error().find("Invalid input"), std::string::npos);
  }
  EXPECT_TRUE(OutboxMails().empty());

  // Whatever a link carries is escaped or refused, never written into the page as it came.
  for (const std::string& token :
       std::vector<std::string>{"", "zz", "%3Cscript%3E", std::string(32, 'a'), std::string(33, 'a')}) {
    const auto page = Page(token);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 400) << token;
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
  }
  EXPECT_EQ(ResetPage::Escaped(R"(<a href="x">'&')"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;");
}

TEST(ServerRecoveryMail, LinkStartsWithThePublicUrlAndTheMailSpeaksBothLanguages) {
  Settings settings;
  settings.publicUrl = "https://games.example.com/zelvuna/";
  ServerFixture server(settings);
  ASSERT_EQ(server.Post("/v1/register", json{{"email", kEmail}, {"password", kOldPassword}}).status, 200);
  ASSERT_EQ(server.Post("/v1/recovery", json{{"email", kEmail}}).status, 200);
  const CliOutput outbox = RunServerCli({"admin", "--db", server.Db(), "outbox"});
  const json mail = json::parse(outbox.out, nullptr, false);
  const std::string body = mail.value("body", "");
  EXPECT_NE(body.find("https://games.example.com/zelvuna/reset?token=" + TokenIn(body)), std::string::npos) << body;
  EXPECT_NE(body.find("şifre"), std::string::npos);
  EXPECT_NE(body.find("password"), std::string::npos);
}

TEST(ServerRecoveryMail, RelayTakesTheMailAndAFailingRelayLeavesItInTheOutbox) {
  FakeRelay relay;
  Settings settings;
  settings.smtpRelay = relay.Url();
  settings.smtpFrom = "noreply@zelvuna.example";
  ServerFixture server(settings);
  ASSERT_EQ(server.Post("/v1/register", json{{"email", kEmail}, {"password", kOldPassword}}).status, 200);
  ASSERT_EQ(server.Post("/v1/recovery", json{{"email", kEmail}}).status, 200);
  EXPECT_NE(relay.Commands().find("MAIL FROM:<noreply@zelvuna.example>"), std::string::npos) << relay.Commands();
  EXPECT_NE(relay.Commands().find("RCPT TO:<ayse@example.com>"), std::string::npos);
  const std::string data = relay.Data();
  EXPECT_NE(data.find("Subject: =?UTF-8?B?"), std::string::npos) << data;
  EXPECT_NE(data.find("Content-Type: text/plain; charset=UTF-8"), std::string::npos);
  EXPECT_EQ(TokenIn(data).size(), 32u);
  EXPECT_TRUE(RunServerCli({"admin", "--db", server.Db(), "outbox"}).out.empty()) << "a relayed mail is not kept";

  // A relay that cannot be reached: the mail waits in the outbox, and the log never shows the
  // relay's address with its password.
  LogCapture log;
  Settings broken = settings;
  broken.smtpRelay = "smtp://mailer:relay-secret@127.0.0.1:" + std::to_string(ClosedPort());
  server.Reopen(broken);
  EXPECT_EQ(server.Post("/v1/recovery", json{{"email", kEmail}}).status, 200);
  const std::vector<std::string> lines = log.Lines();
  const CliOutput outbox = RunServerCli({"admin", "--db", server.Db(), "outbox"});
  EXPECT_EQ(std::count(outbox.out.begin(), outbox.out.end(), '\n'), 1) << outbox.out;
  EXPECT_EQ(TokenIn(outbox.out).size(), 32u);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("the relay refused a mail") != std::string::npos;
  }));
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("relay-secret"), std::string::npos) << line;
  }
}

TEST_F(ServerRecovery, LogNamesTheAccountButNeverATokenAPasswordOrAHash) {
  LogCapture log;
  const std::string session =
      server_.Post("/v1/signin", json{{"email", kEmail}, {"password", kOldPassword}}).body.value("token", "");
  ASSERT_EQ(Ask().status, 200);
  const std::string token = NewestToken();
  ASSERT_EQ(Reset(token, "NEW-PASS-1", "NEW-PASS-1")->status, 200);
  EXPECT_EQ(SignInStatus("wrong-password"), 401);
  const std::vector<std::string> lines = log.Lines();

  Account account;
  ASSERT_EQ(server_.Store().FindAccount(kEmail, account), StoreStatus::Ok);
  const std::vector<std::string> secrets = {kOldPassword,
                                            "NEW-PASS-1",
                                            "wrong-password",
                                            session,
                                            token,
                                            Secrets::TokenHash(token),
                                            Secrets::TokenHash(session),
                                            account.passwordHash};
  bool queued = false;
  for (const std::string& line : lines) {
    queued = queued || line == "recovery: mail queued in the outbox for account " + std::to_string(account.id);
    for (const std::string& secret : secrets) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(queued);
}

}  // namespace
}  // namespace zelvuna::server
