#pragma once
// The device: system language, reachability, local time, web addresses, quitting.

#include <string>

namespace zelvuna {

struct LocalDateTime {
  int year = 2026;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Formats with the custom patterns the game uses: yyyy yy MM dd HH mm ss; other characters are copied.
std::string FormatDateTime(const LocalDateTime& t, const std::string& pattern);

class Device {
 public:
  virtual ~Device() = default;
  // ISO 639-1 code of the system language ("tr", "en", "de", ...).
  virtual std::string SystemLanguage() const = 0;
  virtual bool InternetReachable() const = 0;
  virtual LocalDateTime Now() const = 0;
  // False when nothing on this device could open the address (no browser, no app for it).
  virtual bool OpenUrl(const std::string& url) = 0;
  virtual void Quit() = 0;
  virtual void SetKeepScreenOn(bool on) = 0;
};

}  // namespace zelvuna
