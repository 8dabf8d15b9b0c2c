#pragma once
// Web requests through the browser's fetch. The answers arrive in the browser's event loop, between
// frames; Poll() hands the finished ones to their callbacks on the main thread, as the desktop's
// client does. A request that runs longer than the timeout is aborted; a body over the cap fails.

#include <map>

#include "platform/engine/Http.hpp"

namespace zelvuna {

class FetchHttp : public Http {
 public:
  // Answers longer than `maxBodyBytes` fail (the game's documents are small; pictures are not).
  explicit FetchHttp(size_t maxBodyBytes = kMaxBodyBytes);
  ~FetchHttp() override;
  FetchHttp(const FetchHttp&) = delete;
  FetchHttp& operator=(const FetchHttp&) = delete;

  HttpRequestId Send(const HttpRequest& request, Callback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  size_t InFlight() const override { return pending_.size(); }

  // Called from the browser's side during Poll() for each finished transfer.
  void Deliver(HttpRequestId id, HttpResult result);

 private:
  size_t maxBodyBytes_;
  int handle_;  // this client's transfers on the browser's side
  HttpRequestId next_ = 1;
  std::map<HttpRequestId, Callback> pending_;
};

}  // namespace zelvuna
