#pragma once
// A clipboard for tests and scripted sessions: the texts set are kept, nothing reaches the desktop.

#include <string>
#include <vector>

#include "platform/engine/Clipboard.hpp"

namespace zelvuna {

class RecordingClipboard : public Clipboard {
 public:
  std::vector<std::string> texts;  // every text set, oldest first
  bool broken = false;             // every SetText fails, as on a desktop without a clipboard

  bool SetText(const std::string& text, std::string& error) override {
    if (broken) {
      error = "the clipboard is not available";
      return false;
    }
    texts.push_back(text);
    return true;
  }
};

}  // namespace zelvuna
