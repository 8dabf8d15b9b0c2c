#pragma once
// The engine log: every component writes short lines here; tests and the support tools read them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  const std::vector<LogLine>& Lines() const { return lines_; }
  // True when some line equals `text` exactly.
  bool Has(std::string_view text) const;
  // True when some line starts with `prefix`.
  bool HasPrefix(std::string_view prefix) const;
  void Clear() { lines_.clear(); }

  // Lines are also handed to the echo, if one is set (the desktop build prints them). The echo first
  // gets the lines logged before it was set, so that a start-up is echoed whole.
  void SetEcho(std::function<void(const LogLine&)> echo);
  // The same for a caller that has taken the earlier lines itself: only lines logged from now on.
  void SetEchoFromNow(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }
  // Keeps at most this many lines in memory; the oldest go first.
  void SetCapacity(size_t capacity) { capacity_ = capacity; }

 private:
  std::vector<LogLine> lines_;
  std::function<void(const LogLine&)> echo_;
  size_t capacity_ = 100000;
};

}  // namespace zelvuna
