#pragma once
// The desktop's notification scheduler: the pending reminders are kept in a file in the data
// directory, and a systemd user timer runs `zelvuna remind` to post the ones that are due, also
// while the game is closed. The timer is there while reminders are pending and gone once the game
// cancels them all; it is brought in line between frames (Flush), so a rebuild of the series does
// not remove and reinstall it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/desktop/ReminderSchedule.hpp"
#include "platform/desktop/SystemdTimer.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Notifications.hpp"

namespace zelvuna {

class DesktopReminders : public NotificationScheduler {
 public:
  // Seconds since 1970 (UTC).
  using Clock = std::function<int64_t()>;

  DesktopReminders(FileSystem& files, const std::string& dataDir, SystemdTimer& timer, Log& log, Clock clock = {});
  ~DesktopReminders() override;

  bool Initialize() override;
  void CancelAll() override;
  bool Schedule(const Notification& notification) override;

  // Installs the timer while reminders are pending and removes it when none are.
  void Flush();

  static int64_t SystemNow();
  const ReminderSchedule& Pending() const { return schedule_; }

 private:
  void Changed();

  ReminderSchedule schedule_;
  SystemdTimer& timer_;
  Log& log_;
  Clock clock_;
  bool loaded_ = false;
  bool changed_ = false;
  bool unavailableLogged_ = false;
};

}  // namespace zelvuna
