#include "platform/web/WebShareSheet.hpp"

#include <utility>

namespace zelvuna {

// The browser's side is in zelvuna-library.js.
extern "C" {
int zelvuna_share_available();
void zelvuna_share(const char* title, const char* text);
// -1 while the sheet is open, then 1 (shared) or 0 (closed without sharing), once.
int zelvuna_share_result();
}

bool WebShareSheet::Available() { return zelvuna_share_available() != 0; }

void WebShareSheet::Share(const ShareRequest& request, ResultCallback done) {
  if (waiting_ && pending_) pending_("NotShared", "");
  pending_ = std::move(done);
  waiting_ = true;
  zelvuna_share(request.subject.c_str(), request.text.c_str());
}

void WebShareSheet::Poll() {
  if (!waiting_) return;
  int result = zelvuna_share_result();
  if (result < 0) return;
  waiting_ = false;
  ResultCallback done = std::exchange(pending_, nullptr);
  if (done) done(result == 1 ? "Shared" : "NotShared", "");
}

}  // namespace zelvuna
