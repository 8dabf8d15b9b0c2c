#pragma once
// A share sheet for tests: each request is kept, and the test ends the pending one with a result.

#include <utility>
#include <vector>

#include "platform/engine/ShareSheet.hpp"

namespace zelvuna {

class RecordingShareSheet : public ShareSheet {
 public:
  std::vector<ShareRequest> requests;  // every request shared, oldest first

  void Share(const ShareRequest& request, ResultCallback done) override {
    requests.push_back(request);
    pending_ = std::move(done);
  }
  // The player ends the last share; false when it had no result callback.
  bool Finish(const std::string& result, const std::string& app) {
    ResultCallback done = std::exchange(pending_, nullptr);
    if (!done) return false;
    done(result, app);
    return true;
  }

 private:
  ResultCallback pending_;
};

}  // namespace zelvuna
