// A scripted session shares through the game's own chooser: nothing reaches the desktop, and `dump`
// lists the links that would have opened and the texts that would have been copied.

#include <gtest/gtest.h>

#include "ScriptRun.hpp"
#include "services/ShareLinks.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

TEST(ShareScript, DumpListsTheLinksAndTheClipboardTextsSinceTheLastDump) {
  TempDir dir;
  Outcome r = Session(dir.Path(),
                      "click panelGenel/panelDilSec/goKutu/btnEnglish\n"
                      "click @PaylasButon:0\nclick @ShareCopy\n"
                      "click @PaylasButon:0\nclick @ShareEmail\n"
                      "click @PaylasButon:2\ndump\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u);
  const nlohmann::json& opened = r.lines[0]["opened"];
  ASSERT_EQ(opened.size(), 3u) << opened;
  std::string text = opened[2]["clipboard"];
  EXPECT_TRUE(text.starts_with("Zelvuna\nWord Games\n\nAndroid:\n ")) << text;
  EXPECT_EQ(opened[0], MailLink("Zelvuna", text));
  EXPECT_EQ(opened[1], MessagingLink(text));
  EXPECT_EQ(r.lines[1]["opened"], nlohmann::json::array());
}

}  // namespace
}  // namespace zelvuna::test
