/*
 * Derives the current local time from a fixed start plus the elapsed seconds a callback reports,
 * so it never reads the system clock. The date arithmetic goes through a count of seconds since
 * 1970 and back, with no time zone or daylight saving rules. Parsing and formatting share one
 * fixed 19-character shape.
 */
#include "platform/headless/ClockDevice.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace zelvuna {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr long long kSecondsPerDay = 86400;
constexpr double kRoundingSlack = 1e-6;

year_month_day DateOf(const LocalDateTime& t) {
  return year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
}

// Two digits from text[at]; -1 when they are not digits.
int TwoDigits(std::string_view text, size_t at) {
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

LocalDateTime ClockDevice::Now() const {
  double seconds = elapsed ? elapsed() : 0.0;
  // An unusable reading gives the start time itself.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // Frame times summed up fall a hair short of whole seconds (1200 frames of 0.025 s); that is
  // not a second less.
  return AddSeconds(start_, static_cast<long long>(std::floor(seconds + kRoundingSlack)));
}

LocalDateTime AddSeconds(const LocalDateTime& t, long long seconds) {
  long long total = static_cast<long long>(sys_days{DateOf(t)}.time_since_epoch().count()) * kSecondsPerDay +
                    t.hour * 3600LL + t.minute * 60LL + t.second + seconds;
  long long days = total / kSecondsPerDay;
  long long rest = total % kSecondsPerDay;
  // Division truncates toward zero, so a negative remainder borrows a day. One second before
  // 1970-01-01T00:00:00 gives days 0 and rest -1, which become -1 and 86399: 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  year_month_day d{sys_days{std::chrono::days{days}}};
  return {static_cast<int>(d.year()),
          static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day())),
          static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  // A '0' in the shape marks a digit position, checked later by TwoDigits; every other character
  // must match exactly. The length test above keeps all the reads in range.
  for (size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
  int hi = TwoDigits(text, 0), lo = TwoDigits(text, 2);
  LocalDateTime t{hi * 100 + lo,       TwoDigits(text, 5),  TwoDigits(text, 8),
                  TwoDigits(text, 11), TwoDigits(text, 14), TwoDigits(text, 17)};
  // Both year halves are tested on their own because a bad one can hide in the sum: "20x4" gives
  // 20 * 100 - 1 = 1999.
  if (hi < 0 || lo < 0 || t.year < 1 || t.month < 1 || t.day < 1 || t.hour < 0 || t.minute < 0 || t.second < 0)
    return std::nullopt;
  // The calendar test comes last, once the parts are known to be positive, and refuses days such
  // as February 30.
  if (t.hour > 23 || t.minute > 59 || t.second > 59 || t.month > 12 || !DateOf(t).ok()) return std::nullopt;
  return t;
}

// Zero padding makes years 1 to 9999 readable again by ParseLocalDateTime.
std::string FormatLocalDateTime(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace zelvuna
