#pragma once
// Web requests through libcurl's multi interface: transfers run inside Poll(), which the frame loop
// calls once a frame on the main thread, so no thread of ours ever runs. Only http and https are
// spoken, redirects included (a POST is never redirected).

#include <memory>
#include <string>

#include "platform/engine/Http.hpp"

namespace zelvuna {

struct CurlHttpOptions {
  double timeoutSeconds = Http::kTimeoutSeconds;
  size_t maxBodyBytes = Http::kMaxBodyBytes;
  // How long Poll() may wait for the network while a transfer is in flight. A window's frame loop
  // sleeps on its own (0); a game on a virtual clock may wait about a frame, so that its clock does not
  // outrun the network.
  int waitMilliseconds = 0;
  // A scripted session on a virtual clock: each Poll() carries every transfer in flight to its end
  // (its answer or its timeout) and hands the answers over in the order they were sent, so a request
  // sent in one frame is answered at the next whatever the network's pace, as the browser's scripted
  // client does.
  bool settleEachPoll = false;
  // A file of certificates (PEM) to trust for https in place of the system's: a server's own
  // authority, such as a test deployment's. Empty: the system's.
  std::string caFile;
};

class CurlHttp : public Http {
 public:
  explicit CurlHttp(CurlHttpOptions options = {});
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  HttpRequestId Send(const HttpRequest& request, Callback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  size_t InFlight() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvuna
