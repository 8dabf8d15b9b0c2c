#pragma once
// The page's clipboard (navigator.clipboard): the copy is handed over at once; the browser may still
// refuse it later, which only the page's console then shows.

#include "platform/engine/Clipboard.hpp"

namespace zelvuna {

class WebClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text, std::string& error) override;
};

}  // namespace zelvuna
