#pragma once
// Web requests that never block the frame. A request is sent with Send() (or Get()); the frame loop calls Poll()
// once a frame, which moves the transfers on, and a finished request's callback runs from there, on
// the main thread, between frames. No thread ever touches the scene.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zelvuna {

struct HttpResult {
  bool ok = false;    // a 2xx answer whose body arrived whole and within the cap
  int status = 0;     // the HTTP status, 0 when no answer came
  std::string body;   // the answer's body, also of a non-2xx answer (where a server says why); empty when none came
  std::string error;  // why it failed, for the log
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  // Extra header lines, such as {"Authorization", "Bearer ..."}. Never logged.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with a POST
  std::string contentType = "application/json";
};

using HttpRequestId = uint64_t;

class Http {
 public:
  // A request that has not finished after this long fails.
  static constexpr double kTimeoutSeconds = 15;
  // A longer answer fails: the game only ever fetches small documents.
  static constexpr size_t kMaxBodyBytes = 64 * 1024;

  using Callback = std::function<void(const HttpResult&)>;

  virtual ~Http() = default;
  // Starts a request. `done` runs exactly once, from a later Poll(), unless the request is
  // cancelled first. Never calls `done` from inside Send().
  virtual HttpRequestId Send(const HttpRequest& request, Callback done) = 0;
  // A plain GET of `url`.
  HttpRequestId Get(const std::string& url, Callback done) {
    HttpRequest request;
    request.url = url;
    return Send(request, std::move(done));
  }
  // Drops a request: its callback never runs. An unknown or finished id is ignored.
  virtual void Cancel(HttpRequestId id) = 0;
  // Moves the transfers on and delivers the finished ones.
  virtual void Poll() = 0;
  virtual size_t InFlight() const = 0;
};

}  // namespace zelvuna
