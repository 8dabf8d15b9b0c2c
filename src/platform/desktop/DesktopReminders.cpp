/*
 * Keeps the pending reminders in a schedule and notes each change in a flag, which Flush later
 * uses to install or remove the systemd timer. CancelAll and Schedule edit the list through
 * callbacks passed to the schedule's Update. The destructor flushes too, so a last change still
 * reaches the timer.
 */
#include "platform/desktop/DesktopReminders.hpp"

#include <chrono>
#include <limits>

namespace zelvuna {

DesktopReminders::DesktopReminders(FileSystem& files, const std::string& dataDir, SystemdTimer& timer, Log& log,
                                   Clock clock)
    : schedule_(files, FileSystem::Join(dataDir, ReminderSchedule::kFileName), log),
      timer_(timer),
      log_(log),
      clock_(clock ? std::move(clock) : Clock(&DesktopReminders::SystemNow)) {}

DesktopReminders::~DesktopReminders() { Flush(); }

int64_t DesktopReminders::SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// May be called repeatedly: the missing session is logged once, and the schedule is loaded here at
// most once.
bool DesktopReminders::Initialize() {
  if (!timer_.SessionAvailable()) {
    if (!unavailableLogged_) log_.Info("reminders: no systemd user session; reminders are unavailable");
    unavailableLogged_ = true;
    return false;
  }
  if (!loaded_) schedule_.Load();
  loaded_ = true;
  return true;
}

void DesktopReminders::CancelAll() {
  // A later Initialize then skips loading.
  loaded_ = true;
  schedule_.Update([](std::vector<PendingReminder>& entries) {
    entries.clear();
    return true;
  });
  Changed();
}

bool DesktopReminders::Schedule(const Notification& n) {
  loaded_ = true;
  // A repeat of 0 is accepted; a positive one must reach kMinRepeat.
  if (n.delaySeconds < 0 || n.repeatSeconds < 0 ||
      (n.repeatSeconds > 0 && n.repeatSeconds < ReminderSchedule::kMinRepeat)) {
    log_.Error("reminders: a reminder the schedule cannot keep was refused");
    return false;
  }
  const int64_t now = clock_();
  PendingReminder r;
  // The delay is compared with the room left, because adding first could overflow. At time 1000 a
  // delay of 60 is due at 1060; one too large for the type is pinned to its maximum.
  r.due = n.delaySeconds > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max()
                                                                     : now + n.delaySeconds;
  r.repeat = n.repeatSeconds;
  r.title = n.title.substr(0, ReminderSchedule::kMaxTextBytes);
  r.text = n.text.substr(0, ReminderSchedule::kMaxTextBytes);
  r.data = n.data.substr(0, ReminderSchedule::kMaxTextBytes);
  bool full = false;
  const bool saved = schedule_.Update([&](std::vector<PendingReminder>& entries) {
    // Kept outside the callback so that a full list can be told from a failed save afterwards.
    full = entries.size() >= ReminderSchedule::kMaxEntries;
    if (!full) entries.push_back(std::move(r));
    return !full;
  });
  if (full) log_.Error("reminders: a reminder the schedule cannot keep was refused");
  Changed();
  return saved;
}

void DesktopReminders::Changed() { changed_ = true; }

void DesktopReminders::Flush() {
  if (!changed_) return;
  changed_ = false;
  if (schedule_.Entries().empty()) {
    timer_.Remove();
  } else if (!timer_.Installed()) {
    timer_.Install();
  }
}

}  // namespace zelvuna
