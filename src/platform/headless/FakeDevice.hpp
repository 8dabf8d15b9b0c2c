#pragma once
// A scriptable device for tests: language, reachability and clock are plain fields.

#include <string>
#include <vector>

#include "platform/engine/Device.hpp"

namespace zelvuna {

class FakeDevice : public Device {
 public:
  std::string language = "tr";
  bool online = false;
  LocalDateTime now{2026, 12, 23, 10, 30, 45};
  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  bool keepScreenOn = false;

  std::string SystemLanguage() const override { return language; }
  bool InternetReachable() const override { return online; }
  LocalDateTime Now() const override { return now; }
  bool openFails = false;  // nothing on the device opens addresses
  bool OpenUrl(const std::string& url) override {
    if (openFails) return false;
    openedUrls.push_back(url);
    return true;
  }
  void Quit() override { quitRequested = true; }
  void SetKeepScreenOn(bool on) override { keepScreenOn = on; }
};

}  // namespace zelvuna
