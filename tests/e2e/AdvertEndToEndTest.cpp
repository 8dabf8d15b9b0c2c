// House adverts with the real server: what it ships is what the game shows, and an advert the
// operator removes is gone from the next launch.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "ScriptRun.hpp"
#include "ServerProcess.hpp"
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

}  // namespace
}  // namespace zelvuna::test
