#pragma once
// What the server's load programs share: a server process to start and watch, the accounts they
// sign in with and the upload the game sends.

#include <sys/types.h>

#include <string>
#include <vector>

#include "storage/Storage.hpp"

// The server program and the source tree, as the build names them (defaults for a build by hand).
#ifndef ZELVUNA_SERVER_PATH
#define ZELVUNA_SERVER_PATH "zelvuna-server"
#endif
#ifndef ZELVUNA_SOURCE_DIR
#define ZELVUNA_SOURCE_DIR "."
#endif

namespace zelvuna::server::bench {

// A port nobody listens on now (the server binds it a moment later).
int FreePort();
// `zelvuna-server serve --db DB --listen 127.0.0.1:PORT` and `extra`.
pid_t StartServer(const std::string& server, const std::string& db, int port,
                  const std::vector<std::string>& extra = {});
bool WaitUntilServing(int port, pid_t pid);
// A field of /proc/PID/status in KiB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long ProcStatusKiB(pid_t pid, const std::string& field);
// The process's user and system time so far, in seconds.
double ProcCpuSeconds(pid_t pid);

std::string Email(int i);
inline constexpr const char* kPassword = "K7QM4RTX9P";
// Accounts Email(0) .. Email(count - 1) with kPassword, made straight in the storage: registration
// is rate-limited per address.
bool CreateAccounts(Storage& storage, int count);
// A full upload, as the game sends after a question.
std::string UploadBody(int round);
// The p-th quantile (0..1) of `values`, which it sorts.
double Quantile(std::vector<double>& values, double p);

}  // namespace zelvuna::server::bench
