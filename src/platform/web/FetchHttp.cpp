/*
 * Carries requests to the browser's fetch and routes the answers back by id. Send files the
 * callback in pending_ and hands the transfer over; Poll asks for finished transfers, which return
 * through zelvuna_fetch_done into Deliver, where the callback runs. Cancel drops the callback, so
 * an answer that still comes for that id is ignored.
 */
#include "platform/web/FetchHttp.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <utility>

namespace zelvuna {

// The browser's side is in zelvuna-library.js.
extern "C" {
int zelvuna_fetch_open(FetchHttp* owner);
void zelvuna_fetch_close(int handle);
void zelvuna_fetch_send(int handle, double id, const char* url, const char* method, const char* headersJson,
                        const char* body, int bodyLength, double timeoutMs, double maxBytes);
void zelvuna_fetch_cancel(int handle, double id);
void zelvuna_fetch_poll(int handle);

// One finished transfer, called back from zelvuna_fetch_poll.
EMSCRIPTEN_KEEPALIVE void zelvuna_fetch_done(FetchHttp* owner, double id, int ok, int status, const char* body,
                                             int bodyLength, const char* error) {
  HttpResult r;
  r.ok = ok != 0;
  r.status = status;
  if (body && bodyLength > 0) r.body.assign(body, static_cast<size_t>(bodyLength));
  if (error) r.error = error;
  owner->Deliver(static_cast<HttpRequestId>(id), std::move(r));
}
}

FetchHttp::FetchHttp(size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes), handle_(zelvuna_fetch_open(this)) {}

FetchHttp::~FetchHttp() { zelvuna_fetch_close(handle_); }

HttpRequestId FetchHttp::Send(const HttpRequest& request, Callback done) {
  HttpRequestId id = next_++;
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : request.headers) headers[name] = value;
  // Set after the copied headers, so contentType replaces a "Content-Type" entry among them.
  if (request.method == HttpMethod::Post) headers["Content-Type"] = request.contentType;
  pending_[id] = std::move(done);
  // The dumped headers are a temporary that lives only until this call returns. Invalid UTF-8 in
  // them is replaced, because a strict dump would throw.
  zelvuna_fetch_send(
      handle_, static_cast<double>(id), request.url.c_str(), request.method == HttpMethod::Post ? "POST" : "GET",
      headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(), request.body.data(),
      static_cast<int>(request.body.size()), kTimeoutSeconds * 1000, static_cast<double>(maxBodyBytes_));
  return id;
}

void FetchHttp::Cancel(HttpRequestId id) {
  if (pending_.erase(id)) zelvuna_fetch_cancel(handle_, static_cast<double>(id));
}

void FetchHttp::Poll() {
  if (!pending_.empty()) zelvuna_fetch_poll(handle_);
}

void FetchHttp::Deliver(HttpRequestId id, HttpResult result) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  // Taken out of the map before it runs, so the callback may call Send or Cancel without touching
  // the entry in use, and InFlight no longer counts this request.
  Callback done = std::move(it->second);
  pending_.erase(it);
  if (done) done(result);
}

}  // namespace zelvuna
