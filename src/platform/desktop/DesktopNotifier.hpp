#pragma once
// Posts a notification through the desktop's notification service (libnotify).

#include <string>

namespace zelvuna {

class DesktopNotifier {
 public:
  DesktopNotifier();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // False, with the reason in `why`, when the service is not there or refused it.
  bool Post(const std::string& title, const std::string& text, std::string& why);

 private:
  bool ready_ = false;
};

}  // namespace zelvuna
