#include "platform/web/WebClipboard.hpp"

namespace zelvuna {

// The browser's side is in zelvuna-library.js: 0 when the page has no clipboard to write to.
extern "C" int zelvuna_clipboard_write(const char* text);

bool WebClipboard::SetText(const std::string& text, std::string& error) {
  if (zelvuna_clipboard_write(text.c_str())) return true;
  error = "this browser gives the page no clipboard (it needs https or localhost)";
  return false;
}

}  // namespace zelvuna
