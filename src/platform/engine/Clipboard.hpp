#pragma once
// The desktop's clipboard, as far as the game writes to it.

#include <string>

namespace zelvuna {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts `text` (UTF-8) on the clipboard. False, with the reason in `error`, when it cannot.
  virtual bool SetText(const std::string& text, std::string& error) = 0;
};

}  // namespace zelvuna
