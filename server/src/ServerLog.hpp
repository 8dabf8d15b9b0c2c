#pragma once
// The server's log: one line per event on standard error. Callers never pass a password, a token or
// a hash here.

#include <string_view>

namespace zelvuna::server {

class ServerLog {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  // Tests silence the log so their output stays readable.
  static void SetQuiet(bool quiet);
};

}  // namespace zelvuna::server
