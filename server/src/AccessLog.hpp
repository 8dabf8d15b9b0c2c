#pragma once
// One line of JSON per answered request: time, method, route, path (never the query, which may hold
// a reset token), status, latency, bytes and the client's address by the trusted-proxy setting. No
// body, header, token or password is ever written. To standard error, or to a file that SIGHUP
// reopens after the operator's rotation moved it.

#include <cstdio>
#include <mutex>
#include <string>

#include "ClientAddress.hpp"
#include "HttpServer.hpp"

namespace zelvuna::server {

class AccessLog {
 public:
  explicit AccessLog(const ClientAddress& addresses) : addresses_(addresses) {}
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // An empty path writes to standard error. False, with the reason, when the file cannot be opened.
  bool Open(const std::string& path, std::string& error);
  // Opens the file anew at its path; on failure the old one stays in use.
  void Reopen();
  void Record(const Exchange& exchange);
  // The line Record writes, without its newline.
  std::string Line(const Exchange& exchange) const;

 private:
  const ClientAddress& addresses_;
  std::mutex mutex_;
  std::string path_;
  std::FILE* file_ = nullptr;  // null: standard error
};

}  // namespace zelvuna::server
