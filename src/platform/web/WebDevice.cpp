/*
 * Answers the game's questions about the device from the page and the C library's clock, and
 * checks a link before handing it to the browser.
 */
#include "platform/web/WebDevice.hpp"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/engine/WebAddress.hpp"

namespace zelvuna {

// The browser's side is in zelvuna-library.js.
extern "C" {
char* zelvuna_language();
int zelvuna_online();
void zelvuna_open_tab(const char* url);
void zelvuna_keep_screen_on(int on);
}

std::string WebDevice::SystemLanguage() const {
  std::unique_ptr<char, decltype(&std::free)> tag(zelvuna_language(), &std::free);
  // "tr-TR" -> "tr".
  std::string code;
  // Stops at the first character that is not a letter. A null or empty tag leaves the code empty,
  // and the answer is then "en".
  for (const char* p = tag.get(); p && *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return code.empty() ? "en" : code;
}

bool WebDevice::InternetReachable() const { return zelvuna_online() != 0; }

LocalDateTime WebDevice::Now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool WebDevice::OpenUrl(const std::string& url) {
  // A checked draft e-mail goes to the mail program, as on the desktop.
  if (!IsOpenableWebAddress(url) && !IsOpenableMailLink(url)) return false;
  zelvuna_open_tab(url.c_str());
  return true;
}

void WebDevice::SetKeepScreenOn(bool on) { zelvuna_keep_screen_on(on ? 1 : 0); }

}  // namespace zelvuna
