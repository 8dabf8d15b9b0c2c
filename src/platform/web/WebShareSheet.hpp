#pragma once
// The browser's share sheet (navigator.share), where the browser has one; elsewhere the game's own
// chooser copies to the clipboard. A page cannot name the app a text goes to, so a request for one
// opens the sheet as well. The answer comes later: Poll() hands it over between frames.

#include "platform/engine/ShareSheet.hpp"

namespace zelvuna {

class WebShareSheet : public ShareSheet {
 public:
  // Whether this browser has a share sheet for the page.
  static bool Available();

  void Share(const ShareRequest& request, ResultCallback done) override;
  // Delivers the answer of the share in flight once the browser gave it.
  void Poll();

 private:
  ResultCallback pending_;
  bool waiting_ = false;
};

}  // namespace zelvuna
