#include "RemindCommand.hpp"

#include "platform/desktop/DesktopNotifier.hpp"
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
  schedule.Load();
  int posted = 0;
  int failed = 0;
  for (const PendingReminder& r : schedule.TakeDue(now)) {
    std::string why;
    if (post(r, why)) {
      ++posted;
      continue;
    }
    ++failed;
    err << "zelvuna remind: \"" << r.title << "\" not posted: " << why << "\n";
    // A one-off reminder waits for the next run; a repeating one has its next time already.
    if (r.repeat == 0) schedule.Entries().push_back(r);
  }
  if ((posted || failed) && !schedule.Save()) return 1;
  out << "zelvuna remind: " << posted << " posted, " << schedule.Entries().size() << " pending\n";
  return failed ? 1 : 0;
}

int RunRemind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  DesktopNotifier notifier;
  return RunRemind(
      args, out, err, DesktopReminders::SystemNow(),
      [&notifier](const PendingReminder& r, std::string& why) { return notifier.Post(r.title, r.text, why); });
}

}  // namespace zelvuna
