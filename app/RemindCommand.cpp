#include "RemindCommand.hpp"

#include "desktop/DesktopModule.hpp"
#include "platform/desktop/DesktopReminders.hpp"
#include "platform/desktop/ReminderSchedule.hpp"
#include "platform/storage/DataDirectory.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

namespace {
constexpr const char* kUsage =
    "usage: zelvuna remind [--data-dir DIR]\n"
    "  posts the daily reminders that are due from DIR's schedule (default: the game's data folder)\n";
}  // namespace

int RunRemind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int64_t now,
              const PostReminder& post) {
  std::string dataDir = DefaultDataDirectory();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kUsage;
      return 0;
    }
    if (args[i] == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
      dataDir = args[++i];
      continue;
    }
    err << "zelvuna remind: unexpected " << args[i] << "\n" << kUsage;
    return 2;
  }
  DiskFileSystem files;
  Log log;
  log.SetEcho([&err](const LogLine& l) { err << "zelvuna remind: " << l.text << "\n"; });
  ReminderSchedule schedule(files, FileSystem::Join(dataDir, ReminderSchedule::kFileName), log);
  // The due reminders are taken out under the schedule's lock and posted after it is let go, so the
  // game never waits on the notification service; a one-off that could not be posted is put back.
  std::vector<PendingReminder> due;
  std::vector<PendingReminder> left;  // the schedule as this run left it
  const bool taken = schedule.Update([&](std::vector<PendingReminder>& entries) {
    due = ReminderSchedule::TakeDue(entries, now);
    left = entries;
    return !due.empty();
  });
  // Posted only once the schedule no longer holds them, so no reminder is posted twice.
  if (!due.empty() && !taken) return 1;
  int posted = 0;
  std::vector<PendingReminder> retry;
  for (const PendingReminder& r : due) {
    std::string why;
    if (post(r, why)) {
      ++posted;
      continue;
    }
    err << "zelvuna remind: \"" << r.title << "\" not posted: " << why << "\n";
    // A one-off reminder waits for the next run; a repeating one has its next time already.
    if (r.repeat == 0) retry.push_back(r);
  }
  // Put back only into the schedule this run left: one the game cancelled or rebuilt meanwhile wins.
  bool replaced = false;
  const bool putBack = retry.empty() || schedule.Update([&](std::vector<PendingReminder>& entries) {
    replaced = entries != left;
    if (replaced) return false;
    entries.insert(entries.end(), retry.begin(), retry.end());
    return true;
  }) || replaced;
  if (!putBack) return 1;
  out << "zelvuna remind: " << posted << " posted, " << schedule.Entries().size() << " pending\n";
  return posted == static_cast<int>(due.size()) ? 0 : 1;
}

int RunRemind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The notification service (and its libraries) is reached only once a reminder is due.
  PostReminder post;
  auto postWhenDue = [&post, &err](const PendingReminder& r, std::string& why) {
    if (!post) {
      const DesktopModule* desktop = Desktop(err);
      if (!desktop) {
        why = "the desktop module could not be opened";
        return false;
      }
      post = desktop->reminderPoster();
    }
    return post(r, why);
  };
  return RunRemind(args, out, err, DesktopReminders::SystemNow(), postWhenDue);
}

}  // namespace zelvuna
