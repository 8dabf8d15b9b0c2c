/*
 * Chooses the handler for a request and makes sure an exception in it still yields an answer.
 * Routes are tried in the order they were added and the first match wins, so a narrow pattern must
 * be added before a broad one that also covers its paths.
 */
#include "Router.hpp"

#include <nlohmann/json.hpp>

#include "ServerLog.hpp"

namespace zelvuna::server {

void Router::Add(const char* method, const std::string& pattern, std::string label, Handler handler) {
  routes_.push_back(Route{method, std::regex(pattern), std::move(label), std::move(handler)});
}

void Router::Get(const std::string& pattern, std::string label, Handler handler) {
  Add("GET", pattern, std::move(label), std::move(handler));
}

void Router::Post(const std::string& pattern, std::string label, Handler handler) {
  Add("POST", pattern, std::move(label), std::move(handler));
}

void Router::Fallback(std::string label, Handler handler) {
  fallbackLabel_ = std::move(label);
  fallback_ = std::move(handler);
}

std::string Router::Dispatch(httplib::Request& req, httplib::Response& res) const {
  const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
  const Route* chosen = nullptr;
  for (const Route& route : routes_) {
    // The match results point into req.path, so the path must stay unchanged while a handler reads
    // its groups.
    if (route.method == method && std::regex_match(req.path, req.matches, route.pattern)) {
      chosen = &route;
      break;
    }
  }
  const Handler* handler = chosen != nullptr ? &chosen->handler : fallback_ ? &fallback_ : nullptr;
  if (handler == nullptr) {
    res.status = 404;
    return "unmatched";
  }
  try {
    (*handler)(req, res);
    // The library's -1 means that the handler set no status.
    if (res.status == -1) res.status = 200;
  } catch (...) {
    ServerLog::Error("http: a request failed unexpectedly");
    // A fresh response drops any headers or body set before the exception.
    res = httplib::Response();
    res.status = 500;
    res.set_content(nlohmann::json{{"error", "Server error"}}.dump(), "application/json");
  }
  return chosen != nullptr ? chosen->label : fallbackLabel_;
}

}  // namespace zelvuna::server
