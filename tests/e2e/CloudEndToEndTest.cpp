// The game and its server together, as a player meets them: scripted sessions of the real game talk
// over HTTP to a `zelvuna-server` process on 127.0.0.1, and the operator works through the server's
// own commands.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SaveTool.hpp"
#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

// A counter as the save file keeps it.
int Encoded(int n) { return -(2 * n + 1); }

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()) << "the server did not start"; }

  // A scripted session of the game on `dir`, pointed at the server.
  std::vector<json> Play(const TempDir& dir, const std::string& script) {
    Outcome r = Session(dir.Path(), script, {"--board-prefix", server.Url() + "/board/2024/zlv_android_"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.lines;
  }

  // Rewrites the save file of `dir` through the game's own save tool.
  static void EditSave(const TempDir& dir, const std::function<void(json&)>& change) {
    DiskFileSystem files;
    std::ostringstream out, err;
    std::istringstream none;
    const std::string path = dir.File("zlvveri.json");
    ASSERT_EQ(RunSaveTool({"dump", path}, none, out, err, files), 0) << err.str();
    json record = json::parse(out.str());
    change(record);
    std::istringstream in(record.dump());
    std::ostringstream ignored;
    ASSERT_EQ(RunSaveTool({"write", path}, in, ignored, err, files), 0) << err.str();
  }

  // A Turkish player with `cards` cards on a fresh device.
  void TurkishPlayer(const TempDir& dir, int cards) {
    Play(dir, "wait 1\nclick @DilSecButon:0\nwait 1\nquit\n");
    EditSave(dir, [&](json& r) { r["kart"] = Encoded(cards); });
  }

  TempDir serverDir;
  ServerProcess server{serverDir.File("server.db")};
};

TEST_F(EndToEnd, AMessagePublishedByTheOperatorShowsInTheGame) {
  const std::string body =
      "Mesaj:VAR - Link:YOK\n==21\n==Yeni kartlar\n==Kırk yeni kart geldi!\n==\n==\n==\n==0\n==0"
      "\n==0\n==0\n==0\n==0\n==0";
  const std::string file = serverDir.File("board-tr.txt");
  std::ofstream(file) << "#BASLANGIC#" << body << "#BiTiS#";
  CommandResult published = server.Admin({"message", "0", file});
  ASSERT_EQ(published.status, 0) << published.out;

  TempDir device;
  TurkishPlayer(device, 3);
  std::vector<json> lines = Play(device, "wait 3\ndump\nquit\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Shown(lines.back(), "panelMesajVar"));

  // A document the game would refuse is refused by the operator's command too, and the old one stays.
  std::ofstream(file) << "#BASLANGIC#no fields#BiTiS#";
  EXPECT_EQ(server.Admin({"message", "0", file}).status, 2);
}

}  // namespace
}  // namespace zelvuna::test
