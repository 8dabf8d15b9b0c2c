/*
 * An answer is chosen when its request is sent, then waits in a pending list until enough polls
 * have passed. Serve and its variants fill the table by address, Send copies an entry into the
 * pending list, and Poll counts down and runs the callbacks. A later Serve or Forget therefore
 * leaves requests already in flight unchanged.
 */
#include "platform/headless/FakeHttp.hpp"

#include <algorithm>
#include <utility>

namespace zelvuna {

void FakeHttp::Serve(const std::string& url, HttpResult result, int afterPolls) {
  answers_[url] = Answer{std::move(result), std::max(0, afterPolls), {}};
}

void FakeHttp::ServeBody(const std::string& url, const std::string& body, int afterPolls) {
  if (body.size() > kMaxBodyBytes) return ServeFailure(url, "answer larger than 65536 bytes");
  Serve(url, HttpResult{true, 200, body, ""}, afterPolls);
}

void FakeHttp::ServeStatus(const std::string& url, int status, const std::string& body) {
  Serve(url, HttpResult{false, status, body, "HTTP status " + std::to_string(status)});
}

void FakeHttp::ServeWith(const std::string& url, std::function<HttpResult(const HttpRequest&)> answer,
                         int afterPolls) {
  answers_[url] = Answer{{}, std::max(0, afterPolls), std::move(answer)};
}

void FakeHttp::ServeFailure(const std::string& url, const std::string& error) {
  Serve(url, HttpResult{false, 0, "", error});
}

HttpRequestId FakeHttp::Send(const HttpRequest& request, Callback done) {
  requests.push_back(request.url);
  sent.push_back(request);
  auto it = answers_.find(request.url);
  Answer answer = it != answers_.end() ? it->second : Answer{HttpResult{false, 0, "", unanswered}, 0, {}};
  if (answer.make) answer.result = answer.make(request);
  HttpRequestId id = nextId_++;
  pending_.push_back({id, std::move(answer), std::move(done)});
  return id;
}

void FakeHttp::Cancel(HttpRequestId id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void FakeHttp::Poll() {
  // Callbacks may send or cancel requests: settle which are due first, then deliver those still there.
  std::vector<HttpRequestId> due;
  // The count is tested before it drops: afterPolls 2 delivers on the third poll, 0 on the first.
  for (Pending& p : pending_)
    if (p.answer.afterPolls-- <= 0) due.push_back(p.id);
  for (HttpRequestId id : due) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) continue;
    // Moved out of the list before the callback runs, because a callback that sends can reallocate
    // the vector and leave a reference into it dangling.
    Pending p = std::move(*it);
    pending_.erase(it);
    p.done(p.answer.result);
  }
}

}  // namespace zelvuna
