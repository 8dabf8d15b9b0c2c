#pragma once
// Which handler answers a request: routes by method and a path pattern (a regular expression over
// the whole decoded path, its groups in `req.matches`), then a fallback for every other GET and
// HEAD, such as the static site. HEAD runs the GET route; the transport drops the body.

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace zelvuna::server {

class Router {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // `label` names the route in the metrics and the access log ("/v1/leaderboards/:board").
  void Get(const std::string& pattern, std::string label, Handler handler);
  void Post(const std::string& pattern, std::string label, Handler handler);
  // Asked when no route matches; without one the answer is 404.
  void Fallback(std::string label, Handler handler);
  // Runs the handler of `req` (an exception answers 500); returns the label of the route taken
  // ("unmatched" when none).
  std::string Dispatch(httplib::Request& req, httplib::Response& res) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    std::string label;
    Handler handler;
  };
  void Add(const char* method, const std::string& pattern, std::string label, Handler handler);

  std::vector<Route> routes_;
  std::string fallbackLabel_;
  Handler fallback_;
};

}  // namespace zelvuna::server
