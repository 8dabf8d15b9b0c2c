#pragma once
// The platform's local notifications: reminders it posts after a delay, also while the game is not
// running. The game schedules them and removes them; it never reads them back.

#include <cstdint>
#include <string>

namespace zelvuna {

struct Notification {
  std::string title;
  std::string text;
  int64_t delaySeconds = 0;   // after scheduling
  int64_t repeatSeconds = 0;  // then again every interval; 0: once
  std::string data;           // the custom data handed back to the scheduler when one is opened
};

class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;
  // False when this device can never post reminders (a browser that cannot schedule notifications):
  // the game then says so instead of offering a switch that does nothing.
  virtual bool CanPost() const { return true; }
  // Makes the scheduler ready; called before every rebuild of the game's reminders. False when the
  // device cannot post reminders now (the scheduler logs why).
  virtual bool Initialize() = 0;
  // Removes every notification the game scheduled earlier.
  virtual void CancelAll() = 0;
  // One notification after its delay (and every repeat interval after that, when it has one). False
  // when it could not be kept.
  virtual bool Schedule(const Notification& notification) = 0;
};

}  // namespace zelvuna
