/*
 * Answers the engine's device questions from the locale variables and the system clock, and passes
 * addresses to a handler.
 */
#include "platform/desktop/SystemDevice.hpp"

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace zelvuna {

std::string SystemDevice::SystemLanguage() const {
  // The first of LC_ALL, LC_MESSAGES, LANG that is set: "tr_TR.UTF-8" -> "tr".
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string code;
    for (const char* p = v; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    // "C.UTF-8" stops at the dot and gives "c", which names no language.
    if (code == "c" || code == "posix") return "en";
    if (!code.empty()) return code;
  }
  return "en";
}

LocalDateTime SystemDevice::Now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// With no handler set, the answer is false.
bool SystemDevice::OpenUrl(const std::string& url) { return onOpenUrl && onOpenUrl(url); }

}  // namespace zelvuna
