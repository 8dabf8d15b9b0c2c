#include "platform/web/BlockingHttp.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace zelvuna {

// The browser's side is in zelvuna-library.js: the answer as a JSON object {ok, status, error} and
// the body's bytes in *body (malloc'ed, freed by the caller).
extern "C" char* zelvuna_request_now(const char* url, const char* method, const char* headersJson, const char* body,
                                     int bodyLength, double maxBytes, char** answerBody, int* answerLength);

namespace {

HttpResult Carry(const HttpRequest& request, size_t maxBodyBytes) {
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : request.headers) headers[name] = value;
  if (request.method == HttpMethod::Post) headers["Content-Type"] = request.contentType;
  char* body = nullptr;
  int length = 0;
  std::unique_ptr<char, decltype(&std::free)> answer(
      zelvuna_request_now(request.url.c_str(), request.method == HttpMethod::Post ? "POST" : "GET",
                          headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(),
                          request.body.data(), static_cast<int>(request.body.size()), static_cast<double>(maxBodyBytes),
                          &body, &length),
      &std::free);
  std::unique_ptr<char, decltype(&std::free)> bytes(body, &std::free);
  HttpResult r;
  nlohmann::json a = answer ? nlohmann::json::parse(answer.get(), nullptr, false) : nlohmann::json();
  if (!a.is_object()) {
    r.error = "no answer";
    return r;
  }
  r.ok = a.value("ok", false);
  r.status = a.value("status", 0);
  r.error = a.value("error", std::string());
  if (bytes && length > 0) r.body.assign(bytes.get(), static_cast<size_t>(length));
  return r;
}

}  // namespace

HttpRequestId BlockingHttp::Send(const HttpRequest& request, Callback done) {
  HttpRequestId id = next_++;
  queued_.push_back({id, request, std::move(done)});
  return id;
}

void BlockingHttp::Cancel(HttpRequestId id) {
  for (auto it = queued_.begin(); it != queued_.end(); ++it)
    if (it->id == id) {
      queued_.erase(it);
      return;
    }
}

void BlockingHttp::Poll() {
  // Only what was sent before this Poll, in the order it was sent, as the native session's client
  // hands them over: a callback that sends again is carried out next frame.
  std::deque<Queued> now = std::exchange(queued_, {});
  std::vector<std::pair<HttpResult, Callback>> answered;
  for (Queued& q : now) answered.emplace_back(Carry(q.request, maxBodyBytes_), std::move(q.done));
  for (auto& [result, done] : answered)
    if (done) done(result);
}

}  // namespace zelvuna
