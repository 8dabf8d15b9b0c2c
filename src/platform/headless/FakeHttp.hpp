#pragma once
// Scripted web answers for tests and headless runs. Answers are set per address; every request is
// recorded, and its answer comes from a later Poll(), as from the real provider. An address with no
// answer set fails as an unreachable server does.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Http.hpp"

namespace zelvuna {

class FakeHttp : public Http {
 public:
  // Every later request for `url` gets `result`, `afterPolls` polls after it was sent (0: the next).
  void Serve(const std::string& url, HttpResult result, int afterPolls = 0);
  // A 2xx answer with this body, held to the same size cap as a real transfer.
  void ServeBody(const std::string& url, const std::string& body, int afterPolls = 0);
  // An answer with a status outside 2xx, and the body a server sends with it.
  void ServeStatus(const std::string& url, int status, const std::string& body = "");
  // Answers for `url` worked out from each request (method, headers, body) as it is sent.
  void ServeWith(const std::string& url, std::function<HttpResult(const HttpRequest&)> answer, int afterPolls = 0);
  // No answer at all: the transfer fails with `error` (a timeout, a refused connection).
  void ServeFailure(const std::string& url, const std::string& error);
  void Forget(const std::string& url) { answers_.erase(url); }

  HttpRequestId Send(const HttpRequest& request, Callback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  size_t InFlight() const override { return pending_.size(); }

  // The addresses requested, in order, and the requests themselves.
  std::vector<std::string> requests;
  std::vector<HttpRequest> sent;
  // Why a request for an address without an answer fails.
  std::string unanswered = "could not connect";

 private:
  struct Answer {
    HttpResult result;
    int afterPolls = 0;
    std::function<HttpResult(const HttpRequest&)> make;
  };
  struct Pending {
    HttpRequestId id;
    Answer answer;
    Callback done;
  };
  std::map<std::string, Answer> answers_;
  std::vector<Pending> pending_;
  HttpRequestId nextId_ = 1;
};

}  // namespace zelvuna
