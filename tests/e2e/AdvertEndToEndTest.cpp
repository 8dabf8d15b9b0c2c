// House adverts with the real server: what it ships is what the game shows, and an advert the
// operator removes is gone from the next launch.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "HeadlessGame.hpp"
#include "SaveTool.hpp"
#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

using nlohmann::json;

// The adverts shown in a Turkish session that opens the puzzle screen (where the banner is).
json Shown(const ServerProcess& server, const TempDir& device) {
  Outcome r = Session(device.Path(), "wait 1\nclick @DilSecButon:0\nwait 2\nclick @PlayButon\nwait 4\ndump\nquit\n",
                      {"--server", server.Url()});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.lines.empty() ? json::array() : r.lines.back()["adverts"];
}

TEST(AdvertEndToEnd, TheServersBannerShowsAndOneTheOperatorRemovesIsGone) {
  TempDir serverDir;
  ServerProcess server(serverDir.File("server.db"));
  ASSERT_TRUE(server.Running()) << "the server did not start";

  TempDir device;
  const json shown = Shown(server, device);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0]["kind"], "banner");
  EXPECT_EQ(shown[0]["ended"], "shown");

  // Every banner removed: the next launch has none to show.
  CommandResult listed = server.Admin({"ad", "list"});
  ASSERT_EQ(listed.status, 0) << listed.out;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    const json advert = json::parse(line, nullptr, false);
    if (!advert.is_object() || advert["kind"] != "banner") continue;
    ASSERT_EQ(server.Admin({"ad", "remove", std::to_string(advert["id"].get<int64_t>())}).status, 0);
  }
  TempDir another;
  for (const json& advert : Shown(server, another)) EXPECT_NE(advert["kind"], "banner") << advert;
}

// The answer of Turkish question `n`, as the content holds it.
std::string Answer(int n) {
  std::ifstream in(SourceAssetRoot() + "/content/tr/sorular.json");
  const json liste = json::parse(in, nullptr, false)["liste"];
  return liste.at(static_cast<size_t>(2 * n)).get<std::string>();
}

// A Turkish player on `device` at question `question`, with 20 coins, through the save tool.
void PlayerAt(const ServerProcess& server, const TempDir& device, int question) {
  ASSERT_EQ(Session(device.Path(), "wait 1\nclick @DilSecButon:0\nwait 1\nquit\n", {"--server", server.Url()}).status,
            0);
  DiskFileSystem files;
  const std::string save = device.File("zlvveri.json");
  std::istringstream none;
  std::ostringstream dumped, err;
  ASSERT_EQ(RunSaveTool({"dump", save}, none, dumped, err, files), 0) << err.str();
  json record = json::parse(dumped.str());
  auto encoded = [](int n) { return -(2 * n + 1); };
  record["soru"][0] = record["aktifSoru"][0] = encoded(question);
  std::istringstream in(record.dump());
  std::ostringstream out;
  ASSERT_EQ(RunSaveTool({"write", save}, in, out, err, files), 0) << err.str();
}

// Past question 55 the support request comes between two of the server's interstitials: a tap
// beside its buttons does nothing, either button answers it for good, and the wheel answers again.
TEST(AdvertEndToEnd, PastQuestion55TheSupportRequestIsAnsweredAndThePlayerPlaysOn) {
  TempDir serverDir;
  ServerProcess server(serverDir.File("server.db"));
  ASSERT_TRUE(server.Running()) << "the server did not start";
  struct Way {
    const char* answer;  // the step that answers the request
    int stored;
    bool opensStore;
  };
  for (const Way& way : {Way{"click @DestekYorumButon:1", 1, false}, Way{"key Escape", 1, false},
                         Way{"click @DestekYorumButon:0", 2, true}}) {
    SCOPED_TRACE(way.answer);
    TempDir device;
    PlayerAt(server, device, 56);
    // Past 150 s (a claimed reward holds interstitials back for 120 s) an answer brings the first
    // interstitial; its thanks are claimed; the next answer, its interval running, brings the request.
    std::string script = "wait 1\nclick @PlayButon\nwait 150\nspell " + Answer(56) +
                         "\nwait 9\nclick @CloseAdvert\nwait 0.5\nclick panelGenel/panelPopup/goIcerik/btnPopup\n"
                         "wait 3\nspell " +
                         Answer(57) + "\nwait 5\ndump\nclick panelGenel/panelDestekYorum\nwait 0.5\ndump\n" +
                         way.answer + "\nwait 3\nspell " + Answer(58) + "\nwait 7\ndump\nquit\n";
    Outcome r = Session(device.Path(), script, {"--server", server.Url()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_TRUE(test::Shown(r.lines[0], "panelDestekYorum"));
    EXPECT_TRUE(test::Shown(r.lines[1], "panelDestekYorum")) << "a tap beside the buttons does nothing";
    const json& after = r.lines[2];
    EXPECT_FALSE(test::Shown(after, "panelDestekYorum"));
    EXPECT_EQ(after["prefs"]["destekiste"], way.stored);
    EXPECT_EQ(after["opened"].size(), way.opensStore ? 1u : 0u) << after["opened"];
    EXPECT_EQ(after["counters"]["soru"], 59) << "the wheel answered after the request";
  }
}

}  // namespace
}  // namespace zelvuna::test
