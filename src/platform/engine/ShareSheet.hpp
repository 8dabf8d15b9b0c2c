#pragma once
// The platform's share sheet: hands a text to another app, either one the player picks from the
// sheet or the one app the request names. Results arrive on the main thread, between frames.

#include <functional>
#include <string>

namespace zelvuna {

struct ShareRequest {
  std::string subject;
  std::string text;
  // The package id of the app the text goes straight to; empty: the player picks the app.
  std::string target;
};

class ShareSheet {
 public:
  // How the share ended ("Shared", "NotShared", or kResultFailed when the app could not be opened
  // on this device) and the app the player chose ("" when none).
  using ResultCallback = std::function<void(const std::string& result, const std::string& app)>;

  static constexpr const char* kResultFailed = "Failed";

  virtual ~ShareSheet() = default;
  // Opens the sheet (or the target app) on the request; `done`, when set, gets the result once.
  virtual void Share(const ShareRequest& request, ResultCallback done) = 0;
};

}  // namespace zelvuna
