// Load on the real server process: statistics writes per second from many concurrent keep-alive
// clients, sign-ins per second per core at the argon2id setting, and the server's peak memory.
//
//   zelvuna_server_bench [--db FILE|postgresql://...] [--clients N] [--seconds S] [--signin-clients N]
//                        [--server PATH]
//
// Without --db the server runs on a fresh database file in a temporary folder. A PostgreSQL URI gets a
// schema of its own for the run, dropped afterwards. The accounts are made straight in the storage
// (registration is rate-limited per address, and every client here comes from 127.0.0.1); before the
// server starts, the same writes go through the storage alone, to tell the provider's share from
// that of HTTP, and on PostgreSQL pgbench runs the same upserts on as many connections of its own
// (statistics-upserts.pgbench), what the database gives with no server at all.
#include <arpa/inet.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Accounts.hpp"
#include "BenchServer.hpp"
#include "Secrets.hpp"
#include "ServerLog.hpp"
#include "storage/OpenStorage.hpp"

namespace {

using namespace zelvuna::server;
using namespace zelvuna::server::bench;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string server = ZELVUNA_SERVER_PATH;
  std::string db;
  int clients = 64;
  int signinClients = 0;  // 0: one per core
  double seconds = 10;
};

// A whole number of `text` into `out`; false when it is not one.
template <class Number>
bool ParseWhole(const std::string& text, Number& out) {
  // from_chars stops at the first character that does not fit, so the end pointer has to be
  // checked too: "64x" yields 64 but stops before the x and is refused. A leading space or plus
  // sign is refused as well.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

bool ParseOptions(int argc, char** argv, Options& out) {
  // Arguments are taken in pairs of name and value. A name left without a value is not seen by the
  // loop, but it makes argc even and fails the check at the end: "--db x --clients" gives argc 4.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    bool ok = true;
    if (name == "--db") {
      out.db = value;
    } else if (name == "--server") {
      out.server = value;
    } else if (name == "--clients") {
      ok = ParseWhole(value, out.clients);
    } else if (name == "--signin-clients") {
      ok = ParseWhole(value, out.signinClients);
    } else if (name == "--seconds") {
      // Read as an int first, so a fraction such as 2.5 is refused although the option is held as
      // a double.
      int seconds = 0;
      ok = ParseWhole(value, seconds);
      out.seconds = seconds;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return argc % 2 == 1 && out.clients > 0 && out.clients <= 1024 && out.signinClients >= 0 &&
         out.signinClients <= 1024 && out.seconds > 0 && out.seconds <= 600;
}

// A PostgreSQL schema of the run's own; dropped when the run ends.
class PgSchema {
 public:
  // The process id in the name keeps runs at the same time apart. The drop beforehand clears a
  // schema left by an earlier run that happened to have the same id.
  explicit PgSchema(const std::string& uri) : uri_(uri), name_("bench_" + std::to_string(getpid())) {
    ok_ = Run("DROP SCHEMA IF EXISTS " + name_ + " CASCADE") && Run("CREATE SCHEMA " + name_);
  }
  ~PgSchema() {
    if (ok_) Run("DROP SCHEMA " + name_ + " CASCADE");
  }
  bool Ok() const { return ok_; }
  std::string Uri() const {
    // Makes the schema the search path of each connection opened with this URI, so that
    // unqualified table names resolve there. The equals sign inside the value is percent-encoded,
    // and the separator depends on whether the URI already has parameters.
    return uri_ + (uri_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
  }

 private:
  bool Run(const std::string& sql) {
    // Each statement has a connection of its own, so none stays open during the measurement.
    PGconn* conn = PQconnectdb(uri_.c_str());
    // Dropping a schema that is not there raises a notice, which would otherwise be printed to
    // stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* result = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.c_str()) : nullptr;
    const bool ok = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is printed before PQfinish. PQclear accepts the
    // null result of a failed connection.
    if (!ok) std::fprintf(stderr, "bench: %s: %s\n", sql.c_str(), PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return ok;
  }
  std::string uri_;
  std::string name_;
  bool ok_ = false;
};

// The run's database folder, removed however the run ends.
struct TempFolder {
  // Stays empty when the caller names a database, and then nothing is deleted. Copying is
  // forbidden because the first copy destroyed would remove the folder under the other.
  std::filesystem::path path;
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// The same full upload through the storage alone, on `threads` threads for `seconds`: what the
// provider gives without HTTP in front of it. Writes per second, or -1.
double StorageWritesPerSecond(Storage& storage, int threads, double seconds) {
  // Going through Accounts rather than straight to the storage keeps the bounds check and the
  // merge in the figure, as they are part of each write on the server too.
  Accounts accounts(storage, Settings{}, [] { return static_cast<int64_t>(std::time(nullptr)); });
  const StatisticValues values = nlohmann::json::parse(UploadBody(1))["statistics"].get<StatisticValues>();
  std::vector<int64_t> ids;
  // Each thread writes to an account of its own, so the threads do not queue for the same record.
  // The accounts must exist already, which is why MakeAccounts calls this last.
  for (int i = 0; i < threads; ++i) {
    Account account;
    if (storage.FindAccount(Email(i), account) != StoreStatus::Ok) return -1;
    ids.push_back(account.id);
  }
  std::atomic<long> ok{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  const auto start = Clock::now();
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      while (!stop.load(std::memory_order_relaxed)) {
        int64_t id = 0;
        // The lookup is made for its cost alone; neither its status nor the id is used.
        storage.SessionAccount("no such token", 0, id);  // as every signed-in request looks its session up
        if (accounts.WriteStatistics(ids[static_cast<size_t>(t)], values).Ok()) ok.fetch_add(1);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& worker : workers) worker.join();
  // The clock is read after the joins, so writes that finish after the stop flag count together
  // with the time they took.
  return static_cast<double>(ok) / std::chrono::duration<double>(Clock::now() - start).count();
}

bool MakeAccounts(const std::string& db, int count, int storageThreads, double seconds, double& storageWrites) {
  std::string error;
  std::unique_ptr<Storage> storage = OpenStorage(db, error);
  if (!storage) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  const bool ok = CreateAccounts(*storage, count);
  storageWrites = ok ? StorageWritesPerSecond(*storage, storageThreads, seconds) : -1;
  return ok;
}

// What a program printed on its standard output (its errors go to ours); empty when it did not run.
std::string OutputOf(std::vector<std::string> words) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::perror(("bench: cannot start " + words[0]).c_str());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) out.append(buffer, static_cast<size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

// pgbench running the server's upserts of a full upload on `clients` connections for `seconds`:
// transactions per second, or -1 when pgbench is missing or failed.
double PgbenchTransactionsPerSecond(const std::string& uri, int clients, double seconds) {
  const int threads = std::max(1, std::min(clients, static_cast<int>(std::thread::hardware_concurrency()) / 2));
  const std::string out = OutputOf({"pgbench", "-n", "-M", "prepared", "-c", std::to_string(clients), "-j",
                                    std::to_string(threads), "-T", std::to_string(static_cast<int>(seconds)), "-f",
                                    std::string(ZELVUNA_SOURCE_DIR) + "/bench/server/statistics-upserts.pgbench", uri});
  const size_t at = out.find("tps = ");
  return at == std::string::npos ? -1 : std::strtod(out.c_str() + at + 6, nullptr);
}

// The first few failures are shown, so that a figure with failures says what they were.
void Complain(const httplib::Result& result) {
  static std::atomic<int> shown{0};
  // fetch_add returns the value before the addition, so the calls that get 0 to 4 print: five
  // messages in the whole run, over all threads and both phases.
  if (shown.fetch_add(1) >= 5) return;
  if (result) {
    std::fprintf(stderr, "bench: answer %d %s\n", result->status, result->body.c_str());
  } else {
    std::fprintf(stderr, "bench: no answer (%s)\n", httplib::to_string(result.error()).c_str());
  }
}

// The token of a new session, or an empty string on failure, which the callers test for.
std::string SignIn(httplib::Client& client, int i) {
  const nlohmann::json body = {{"email", Email(i)}, {"password", kPassword}};
  const auto result = client.Post("/v1/signin", body.dump(), "application/json");
  if (!result || result->status != 200) {
    Complain(result);
    return "";
  }
  return nlohmann::json::parse(result->body, nullptr, false).value("token", "");
}

struct Phase {
  long ok = 0;
  long failed = 0;
  double wallSeconds = 0;
  double serverCpuSeconds = 0;
  double clientCpuSeconds = 0;  // this program's own, as its clients share the machine with the server
};

double OwnCpuSeconds() {
  // RUSAGE_SELF takes in all threads of this process, finished ones too, but not the server, which
  // is a child.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `work(client index, round)` on `clients` threads, each with its own keep-alive client, for
// `seconds`; `work` says whether the request succeeded.
template <class Work>
Phase RunPhase(int port, pid_t pid, int clients, double seconds, Work work) {
  std::atomic<long> ok{0};
  std::atomic<long> failed{0};
  std::atomic<bool> stop{false};
  // Both CPU readings are taken before the threads start and again after the joins, so the
  // differences cover the same span as the wall time.
  const double cpuBefore = ProcCpuSeconds(pid);
  const double ownBefore = OwnCpuSeconds();
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      // The connection stays open between requests, so the figures do not include a TCP handshake
      // each time. With no-delay on, small requests go out at once instead of waiting to be
      // merged.
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30, 0);
      // The flag is looked at only between requests, so a request under way is finished and
      // counted. A slow answer can therefore stretch the phase beyond `seconds`, which is why the
      // rates use the measured wall time.
      for (int round = 1; !stop.load(std::memory_order_relaxed); ++round) {
        (work(client, c, round) ? ok : failed).fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& thread : threads) thread.join();
  Phase phase;
  phase.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  phase.serverCpuSeconds = ProcCpuSeconds(pid) - cpuBefore;
  phase.clientCpuSeconds = OwnCpuSeconds() - ownBefore;
  phase.ok = ok;
  phase.failed = failed;
  return phase;
}

// Times of one request each, in milliseconds, one list a client (each written by its own thread).
using Latencies = std::vector<std::vector<double>>;

double MedianMs(const Latencies& latencies) {
  std::vector<double> all;
  for (const auto& client : latencies) all.insert(all.end(), client.begin(), client.end());
  if (all.empty()) return 0;
  std::nth_element(all.begin(), all.begin() + static_cast<long>(all.size() / 2), all.end());
  return all[all.size() / 2];
}

// GETs `path` on `clients` connections for `seconds`, timing each; with client c's token when given.
Phase TimedGets(int port, pid_t pid, int clients, double seconds, const std::string& path,
                const std::vector<std::string>& tokens, Latencies& times) {
  times.assign(static_cast<size_t>(clients), {});
  return RunPhase(port, pid, clients, seconds, [&](httplib::Client& client, int c, int) {
    httplib::Headers auth;
    if (!tokens.empty()) auth = {{"Authorization", "Bearer " + tokens[static_cast<size_t>(c)]}};
    const auto start = Clock::now();
    const auto result = client.Get(path.c_str(), auth);
    times[static_cast<size_t>(c)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (result && result->status == 200) return true;
    Complain(result);
    return false;
  });
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: zelvuna_server_bench [--db FILE|postgresql://...] [--clients N] [--seconds S] "
                 "[--signin-clients N] [--server PATH]\n");
    return 2;
  }
  ServerLog::SetQuiet(true);
  if (!Secrets::Initialise()) return 1;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int signinClients = options.signinClients > 0 ? options.signinClients : cores;

  std::unique_ptr<PgSchema> schema;
  TempFolder folder;
  std::string db = options.db;
  std::string provider = "SQLite";
  if (IsPostgresUri(db)) {
    schema = std::make_unique<PgSchema>(db);
    if (!schema->Ok()) return 1;
    db = schema->Uri();
    provider = "PostgreSQL";
  } else if (db.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvuna-bench-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
      std::fprintf(stderr, "bench: cannot make a folder in %s\n", pattern.c_str());
      return 1;
    }
    folder.path = made;
    db = (folder.path / "server.db").string();
  }
  const int accounts = std::max(options.clients, signinClients);
  double storageWrites = 0;
  if (!MakeAccounts(db, accounts, options.clients, std::min(options.seconds, 5.0), storageWrites)) return 1;
  const double pgbench = schema ? PgbenchTransactionsPerSecond(db, options.clients, std::min(options.seconds, 5.0)) : 0;

  const int port = FreePort();
  // Every client writes from 127.0.0.1 as fast as it can: the per-player limit would stop it, and
  // the per-address cap on connections would count the sign-in's connection still closing.
  const pid_t pid =
      StartServer(options.server, db, port,
                  {"--statistics-writes-per-minute", "1000000000", "--connections-per-address", "100000"});
  if (!WaitUntilServing(port, pid)) {
    std::fprintf(stderr, "bench: the server did not start\n");
    return 1;
  }
  std::vector<std::string> tokens(static_cast<size_t>(options.clients));
  {
    httplib::Client client("127.0.0.1", port);
    for (int i = 0; i < options.clients; ++i) {
      tokens[static_cast<size_t>(i)] = SignIn(client, i);
      if (tokens[static_cast<size_t>(i)].empty()) {
        std::fprintf(stderr, "bench: sign-in %d failed\n", i);
        kill(pid, SIGTERM);
        return 1;
      }
    }
  }
  const long rssIdleKiB = ProcStatusKiB(pid, "VmRSS");

  const Phase writes =
      RunPhase(port, pid, options.clients, options.seconds, [&](httplib::Client& client, int c, int round) {
        const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[static_cast<size_t>(c)]}};
        const auto result = client.Post("/v1/statistics", auth, UploadBody(round), "application/json");
        if (result && result->status == 200) return true;
        Complain(result);
        return false;
      });
  const long hwmAfterWrites = ProcStatusKiB(pid, "VmHWM");

  // A statistics read against a route that touches no database, at as many connections.
  Latencies readTimes;
  Latencies plainTimes;
  const Phase reads = TimedGets(port, pid, options.clients, options.seconds, "/v1/statistics", tokens, readTimes);
  const Phase plain =
      TimedGets(port, pid, options.clients, options.seconds, "/v1/store/products?lang=0", {}, plainTimes);

  const Phase signins = RunPhase(port, pid, signinClients, options.seconds,
                                 [&](httplib::Client& client, int c, int) { return !SignIn(client, c).empty(); });
  const long hwmAfterSignins = ProcStatusKiB(pid, "VmHWM");

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);

  std::printf("provider %s, %d cores, server %s\n", provider.c_str(), cores, options.server.c_str());
  std::printf("storage alone: %d threads: %.0f writes/s\n", options.clients, storageWrites);
  if (schema) std::printf("pgbench, the same upserts: %d connections: %.0f transactions/s\n", options.clients, pgbench);
  std::printf(
      "statistics writes: %d clients, %.1f s: %ld ok, %ld failed: %.0f writes/s (server CPU %.1f cores, clients "
      "%.1f)\n",
      options.clients, writes.wallSeconds, writes.ok, writes.failed, writes.ok / writes.wallSeconds,
      writes.serverCpuSeconds / writes.wallSeconds, writes.clientCpuSeconds / writes.wallSeconds);
  std::printf(
      "statistics reads: %d clients, %.1f s: %ld ok, %ld failed: %.0f reads/s, p50 %.2f ms; "
      "the store's catalogue (no database): %.0f /s, p50 %.2f ms\n",
      options.clients, reads.wallSeconds, reads.ok, reads.failed, reads.ok / reads.wallSeconds, MedianMs(readTimes),
      plain.ok / plain.wallSeconds, MedianMs(plainTimes));
  std::printf("sign-ins: %d clients, %.1f s: %ld ok, %ld failed: %.1f sign-ins/s, %.1f per core-second of server CPU\n",
              signinClients, signins.wallSeconds, signins.ok, signins.failed, signins.ok / signins.wallSeconds,
              signins.ok / std::max(signins.serverCpuSeconds, 1e-9));
  std::printf(
      "server memory: %.1f MiB resident when idle, peak %.1f MiB after the writes, %.1f MiB after the sign-ins\n",
      rssIdleKiB / 1024.0, hwmAfterWrites / 1024.0, hwmAfterSignins / 1024.0);
  // The ratios, each against its reference of this run.
  const double writeRate = writes.ok / writes.wallSeconds;
  std::printf("ratios: writes over HTTP / storage alone %.2f", writeRate / std::max(storageWrites, 1e-9));
  if (schema) std::printf(", / pgbench %.2f", writeRate / std::max(pgbench, 1e-9));
  std::printf("; statistics read p50 / no-database p50 %.2f\n",
              MedianMs(readTimes) / std::max(MedianMs(plainTimes), 1e-9));
  return writes.failed == 0 && signins.failed == 0 && reads.failed == 0 && plain.failed == 0 ? 0 : 1;
}
