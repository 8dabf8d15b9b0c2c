/*
 * Formats a local time by scanning a pattern from left to right, replacing known tokens and
 * copying other characters: "dd.MM.yy" on 7 March 2026 gives "07.03.26".
 */
#include "platform/engine/Device.hpp"

#include <cstdio>

namespace zelvuna {

namespace {
std::string TwoDigits(int v) {
  char buf[16];
  // The second modulo keeps negative values within 0 to 99: 2026 gives 26 and -1 gives 99.
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}
}  // namespace

std::string FormatDateTime(const LocalDateTime& t, const std::string& pattern) {
  struct Token {
    const char* text;
    std::string (*format)(const LocalDateTime&);
  };
  // The first match wins, so "yyyy" must stand before "yy", or 2026 would print as "2626". Case
  // separates months (MM) from minutes (mm).
  static const Token tokens[] = {
      {"yyyy", [](const LocalDateTime& d) { return std::to_string(d.year); }},
      {"yy", [](const LocalDateTime& d) { return TwoDigits(d.year); }},
      {"MM", [](const LocalDateTime& d) { return TwoDigits(d.month); }},
      {"dd", [](const LocalDateTime& d) { return TwoDigits(d.day); }},
      {"HH", [](const LocalDateTime& d) { return TwoDigits(d.hour); }},
      {"mm", [](const LocalDateTime& d) { return TwoDigits(d.minute); }},
      {"ss", [](const LocalDateTime& d) { return TwoDigits(d.second); }},
  };
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    bool matched = false;
    for (const Token& tok : tokens) {
      std::string_view tv(tok.text);
      if (pattern.compare(i, tv.size(), tv) == 0) {
        out += tok.format(t);
        i += tv.size();
        matched = true;
        break;
      }
    }
    // A lone letter matches no token, so a single "d" is copied as it stands.
    if (!matched) out += pattern[i++];
  }
  return out;
}

}  // namespace zelvuna
