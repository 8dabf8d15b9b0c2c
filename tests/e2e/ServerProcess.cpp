/*
 * Starts the server program as a child process, either for one command whose output is collected
 * or as a long-running server on loopback. A server's constructor picks a free port, spawns the
 * child and polls until the port accepts a connection; only then is the port stored, which is what
 * makes it count as running. Stopping signals the child and reaps it, and the destructor does the
 * same if nobody has.
 */
#include "ServerProcess.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace zelvuna::test {

namespace {

bool Answers(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// The pointers lead into the strings of `words`, so `words` must stay alive and unchanged until
// the spawn. The closing null marks the end of the list for `posix_spawn`.
std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  // The port is still 0 from the zeroed address, which asks the system to choose one;
  // `getsockname` reads the choice back. If either call fails, the result is 0.
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

CommandResult RunServerProgram(const std::vector<std::string>& args) {
  std::vector<std::string> words = {ZELVUNA_SERVER_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(words);
  int fds[2];
  CommandResult r;
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The read loop ends only once every write end is closed, so the parent gives up its own copy
  // first.
  close(fds[1]);
  char buffer[4096];
  // Drained before `waitpid`: a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) r.out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

ServerProcess::ServerProcess(const std::string& dbFile, const std::vector<std::string>& extra) : db_(dbFile) {
  // A port taken by someone else between the two steps makes the server fail at once: try another.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    int port = FreePort();
    std::vector<std::string> words = {
        ZELVUNA_SERVER_PROGRAM, "serve", "--db", db_, "--listen", "127.0.0.1:" + std::to_string(port)};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv = Argv(words);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
    for (int i = 0; i < 500; ++i) {
      if (Answers(port)) {
        port_ = port;
        return;
      }
      int status = 0;
      // An early exit is reaped here, and the next attempt takes a new port.
      if (waitpid(pid_, &status, WNOHANG) == pid_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Stop(SIGTERM);
}

int ServerProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  const bool exited = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status);
  // Once reaped, the pid may be reused, so forgetting it keeps a later call from signalling a
  // stranger.
  pid_ = -1;
  return exited ? WEXITSTATUS(status) : -1;
}

CommandResult ServerProcess::Admin(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"admin", "--db", db_};
  all.insert(all.end(), args.begin(), args.end());
  return RunServerProgram(all);
}

}  // namespace zelvuna::test
