// A scripted session schedules its reminders with the recording scheduler: nothing reaches the
// desktop, and `dump` lists what was scheduled and cancelled since the previous dump.

#include <gtest/gtest.h>

#include "ScriptRun.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna::test {
namespace {

TEST(ReminderScript, DumpListsTheSeriesScheduledAndCancelledSinceTheLastDump) {
  TempDir dir;
  Outcome r = Session(dir.Path(),
                      "click panelGenel/panelDilSec/goKutu/btnEnglish\ndump\ndump\n"
                      "click @AyarlarButon\nclick @BildirimButon\ndump\n",
                      {"--now", "2027-03-05T09:30:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  const nlohmann::json& first = r.lines[0]["reminders"];
  ASSERT_EQ(first.size(), 9u) << first;
  EXPECT_EQ(first[0], (nlohmann::json{{"cancelled", "all"}}));
  EXPECT_EQ(
      first[1],
      (nlohmann::json{
          {"delay", 86400}, {"repeat", 0}, {"title", "Zelvuna (ZLV)"}, {"text", "Gear up for a brain workout!"}}));
  EXPECT_EQ(first[8]["delay"], 600 * 3600);
  EXPECT_EQ(first[8]["repeat"], 12 * 3600);
  EXPECT_EQ(r.lines[1]["reminders"], nlohmann::json::array());
  EXPECT_EQ(r.lines[2]["reminders"], (nlohmann::json::array({{{"cancelled", "all"}}})));
  EXPECT_EQ(r.lines[2]["prefs"]["bildirim"], 0);

  // The same day on the same folder, reminders off: nothing is scheduled.
  Outcome again = Session(dir.Path(), "dump\n", {"--now", "2027-03-05T18:00:00"});
  ASSERT_EQ(again.lines.size(), 1u) << again.err;
  EXPECT_EQ(again.lines[0]["reminders"], nlohmann::json::array());
}

}  // namespace
}  // namespace zelvuna::test
