#pragma once
// The desktop as a device: language from the locale settings, the local clock, and reachability
// assumed (the desktop providers report their own failures).

#include <functional>
#include <string>

#include "platform/engine/Device.hpp"

namespace zelvuna {

class SystemDevice : public Device {
 public:
  std::string SystemLanguage() const override;
  bool InternetReachable() const override { return true; }
  LocalDateTime Now() const override;
  bool OpenUrl(const std::string& url) override;
  void Quit() override { quitRequested_ = true; }
  void SetKeepScreenOn(bool on) override { keepScreenOn_ = on; }

  bool QuitRequested() const { return quitRequested_; }
  // Where opened addresses go (the window opens them in the browser; headless runs print them).
  // Where opened addresses go; it says whether the address could be opened.
  std::function<bool(const std::string&)> onOpenUrl;

 private:
  bool quitRequested_ = false;
  bool keepScreenOn_ = false;
};

}  // namespace zelvuna
