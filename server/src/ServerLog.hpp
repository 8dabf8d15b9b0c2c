#pragma once
// The server's log: one line per event on standard error. Callers never pass a password, a token or
// a hash here.

#include <cstdint>
#include <functional>
#include <string_view>

namespace zelvuna::server {

class ServerLog {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  // Tests silence the log so their output stays readable.
  static void SetQuiet(bool quiet);
  // Tests read the lines: while a sink is set, every line goes to it (quiet or not) and not to
  // standard error. An empty function ends that.
  using Sink = std::function<void(std::string_view level, std::string_view text)>;
  static void SetSink(Sink sink);
  // What the metrics count from the log: failed storage operations ("storage: ..." errors) and
  // lockouts set ("sign-in: locked ...").
  struct Tally {
    uint64_t storageErrors = 0;
    uint64_t lockouts = 0;
  };
  static Tally Tallies();
};

}  // namespace zelvuna::server
