// `zelvuna play --server URL`: the game's server for a run, and the message board it serves.

#include <gtest/gtest.h>

#include <sstream>

#include "PlayCommand.hpp"
#include "shell/BoardServer.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

struct Played {
  int status;
  std::string out, err;
};

// Runs the command within the test's own process. The script reaches it as standard input, which
// it reads when given "--script -".
Played Play(const std::vector<std::string>& args, const std::string& script = "") {
  std::istringstream in(script);
  std::ostringstream out, err;
  int status = RunPlay(args, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(ServerOption, TheServerServesTheBoardUnlessABoardPrefixIsGiven) {
  BoardServer server, other;
  ASSERT_TRUE(server.Running() && other.Running());
  struct Case {
    std::vector<std::string> extra;
    bool fromServer;
  };
  // The board of either language, whichever the device's language asks for first.
  auto hits = [](BoardServer& s, const std::string& prefix) { return s.Hits(prefix + "0") + s.Hits(prefix + "1"); };
  // The first address ends in a slash, and the board must still be asked for under /board/ without
  // a doubled one. In the second row both options are given and the prefix wins, so the first
  // server must not be asked at all.
  for (const Case& c : {Case{{"--server", server.Base() + "/"}, true},
                        Case{{"--server", server.Base(), "--board-prefix", other.Prefix()}, false}}) {
    TempDir dir;
    // Both servers outlive the rows, so the counts are taken afresh here and only their growth is
    // judged.
    int before = hits(server, "/board/2024/zlv_android_"), otherBefore = hits(other, "/2024/zlv_android_");
    std::vector<std::string> args = {"--headless", "--data-dir", dir.Path(), "--seed", "1", "--script", "-"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Played r = Play(args, "wait 1\nclick btnEnglish\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(hits(server, "/board/2024/zlv_android_") > before, c.fromServer);
    EXPECT_EQ(hits(other, "/2024/zlv_android_") > otherBefore, !c.fromServer);
  }
}

TEST(ServerOption, AServerMustBeAWebAddressWithAHost) {
  // The rows are a wrong scheme, no scheme, no host, a space in the path and an empty value. Each
  // must end with status 2 and an error that names the option.
  for (const char* bad : {"ftp://a.example", "127.0.0.1:8480", "http://", "https://a.example/ x", ""}) {
    Played r = Play({"--headless", "--server", bad, "--seconds", "0"});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--server"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace zelvuna::test
