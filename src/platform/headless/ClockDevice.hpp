#pragma once
// The device of a scripted session: its local time starts where the session says and runs on the
// virtual clock, and its reachability is switched by the script. Nothing of it reads the machine.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Device.hpp"

namespace zelvuna {

class ClockDevice : public Device {
 public:
  explicit ClockDevice(LocalDateTime start) : start_(start) {}

  std::string language = "en";
  bool online = true;
  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  bool keepScreenOn = false;
  // Seconds of real time since the start; the session points it at its virtual clock.
  std::function<double()> elapsed;

  std::string SystemLanguage() const override { return language; }
  bool InternetReachable() const override { return online; }
  LocalDateTime Now() const override;
  bool OpenUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
  void Quit() override { quitRequested = true; }
  void SetKeepScreenOn(bool on) override { keepScreenOn = on; }

 private:
  LocalDateTime start_;
};

// A wall-clock time moved by whole seconds (no time zone: days are 86400 s long).
LocalDateTime AddSeconds(const LocalDateTime& t, long long seconds);
// "YYYY-MM-DDTHH:MM:SS", years 1..9999 and a real calendar date; nothing otherwise.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);
std::string FormatLocalDateTime(const LocalDateTime& t);

}  // namespace zelvuna
