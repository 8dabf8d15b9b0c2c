#pragma once
// The clipboard of the SDL window's desktop. Needs SDL's video subsystem (the window opens it).

#include "platform/engine/Clipboard.hpp"

namespace zelvuna {

class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text, std::string& error) override;
};

}  // namespace zelvuna
