// The desktop's reminders: the schedule file in the data folder, the systemd user timer that runs
// `zelvuna remind`, and that command posting what is due. No test reaches the real desktop: the
// timer's programs are recorded and the notifications go to a list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RemindCommand.hpp"
#include "platform/desktop/DesktopReminders.hpp"
#include "platform/desktop/ReminderSchedule.hpp"
#include "platform/desktop/SystemdTimer.hpp"
#include "platform/headless/MemoryFileSystem.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "services/BildirimKod.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

namespace fs = std::filesystem;
constexpr int64_t kStart = 1'800'000'000;
constexpr int64_t kDay = 24 * 3600;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A user's unit folder and runtime folder; `systemctl` only records what it was asked, and enabling
// links the timer as systemd does.
struct FakeUser {
  TempDir dir;
  std::vector<std::vector<std::string>> runs;
  SystemdTimer::Places places{dir.File("units"), dir.File("run")};

  FakeUser(bool session = true) {
    if (!session) return;
    fs::create_directories(places.runtimeDir + "/systemd");
    std::ofstream(places.runtimeDir + "/systemd/private") << "";
  }
  SystemdTimer::Runner Runner() {
    return [this](const std::vector<std::string>& argv) {
      runs.push_back(argv);
      if (argv.size() == 5 && argv[2] == "enable") {
        fs::create_directories(places.unitDir + "/timers.target.wants");
        std::ofstream(places.unitDir + "/timers.target.wants/" + SystemdTimer::kTimer) << "";
      }
      return 0;
    };
  }
  std::vector<std::string> TakeRuns() {
    std::vector<std::string> out;
    for (const auto& r : runs) {
      std::string line;
      for (size_t i = 2; i < r.size(); ++i) line += (i > 2 ? " " : "") + r[i];
      out.push_back(line);
    }
    runs.clear();
    return out;
  }
};

struct Desktop {
  FakeUser user;
  Log log;
  MemoryFileSystem files;
  int64_t now = kStart;
  SystemdTimer timer{
      user.places, {"/opt/zelvuna/bin/zelvuna", "remind", "--data-dir", "/home/p/data"}, user.Runner(), log};
  DesktopReminders reminders{files, "/home/p/data", timer, log, [this] { return now; }};

  explicit Desktop(bool session = true) : user(session) {}
  void Rebuild() {
    ASSERT_TRUE(reminders.Initialize());
    reminders.CancelAll();
    for (const auto& e : BildirimKod::kSeri) ASSERT_TRUE(reminders.Schedule(BildirimKod::Hatirlatma(1, e)));
  }
};

TEST(DesktopReminders, TheSeriesIsKeptInTheDataFolderAndTheTimerInstalledOnce) {
  Desktop d;
  d.Rebuild();
  d.reminders.Flush();
  EXPECT_EQ(d.user.TakeRuns(), (std::vector<std::string>{"daemon-reload", "enable --now zelvuna-remind.timer"}));
  EXPECT_EQ(Read(d.user.places.unitDir + "/zelvuna-remind.service"), d.timer.ServiceText());
  EXPECT_NE(d.timer.ServiceText().find("ExecStart=\"/opt/zelvuna/bin/zelvuna\" \"remind\" \"--data-dir\" "
                                       "\"/home/p/data\"\n"),
            std::string::npos);

  // What the file holds: due times from now, and the last one repeating.
  ReminderSchedule file(d.files, "/home/p/data/reminders.json", d.log);
  file.Load();
  ASSERT_EQ(file.Entries().size(), 8u);
  EXPECT_EQ(file.Entries()[0].due, kStart + kDay);
  EXPECT_EQ(file.Entries()[7].due, kStart + 25 * kDay);
  EXPECT_EQ(file.Entries()[7].repeat, 12 * 3600);
  EXPECT_EQ(file.Entries()[7].title, "Zelvuna (ZLV)");
  EXPECT_EQ(file.Entries()[7].data, "Opened Notification");

  // The next day's rebuild replaces the schedule; the timer in place is left alone.
  d.now += kDay;
  d.Rebuild();
  d.reminders.Flush();
  EXPECT_TRUE(d.user.TakeRuns().empty());
  file.Load();
  EXPECT_EQ(file.Entries().size(), 8u);
  EXPECT_EQ(file.Entries()[0].due, kStart + 2 * kDay);

  // Switched off: no reminder is left and the timer goes.
  d.reminders.CancelAll();
  d.reminders.Flush();
  EXPECT_EQ(d.user.TakeRuns(), (std::vector<std::string>{"disable --now zelvuna-remind.timer", "daemon-reload"}));
  EXPECT_FALSE(fs::exists(d.user.places.unitDir + "/zelvuna-remind.timer"));
  EXPECT_FALSE(fs::exists(d.user.places.unitDir + "/zelvuna-remind.service"));
  file.Load();
  EXPECT_TRUE(file.Entries().empty());
}

TEST(DesktopReminders, WithoutASystemdUserSessionItSaysRemindersAreUnavailable) {
  Desktop d(false);
  EXPECT_FALSE(d.reminders.Initialize());
  EXPECT_TRUE(d.log.Has("reminders: no systemd user session; reminders are unavailable"));
  d.reminders.Schedule(BildirimKod::Hatirlatma(0, BildirimKod::kSeri[0]));
  d.reminders.Flush();
  EXPECT_TRUE(d.user.TakeRuns().empty()) << "nothing is run";
  EXPECT_TRUE(d.log.Has("reminders: no systemd user session; reminders are unavailable"));
}

TEST(DesktopReminders, AUnitLineQuotesEveryWordAndRefusesLineBreaks) {
  struct Case {
    std::vector<std::string> command;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {{"/a b/zelvuna", "remind"}, "\"/a b/zelvuna\" \"remind\""},
           {{"/x/100%$HOME\"q\\"}, "\"/x/100%%$$HOME\\\"q\\\\\""},
           {{"/x", "--data-dir", "/d\n[Service]"}, ""},
           {{"", "remind"}, ""},
       })
    EXPECT_EQ(SystemdTimer::ExecLine(c.command), c.line) << c.command[0];
}

TEST(ReminderSchedule, APlayerWhoDoesNotReturnIsRemindedOnTheSeriesDaysThenTwiceADay) {
  MemoryFileSystem files;
  Log log;
  ReminderSchedule s(files, "/d/reminders.json", log);
  for (const auto& e : BildirimKod::kSeri)
    s.Entries().push_back({kStart + e.saniye, e.tekrarSaniye, "t", "x", "Opened Notification"});
  std::vector<double> days;
  for (int64_t t = kStart; t <= kStart + 27 * kDay; t += 15 * 60)
    for (const PendingReminder& r : s.TakeDue(t)) days.push_back(static_cast<double>(r.due - kStart) / kDay);
  // The due times as the schedule held them when they were posted.
  EXPECT_EQ(days, (std::vector<double>{1, 2, 4, 7, 10, 15, 20, 25, 25.5, 26, 26.5, 27}));
  ASSERT_EQ(s.Entries().size(), 1u);

  // A long sleep posts a repeating reminder once, then on its rhythm again.
  EXPECT_EQ(s.TakeDue(kStart + 400 * kDay + 100).size(), 1u);
  EXPECT_EQ(s.Entries()[0].due, kStart + 400 * kDay + 12 * 3600);
}

TEST(ReminderSchedule, AnythingAStoredFileHoldsIsCheckedAndNothingCrashes) {
  struct Case {
    std::string text;
    size_t kept;
  };
  const std::string good = R"({"due": 5, "repeat": 0, "title": "t", "text": "x", "data": "d"})";
  for (const Case& c : std::vector<Case>{
           {"", 0},
           {"not json", 0},
           {R"({"reminders": 7})", 0},
           {R"({"reminders": [)" + good + "]}", 1},
           {R"({"reminders": [)" + good + R"(, {"due": -1, "repeat": 0, "title": "t", "text": "x", "data": "d"}]})", 1},
           {R"({"reminders": [{"due": 5, "repeat": 1, "title": "t", "text": "x", "data": "d"}]})", 0},
           {R"({"reminders": [{"due": 5.5, "repeat": 0, "title": "t", "text": "x", "data": "d"}]})", 0},
           {R"({"reminders": [{"due": 5, "repeat": 0, "title": 3, "text": "x", "data": "d"}]})", 0},
           {R"({"reminders": [{"due": 9223372036854775807, "repeat": 86400, "title": "t", "text": "x", "data": ""}]})",
            1},
           {R"({"reminders": [)" + std::string(200 * (good.size() + 1), ' ') + "]}", 0},
       }) {
    size_t dropped = 0;
    EXPECT_EQ(ReminderSchedule::Parse(c.text, dropped).size(), c.kept) << c.text.substr(0, 120);
  }
  // More entries than a schedule ever holds are cut to the limit.
  std::string many = R"({"reminders": [)";
  for (int i = 0; i < 100; ++i) many += (i ? "," : "") + good;
  size_t dropped = 0;
  EXPECT_EQ(ReminderSchedule::Parse(many + "]}", dropped).size(), ReminderSchedule::kMaxEntries);
  EXPECT_EQ(dropped, 100 - ReminderSchedule::kMaxEntries);

  // A repeating entry at the end of time is posted and dropped, not wrapped around.
  MemoryFileSystem files;
  Log log;
  ReminderSchedule s(files, "/d/r.json", log);
  s.Entries().push_back({INT64_MAX - 10, 86400, "t", "x", ""});
  EXPECT_EQ(s.TakeDue(INT64_MAX).size(), 1u);
  EXPECT_TRUE(s.Entries().empty());
}

TEST(RemindCommand, PostsWhatIsDueAndKeepsWhatDidNotReachTheDesktop) {
  TempDir dir;
  DiskFileSystem files;
  Log log;
  ReminderSchedule s(files, dir.File("reminders.json"), log);
  s.Entries() = {{100, 0, "soon", "a", ""},
                 {100, 0, "refused", "b", ""},
                 {100, 3600, "daily", "c", ""},
                 {900, 0, "later", "d", ""}};
  ASSERT_TRUE(s.Save());

  std::vector<std::string> posted;
  auto post = [&posted](const PendingReminder& r, std::string& why) {
    if (r.title == "refused") {
      why = "no notification service";
      return false;
    }
    posted.push_back(r.title);
    return true;
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunRemind({"--data-dir", dir.Path()}, out, err, 200, post), 1);
  EXPECT_EQ(posted, (std::vector<std::string>{"soon", "daily"}));
  EXPECT_NE(err.str().find("\"refused\" not posted: no notification service"), std::string::npos) << err.str();
  s.Load();
  ASSERT_EQ(s.Entries().size(), 3u);
  EXPECT_EQ(s.Entries()[0].title, "daily");
  EXPECT_EQ(s.Entries()[0].due, 3700);
  EXPECT_EQ(s.Entries()[2].title, "refused") << "tried again at the next run";

  // The next run, with the desktop answering, posts the one left; then nothing is due.
  posted.clear();
  auto accept = [&posted](const PendingReminder& r, std::string&) {
    posted.push_back(r.title);
    return true;
  };
  EXPECT_EQ(RunRemind({"--data-dir", dir.Path()}, out, err, 150, accept), 0);
  EXPECT_EQ(RunRemind({"--data-dir", dir.Path()}, out, err, 160, accept), 0);
  EXPECT_EQ(posted, std::vector<std::string>{"refused"});
  // No schedule at all is no error; a stray argument is.
  EXPECT_EQ(RunRemind({"--data-dir", dir.File("none")}, out, err, 150, post), 0);
  EXPECT_EQ(RunRemind({"--bogus"}, out, err, 150, post), 2);
}

// The game keeps the schedule while it runs and `zelvuna remind` changes it under it: each writes the
// schedule as the other left it, so a posted reminder never comes back and a new one is never lost.
TEST(RemindCommand, TheGameAndTheCommandEachChangeTheScheduleAsTheOtherLeftIt) {
  FakeUser user;
  Log log;
  DiskFileSystem files;
  int64_t now = kStart;
  SystemdTimer timer{user.places, {"zelvuna", "remind"}, user.Runner(), log};
  DesktopReminders game{files, user.dir.Path(), timer, log, [&now] { return now; }};
  ASSERT_TRUE(game.Initialize());
  ASSERT_TRUE(game.Schedule({"now", "a", 0, 0, ""}));
  ASSERT_TRUE(game.Schedule({"tomorrow", "b", kDay, 0, ""}));

  std::vector<std::string> posted;
  auto post = [&posted](const PendingReminder& r, std::string&) {
    posted.push_back(r.title);
    return true;
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunRemind({"--data-dir", user.dir.Path()}, out, err, kStart + 60, post), 0);
  EXPECT_EQ(posted, std::vector<std::string>{"now"});

  // The game, still running, schedules one more: the posted reminder stays gone.
  ASSERT_TRUE(game.Schedule({"later", "c", 2 * kDay, 0, ""}));
  ReminderSchedule file(files, user.dir.File(ReminderSchedule::kFileName), log);
  file.Load();
  std::vector<std::string> pending;
  for (const auto& r : file.Entries()) pending.push_back(r.title);
  EXPECT_EQ(pending, (std::vector<std::string>{"tomorrow", "later"}));

  // A reminder the desktop refused is not put back into a schedule the game cancelled meanwhile.
  ASSERT_TRUE(game.Schedule({"soon", "d", 0, 0, ""}));
  auto refuseWhileCancelled = [&game](const PendingReminder&, std::string& why) {
    game.CancelAll();
    why = "no notification service";
    return false;
  };
  EXPECT_EQ(RunRemind({"--data-dir", user.dir.Path()}, out, err, kStart + 120, refuseWhileCancelled), 1);
  file.Load();
  EXPECT_TRUE(file.Entries().empty());
}

}  // namespace
}  // namespace zelvuna
