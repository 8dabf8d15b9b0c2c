#pragma once
// The browser as a device: the page's language and local clock, reachability from navigator.onLine,
// links opened in a new tab (http and https only, with no way back to this page; a checked draft
// e-mail link goes to the mail program), the screen kept on
// through a wake lock where the browser has one.

#include "platform/engine/Device.hpp"

namespace zelvuna {

class WebDevice : public Device {
 public:
  std::string SystemLanguage() const override;
  bool InternetReachable() const override;
  LocalDateTime Now() const override;
  bool OpenUrl(const std::string& url) override;
  void Quit() override { quitRequested_ = true; }
  void SetKeepScreenOn(bool on) override;

  bool QuitRequested() const { return quitRequested_; }

 private:
  bool quitRequested_ = false;
};

}  // namespace zelvuna
