#pragma once
// The browser's reminders: none. A page cannot schedule a notification for days later while it is
// closed (no browser ships scheduled notifications), so the scheduler says it can never post, and the
// settings show that in place of the switch.

#include "platform/engine/Notifications.hpp"

namespace zelvuna {

class WebReminders : public NotificationScheduler {
 public:
  bool CanPost() const override { return false; }
  bool Initialize() override { return false; }
  void CancelAll() override {}
  bool Schedule(const Notification&) override { return false; }
};

}  // namespace zelvuna
