#pragma once
// The web client of a scripted session: a request sent in one frame is carried out whole at the next
// Poll() through a synchronous XMLHttpRequest, and delivered there in the order sent. The native
// session's client settles each Poll() the same way, so a session answers in the same frames in both,
// whatever the server's pace. A synchronous request blocks the page while it runs: fit for
// scripted runs, never for the player's game (that is FetchHttp).

#include <deque>

#include "platform/engine/Http.hpp"

namespace zelvuna {

class BlockingHttp : public Http {
 public:
  // Answers longer than `maxBodyBytes` fail.
  explicit BlockingHttp(size_t maxBodyBytes = kMaxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}
  HttpRequestId Send(const HttpRequest& request, Callback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  size_t InFlight() const override { return queued_.size(); }

 private:
  struct Queued {
    HttpRequestId id;
    HttpRequest request;
    Callback done;
  };
  size_t maxBodyBytes_;
  HttpRequestId next_ = 1;
  std::deque<Queued> queued_;
};

}  // namespace zelvuna
