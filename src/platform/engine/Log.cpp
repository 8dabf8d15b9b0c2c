/*
 * Stores log lines in memory and hands them to an optional echo, each line being stored before it
 * is echoed.
 */
#include "platform/engine/Log.hpp"

#include <algorithm>

namespace zelvuna {

void Log::Write(LogLevel level, std::string_view text) {
  // At the default capacity a full log drops its oldest 10001 lines at once, so shifting the rest
  // is rare; the + 1 covers capacities below 10.
  if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 10 + 1));
  lines_.push_back({level, std::string(text)});
  if (echo_) echo_(lines_.back());
}

void Log::SetEcho(std::function<void(const LogLine&)> echo) {
  echo_ = std::move(echo);
  if (!echo_) return;
  // A copy: an echo that logs must not disturb the lines being replayed.
  const std::vector<LogLine> earlier = lines_;
  for (const LogLine& line : earlier) echo_(line);
}

bool Log::Has(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool Log::HasPrefix(std::string_view prefix) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return std::string_view(l.text).starts_with(prefix); });
}

}  // namespace zelvuna
