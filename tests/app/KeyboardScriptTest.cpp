// The keyboard through a scripted session: the `key` step's ring keys, a space and the digits, and
// the ringed button in `dump`.

#include <gtest/gtest.h>

#include "ScriptRun.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

using nlohmann::json;

TEST(KeyboardScript, TabArrowsSpaceAndDigitsWorkTheGameAndDumpShowsTheRing) {
  const std::string script = R"(
wait 1
dump
key Tab
dump
key Down
dump
key Space
wait 1
dump
key Tab
key Shift+Tab
dump
key Up
key Left
key Right
key 1
key 0
key Escape
dump
)";
  TempDir data;
  test::Outcome r = test::Session(data.Path(), script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json>& out = r.lines;
  ASSERT_EQ(out.size(), 6u);
  EXPECT_TRUE(out[0]["focus"].is_null()) << "no ring before a ring key";
  EXPECT_EQ(out[1]["focus"], "panelGenel/panelDilSec/goKutu/btnTurkce");
  EXPECT_EQ(out[2]["focus"], "panelGenel/panelDilSec/goKutu/btnEnglish");
  EXPECT_FALSE(test::Shown(out[3], "panelDilSec")) << "Space pressed the ringed button";
  EXPECT_EQ(out[3]["record"]["dilNo"], 1);
  EXPECT_TRUE(out[3]["focus"].is_null()) << "its button went with the picker";
  EXPECT_TRUE(out[4]["focus"].is_string()) << "a round on the menu comes back where it began";
  EXPECT_TRUE(out[5]["focus"].is_string());
  EXPECT_TRUE(test::Shown(out[5], "panelMenu")) << "Escape has nothing to close on the menu";
}

}  // namespace
}  // namespace zelvuna
