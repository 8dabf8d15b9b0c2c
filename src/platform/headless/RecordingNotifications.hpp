#pragma once
// A notification scheduler for tests and scripted sessions: it keeps the reminders that would be
// pending on the device, and every call in order, so nothing reaches the desktop.

#include <string>
#include <vector>

#include "platform/engine/Notifications.hpp"

namespace zelvuna {

class RecordingNotifications : public NotificationScheduler {
 public:
  // One call: "initialise", "cancel all" or "schedule" with the notification it passed.
  struct Call {
    std::string what;
    Notification notification;
  };

  bool CanPost() const override { return canPost; }
  bool Initialize() override {
    calls.push_back({"initialise", {}});
    return true;
  }
  void CancelAll() override {
    pending.clear();
    calls.push_back({"cancel all", {}});
  }
  bool Schedule(const Notification& n) override {
    calls.push_back({"schedule", n});
    if (failAfter == 0) return false;
    if (failAfter > 0) --failAfter;
    pending.push_back(n);
    return true;
  }

  // False: a device that can never post reminders (a browser).
  bool canPost = true;
  // Scheduling fails once this many more notifications were taken; negative: never.
  int failAfter = -1;

  std::vector<Notification> pending;  // what the device would still post
  std::vector<Call> calls;            // every call, oldest first
};

}  // namespace zelvuna
