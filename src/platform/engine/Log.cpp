#include "platform/engine/Log.hpp"

#include <algorithm>

namespace zelvuna {

void Log::Write(LogLevel level, std::string_view text) {
  if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 10 + 1));
  lines_.push_back({level, std::string(text)});
  if (echo_) echo_(lines_.back());
}

bool Log::Has(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool Log::HasPrefix(std::string_view prefix) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return std::string_view(l.text).starts_with(prefix); });
}

}  // namespace zelvuna
