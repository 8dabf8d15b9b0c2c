// The leaderboards with the real server: two devices sign in with their profiles, send their scores
// and read the same board, each with its own row highlighted.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

constexpr const char* kRows = "panelGenel/panelRekor/goKutu/goSatir";

// Picks English, presses the leaderboard button twice (sign in, then open) and reads the first rows.
std::string BoardScript() {
  // Generous waits: each virtual frame waits at most 25 ms for the network, and a loaded machine is slow.
  std::string s = "wait 1\nclick @DilSecButon:1\nwait 1\nclick @RekorGoster\nwait 4\nclick @RekorGoster\nwait 4\n";
  for (int i = 0; i < 3; ++i) {
    std::string row = kRows + std::to_string(i);
    s += "node " + row + "\nnode " + row + "/txAd\n";
  }
  return s + "dump\nclick @CloseLeaderboard\ndump\nquit\n";
}

TEST(LeaderboardEndToEnd, TwoDevicesSeeBothPlayersOnTheCardsBoard) {
  TempDir serverDir;
  ServerProcess server(serverDir.File("server.db"));
  ASSERT_TRUE(server.Running()) << "the server did not start";

  struct Device {
    TempDir dir;
    std::string seed;
    std::vector<json> lines;
  };
  Device first{{}, "1", {}}, second{{}, "2", {}};
  for (Device* d : {&first, &second}) {
    Outcome r = Session(d->dir.Path(), BoardScript(), {"--seed", d->seed, "--server", server.Url()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 8u) << r.out;
    d->lines = r.lines;
  }
  auto player = [](const Device& d) { return d.lines[6]["record"]["oyuncuID"].get<std::string>(); };
  ASSERT_NE(player(first), player(second));

  // The second device's board: both players (the first reached 0 cards first), its own row marked.
  const std::vector<json>& l = second.lines;
  EXPECT_TRUE(l[0]["active"]);
  EXPECT_EQ(l[1]["text"], player(first));
  EXPECT_TRUE(l[2]["active"]);
  EXPECT_EQ(l[3]["text"], player(second));
  EXPECT_FALSE(l[4]["active"]);
  EXPECT_NE(l[0]["color"], l[2]["color"]) << "the player's own row is highlighted";
  EXPECT_TRUE(Shown(l[6], "panelRekor"));
  EXPECT_FALSE(Shown(l[7], "panelRekor"));
  // The first device saw itself alone, in its own colour.
  EXPECT_EQ(first.lines[1]["text"], player(first));
  EXPECT_EQ(first.lines[0]["color"], l[2]["color"]);
}

}  // namespace
}  // namespace zelvuna::test
