#pragma once
// A `zelvuna-server` process on 127.0.0.1 over a fresh SQLite file, for the length of one test, and
// the operator's commands run through the same program.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zelvuna::test {

struct CommandResult {
  int status = -1;
  std::string out;
};

// A port the system just handed out and took back: free unless someone grabs it in between.
int FreePort();

// Runs the server program with `args` (no shell) and collects what it prints on both streams.
CommandResult RunServerProgram(const std::vector<std::string>& args);

class ServerProcess {
 public:
  // `extra` are further options of `serve`.
  explicit ServerProcess(const std::string& dbFile, const std::vector<std::string>& extra = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const { return pid_ > 0 && port_ > 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // Sends `signal` and waits for the exit; the exit status, or -1 when it did not exit normally.
  int Stop(int signal);
  // `zelvuna-server admin --db FILE args...`
  CommandResult Admin(const std::vector<std::string>& args) const;

 private:
  std::string db_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace zelvuna::test
