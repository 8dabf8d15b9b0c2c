// The deployment of deploy/ on this machine: nginx ends TLS with a throwaway certificate (which the
// game trusts through --server-ca), serves the site and balances two server processes on one
// PostgreSQL database. The game registers, gets a gift, restores on another device and reads the
// leaderboard through it.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "SaveTool.hpp"
#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
#include "platform/desktop/CurlHttp.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

constexpr int kSkipped = 77;

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

size_t LineCount(const std::string& path) {
  std::ifstream in(path);
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// A GET with the game's own web client, trusting `ca`; the status and the body.
HttpResult Fetch(const std::string& url, const std::string& ca) {
  CurlHttpOptions options;
  options.waitMilliseconds = 25;
  options.caFile = ca;
  CurlHttp http(options);
  HttpRequest request;
  request.url = url;
  HttpResult result;
  bool done = false;
  http.Send(request, [&](const HttpResult& r) {
    result = r;
    done = true;
  });
  for (int i = 0; i < 400 && !done; ++i) http.Poll();
  return result;
}

// Gives the device of `dir` progress worth restoring: `cards` cards, `coins` coins, question 20
// after 15 minutes of play.
void GiveProgress(const TempDir& dir, int cards, int coins) {
  DiskFileSystem files;
  std::ostringstream out, err;
  std::istringstream none;
  const std::string path = dir.File("zlvveri.json");
  ASSERT_EQ(RunSaveTool({"dump", path}, none, out, err, files), 0) << err.str();
  json record = json::parse(out.str());
  record["kart"] = -(2 * cards + 1);  // counters are kept encoded
  record["jeton"] = -(2 * coins + 1);
  record["soru"][0] = record["aktifSoru"][0] = -(2 * 20 + 1);
  record["dakika"] = 15;
  std::istringstream in(record.dump());
  std::ostringstream ignored;
  ASSERT_EQ(RunSaveTool({"write", path}, in, ignored, err, files), 0) << err.str();
}

class Deployment : public ::testing::Test {
 protected:
  void SetUp() override {
    // A port the check found free may be taken by another test's connection before a process binds
    // it: then the whole deployment starts again on other ports.
    for (int attempt = 0; attempt < 3 && url.empty(); ++attempt) {
      if (started) Stop();
      const int status = Start();
      if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "nginx or PostgreSQL is missing";
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the deployment did not start";
      if (Answering()) url = "https://localhost:" + std::to_string(httpsPort);
    }
    ASSERT_FALSE(url.empty()) << "the deployment did not answer";
    ca = stack.File("ca.pem");
    db = ReadLine(stack.File("db"));
  }
  void TearDown() override {
    if (started) Stop();
  }

  int Start() {
    httpsPort = FreePort();
    serverPorts = {FreePort(), FreePort()};
    const std::string command = "sh " ZELVUNA_SOURCE_DIR "/tests/e2e/deploy-stack.sh start " + stack.Path() +
                                " " ZELVUNA_SERVER_PROGRAM " " ZELVUNA_SOURCE_DIR " " + std::to_string(httpsPort) +
                                " " + std::to_string(FreePort()) + " " + std::to_string(serverPorts[0]) + " " +
                                std::to_string(serverPorts[1]);
    started = true;
    return std::system(command.c_str());
  }
  void Stop() {
    std::system(("sh " ZELVUNA_SOURCE_DIR "/tests/e2e/deploy-stack.sh stop " + stack.Path()).c_str());
    started = false;
  }
  // Both processes first, so that nginx never takes one for down; then nginx.
  bool Answering() {
    const auto ready = [](const std::string& address, const std::string& trust) {
      for (int i = 0; i < 200; ++i) {
        if (Fetch(address, trust).status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return false;
    };
    for (const int port : serverPorts) {
      if (!ready("http://127.0.0.1:" + std::to_string(port) + "/readyz", "")) return false;
    }
    return ready("https://localhost:" + std::to_string(httpsPort) + "/readyz", stack.File("ca.pem"));
  }

  std::vector<json> Play(const TempDir& device, const std::string& script, const std::string& seed = "1") {
    Outcome r = Session(device.Path(), script,
                        {"--seed", seed, "--server", url, "--server-ca", ca, "--config-dir", device.File("config")});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.lines;
  }

  TempDir stack;
  int httpsPort = 0;
  std::array<int, 2> serverPorts{};
  bool started = false;
  std::string url, ca, db;
};

TEST_F(Deployment, TheGamePlaysThroughNginxOnTwoServersAndOneDatabase) {
  EXPECT_EQ(Fetch(url + "/healthz", ca).status, 200);
  const HttpResult site = Fetch(url + "/zelvuna.0123abcd.wasm", ca);
  EXPECT_EQ(site.status, 200);
  EXPECT_EQ(site.body, "wasm");
  EXPECT_FALSE(Fetch(url + "/healthz", "").ok) << "the throwaway certificate is trusted only through --server-ca";

  // Register on one device, with the backup entry of the settings.
  TempDir first;
  Play(first, "wait 1\nclick @DilSecButon:0\nwait 1\nquit\n");
  GiveProgress(first, 7, 640);
  const std::vector<json> registered =
      Play(first,
           "wait 1\nclick @AyarlarButon\nclick @EMailOyunKayitButon\nclick @OyunuKaydetButon\n"
           "input inEMailKaydet deniz@example.com\nclick @EMailKaydetButon\nwait 4\nnode txSifre\nnode txKaydetHata\n"
           "quit\n");
  ASSERT_EQ(registered.size(), 2u);
  EXPECT_EQ(registered[1]["text"], "") << "registration failed";
  const std::string password = registered[0]["text"].get<std::string>();
  ASSERT_FALSE(password.empty());

  // The operator's gift, written to the shared database, is paid at the next launch.
  CommandResult gift = RunServerProgram({"admin", "--db", db, "gift", "deniz@example.com", "250"});
  ASSERT_EQ(gift.status, 0) << gift.out;
  const std::vector<json> paid = Play(first, "wait 4\ndump\nquit\n");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(Coins(paid[0]), 640 + 250);

  // Restore on a second device.
  TempDir second;
  Play(second, "wait 1\nclick @DilSecButon:0\nwait 1\nquit\n");
  std::vector<json> restored = Play(second,
                                    "wait 1\nclick @AyarlarButon\nclick @EMailOyunKayitButon\nclick "
                                    "@KayitliOyunuAcButon\ninput inEMailAc deniz@example.com\ninput inSifre " +
                                        password + "\nclick @EMailKayitAcButon:1\nwait 4\nnode txAcHata\ndump\nquit\n");
  ASSERT_EQ(restored.size(), 2u);
  EXPECT_EQ(restored[0]["text"], "");
  EXPECT_EQ(restored[1]["popup"]["title"], "KAYIT YÜKLENDİ") << restored[1]["popup"];
  EXPECT_EQ(restored[1]["counters"]["kart"], 7);

  // The leaderboard: both devices sign in with their profiles and read the same board.
  const std::string board =
      "wait 1\nclick @DilSecButon:1\nwait 1\nclick @RekorGoster\nwait 4\nclick @RekorGoster\nwait 4\n"
      "node panelGenel/panelRekor/goKutu/goSatir0/txAd\nnode panelGenel/panelRekor/goKutu/goSatir1/txAd\n"
      "dump\nquit\n";
  TempDir third, fourth;
  const std::vector<json> one = Play(third, board, "3");
  const std::vector<json> two = Play(fourth, board, "4");
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0]["text"], one[2]["record"]["oyuncuID"]);
  EXPECT_EQ(two[1]["text"], two[2]["record"]["oyuncuID"]);

  // nginx balanced the requests over both processes.
  EXPECT_GT(LineCount(stack.File("logs/access-1.log")), 0u);
  EXPECT_GT(LineCount(stack.File("logs/access-2.log")), 0u);
}

}  // namespace
}  // namespace zelvuna::test
