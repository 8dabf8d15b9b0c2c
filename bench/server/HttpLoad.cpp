// The HTTP layer under the public internet's load, on the real server process:
//
//   zelvuna_http_bench slow  [--slow N] [--seconds S]     p50/p99 of a normal read while N slow
//                                                        clients trickle header lines
//   zelvuna_http_bench burst [--connections N]            N connections opened at once: how many
//                                                        were reset or waited for the SYN retry
//   zelvuna_http_bench mixed [--clients N] [--seconds S] [--nginx]
//                                                        reads, statistics writes, sign-ins and
//                                                        leaderboard reads and submits
//
// The clients come from many addresses of 127.0.0.0/8 (straight to one server on SQLite), or, with
// --nginx, through the deployment of deploy/ (tests/e2e/deploy-stack.sh: nginx with TLS, two servers,
// one throwaway PostgreSQL cluster) with an X-Forwarded-For address each, so that no per-address
// limit answers.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchServer.hpp"
#include "HttpServer.hpp"
#include "Secrets.hpp"
#include "ServerLog.hpp"
#include "storage/OpenStorage.hpp"

namespace {

using namespace zelvuna::server;
using namespace zelvuna::server::bench;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string mode;
  int slow = 2000;
  int connections = 1000;
  int clients = 64;
  double seconds = 10;
  bool nginx = false;
};

bool ParseOptions(int argc, char** argv, Options& out) {
  if (argc < 2) return false;
  out.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--nginx") {
      out.nginx = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    int number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || ptr != value.data() + value.size() || number <= 0) return false;
    if (name == "--slow")
      out.slow = std::min(number, 10000);
    else if (name == "--connections")
      out.connections = std::min(number, 10000);
    else if (name == "--clients")
      out.clients = std::min(number, 1024);
    else if (name == "--seconds")
      out.seconds = std::min(number, 3600);
    else
      return false;
  }
  return out.mode == "slow" || out.mode == "burst" || out.mode == "mixed";
}

// A source address of 127.0.0.0/8 for client `i`, never 127.0.0.1 (the probe's own).
std::string Source(int i) { return "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(2 + i % 250); }

int Connect(const std::string& from, int port, bool blocking) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  const int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0 && errno != EINPROGRESS)) {
    close(fd);
    return -1;
  }
  return fd;
}

// One kept-alive HTTP/1.1 connection from a chosen address; reconnects when the server closed it.
class KeptAlive {
 public:
  KeptAlive(std::string from, int port) : from_(std::move(from)), port_(port) {}
  ~KeptAlive() { Drop(); }
  // The status (0 when no answer came) and the body.
  int Request(const std::string& method, const std::string& path, const std::string& token, const std::string& body,
              std::string& answer) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !Open()) return 0;
      std::string request = method + " " + path + " HTTP/1.1\r\nHost: bench\r\n";
      if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
      if (method == "POST") {
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
      }
      request += "\r\n" + body;
      if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const int status = Read(answer);
        if (status != 0) return status;
      }
      Drop();  // a kept-alive connection the server closed meanwhile: once more on a new one
    }
    return 0;
  }

 private:
  bool Open() {
    fd_ = Connect(from_, port_, true);
    timeval wait{30, 0};
    if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    return fd_ >= 0;
  }
  void Drop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    buffer_.clear();
  }
  int Read(std::string& body) {
    size_t headEnd = std::string::npos;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill()) return 0;
    }
    const std::string head = buffer_.substr(0, headEnd);
    const size_t lengthAt = head.find("Content-Length: ");
    const size_t length = lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 16));
    while (buffer_.size() < headEnd + 4 + length) {
      if (!Fill()) return 0;
    }
    body = buffer_.substr(headEnd + 4, length);
    buffer_.erase(0, headEnd + 4 + length);
    if (head.find("Connection: close") != std::string::npos) Drop();
    return head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
  }
  bool Fill() {
    char chunk[8192];
    const ssize_t got = recv(fd_, chunk, sizeof(chunk), 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
  }

  std::string from_;
  int port_;
  int fd_ = -1;
  std::string buffer_;
};

// A fresh SQLite server with `accounts` accounts; its port and pid.
struct Started {
  std::filesystem::path folder;
  int port = 0;
  pid_t pid = -1;
  ~Started() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

bool StartSqliteServer(int accounts, Started& out) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvuna-http-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  out.folder = pattern;
  const std::string db = (out.folder / "server.db").string();
  {
    std::string error;
    auto storage = OpenStorage(db, error);
    if (!storage || !CreateAccounts(*storage, accounts)) return false;
  }
  out.port = FreePort();
  out.pid = StartServer(ZELVUNA_SERVER_PATH, db, out.port, {"--access-log", (out.folder / "access.log").string(), "--statistics-writes-per-minute", "1000000000"});
  return WaitUntilServing(out.port, out.pid);
}

std::string SignInBody(int i) { return nlohmann::json{{"email", Email(i)}, {"password", kPassword}}.dump(); }

std::string TokenOf(const std::string& answer) {
  return nlohmann::json::parse(answer, nullptr, false).value("token", std::string());
}

void PrintLatency(const char* what, std::vector<double>& ms) {
  const size_t count = ms.size();
  const double p50 = Quantile(ms, 0.5);
  const double p99 = Quantile(ms, 0.99);
  std::printf("%s%s%zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", what, *what ? ": " : "", count, p50, p99,
              ms.empty() ? 0.0 : ms.back());
}

// ---- slow: many clients that trickle header lines; one client reads normally meanwhile ----

int RunSlow(const Options& options) {
  Started server;
  if (!StartSqliteServer(1, server)) return 1;
  KeptAlive reader("127.0.0.1", server.port);
  std::string answer;
  if (reader.Request("POST", "/v1/signin", "", SignInBody(0), answer) != 200) return 1;
  const std::string token = TokenOf(answer);

  std::atomic<bool> stop{false};
  std::atomic<long> reopened{0};
  std::atomic<long> open{0};
  std::thread trickle([&] {
    std::vector<int> fds(static_cast<size_t>(options.slow), -1);
    int line = 0;
    while (!stop.load()) {
      long now = 0;
      for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] >= 0 && send(fds[i], "X-Slow: 1\r\n", 11, MSG_NOSIGNAL) != 11) {
          close(fds[i]);
          fds[i] = -1;
          reopened.fetch_add(1);
        }
        if (fds[i] < 0) {
          fds[i] = Connect(Source(static_cast<int>(i)), server.port, true);
          const std::string start = "GET /v1/statistics HTTP/1.1\r\nHost: bench\r\n";
          if (fds[i] >= 0) send(fds[i], start.data(), start.size(), MSG_NOSIGNAL);
        }
        now += fds[i] >= 0 ? 1 : 0;
      }
      open.store(now);
      ++line;
      for (int i = 0; i < 20 && !stop.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(3));  // all of them connected and trickling
  std::vector<double> ms;
  long failed = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
  while (Clock::now() < end) {
    const auto start = Clock::now();
    const int status = reader.Request("GET", "/v1/statistics", token, "", answer);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    failed += status == 200 ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const long openAtEnd = open.load();
  stop = true;
  trickle.join();
  std::printf(
      "slow clients: %d trickling a header line every 2 s (%ld open at the end, %ld closed by the "
      "server's deadline and opened again)\n",
      options.slow, openAtEnd, reopened.load());
  std::printf("server memory: %.1f MiB resident\n", ProcStatusKiB(server.pid, "VmRSS") / 1024.0);
  PrintLatency("normal reads meanwhile", ms);
  std::printf("failed reads: %ld\n", failed);
  return failed == 0 ? 0 : 1;
}

// ---- burst: connections opened all at once ----

int RunBurst(const Options& options) {
  Started server;
  if (!StartSqliteServer(1, server)) return 1;
  const int count = options.connections;
  std::vector<int> fds;
  std::vector<Clock::time_point> opened;
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    fds.push_back(Connect(Source(i), server.port, false));
    opened.push_back(Clock::now());
  }
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
  std::vector<double> ms(static_cast<size_t>(count), -1);
  std::vector<bool> sent(static_cast<size_t>(count), false);
  int answered = 0;
  int reset = 0;
  const auto deadline = start + std::chrono::seconds(10);
  while (answered + reset < count && Clock::now() < deadline) {
    std::vector<pollfd> waits;
    std::vector<int> index;
    for (int i = 0; i < count; ++i) {
      if (fds[static_cast<size_t>(i)] < 0 || ms[static_cast<size_t>(i)] >= 0) continue;
      waits.push_back(
          pollfd{fds[static_cast<size_t>(i)], static_cast<short>(sent[static_cast<size_t>(i)] ? POLLIN : POLLOUT), 0});
      index.push_back(i);
    }
    poll(waits.data(), waits.size(), 50);
    for (size_t w = 0; w < waits.size(); ++w) {
      const size_t i = static_cast<size_t>(index[w]);
      if (waits[w].revents == 0) continue;
      int failure = 0;
      socklen_t size = sizeof(failure);
      getsockopt(fds[i], SOL_SOCKET, SO_ERROR, &failure, &size);
      char chunk[512];
      if (failure != 0 || (waits[w].revents & (POLLERR | POLLHUP) && !(waits[w].revents & POLLIN))) {
        ++reset;
        close(fds[i]);
        fds[i] = -1;
      } else if (!sent[i]) {
        sent[i] = send(fds[i], request.data(), request.size(), MSG_NOSIGNAL) > 0;
      } else if (recv(fds[i], chunk, sizeof(chunk), 0) > 0 && std::strncmp(chunk, "HTTP/1.1 200", 12) == 0) {
        ms[i] = std::chrono::duration<double, std::milli>(Clock::now() - opened[i]).count();
        ++answered;
      } else {
        ++reset;
        close(fds[i]);
        fds[i] = -1;
      }
    }
  }
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
  std::vector<double> times;
  for (double t : ms) {
    if (t >= 0) times.push_back(t);
  }
  const long slowOnes = std::count_if(times.begin(), times.end(), [](double t) { return t >= 900; });
  std::printf(
      "burst: %d connections opened at once: %d answered, %d reset or refused, %d unanswered; %ld took a "
      "second or more (a SYN retry)\n",
      count, answered, reset, count - answered - reset, slowOnes);
  PrintLatency("connect to answer", times);
  return answered == count ? 0 : 1;
}

// ---- mixed: the game's traffic ----

// One request of the mix on a transport: a kept-alive socket or an https client through nginx.
struct Transport {
  virtual ~Transport() = default;
  virtual int Request(const std::string& method, const std::string& path, const std::string& token,
                      const std::string& body, std::string& answer) = 0;
};

struct Direct : Transport {
  Direct(const std::string& from, int port) : client(from, port) {}
  int Request(const std::string& method, const std::string& path, const std::string& token, const std::string& body,
              std::string& answer) override {
    return client.Request(method, path, token, body, answer);
  }
  KeptAlive client;
};

struct ThroughNginx : Transport {
  ThroughNginx(const std::string& url, const std::string& ca, std::string forwardedFor)
      : client(url), forwarded(std::move(forwardedFor)) {
    client.set_ca_cert_path(ca.c_str());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
  }
  int Request(const std::string& method, const std::string& path, const std::string& token, const std::string& body,
              std::string& answer) override {
    httplib::Headers headers = {{"X-Forwarded-For", forwarded}};
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const auto result = method == "POST" ? client.Post(path.c_str(), headers, body, "application/json")
                                         : client.Get(path.c_str(), headers);
    if (!result) return 0;
    answer = result->body;
    return result->status;
  }
  httplib::Client client;
  std::string forwarded;
};

struct Tally {
  std::mutex mutex;
  std::map<std::string, std::vector<double>> ms;
  std::map<std::string, long> failed;
  void Add(const std::string& what, double took, bool ok) {
    std::lock_guard lock(mutex);
    ms[what].push_back(took);
    if (!ok) ++failed[what];
  }
};

// One client's loop: mostly reads and uploads, now and then the boards and a sign-in.
void MixClient(Transport& transport, int index, const std::atomic<bool>& stop, Tally& tally) {
  std::mt19937 random(static_cast<uint32_t>(index));
  std::string answer;
  const auto timed = [&](const char* what, const std::string& method, const std::string& path, const std::string& token,
                         const std::string& body) {
    const auto start = Clock::now();
    const int status = transport.Request(method, path, token, body, answer);
    tally.Add(what, std::chrono::duration<double, std::milli>(Clock::now() - start).count(), status == 200);
    if (status != 200) {
      static std::atomic<int> shown{0};
      if (shown.fetch_add(1) < 5) std::fprintf(stderr, "bench: %s answered %d %s\n", what, status, answer.c_str());
    }
    return status;
  };
  timed("sign-in", "POST", "/v1/signin", "", SignInBody(index));
  std::string token = TokenOf(answer);
  for (int round = 1; !stop.load(std::memory_order_relaxed); ++round) {
    const int pick = static_cast<int>(random() % 100);
    if (pick < 40) {
      timed("statistics read", "GET", "/v1/statistics", token, "");
    } else if (pick < 70) {
      timed("statistics write", "POST", "/v1/statistics", token, UploadBody(round));
    } else if (pick < 85) {
      timed("leaderboard read", "GET", "/v1/leaderboards/kart?top=10&around=5", token, "");
    } else if (pick < 98) {
      timed("leaderboard submit", "POST", "/v1/leaderboards/kart", token, nlohmann::json{{"score", round}}.dump());
    } else if (timed("sign-in", "POST", "/v1/signin", "", SignInBody(index)) == 200) {
      token = TokenOf(answer);
    }
  }
}

long RssKiB(const std::vector<pid_t>& pids) {
  long total = 0;
  for (pid_t pid : pids) total += ProcStatusKiB(pid, "VmRSS");
  return total;
}

// nginx, two servers and a PostgreSQL cluster, by the end-to-end test's script.
struct Stack {
  std::filesystem::path dir;
  bool started = false;
  ~Stack() {
    if (started) std::system(("sh " ZELVUNA_SOURCE_DIR "/tests/e2e/deploy-stack.sh stop " + dir.string()).c_str());
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

std::string ReadFirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

int RunMixed(const Options& options) {
  Started direct;
  Stack stack;
  std::vector<pid_t> pids;
  std::string url;
  if (options.nginx) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvuna-stack-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    stack.dir = pattern;
    const int https = FreePort();
    const std::string command = "sh " ZELVUNA_SOURCE_DIR "/tests/e2e/deploy-stack.sh start " + stack.dir.string() +
                                " " ZELVUNA_SERVER_PATH " " ZELVUNA_SOURCE_DIR " " + std::to_string(https) + " " +
                                std::to_string(FreePort()) + " " + std::to_string(FreePort()) + " " +
                                std::to_string(FreePort());
    stack.started = true;
    if (std::system(command.c_str()) != 0) return 1;
    std::string error;
    auto storage = OpenStorage(ReadFirstLine(stack.dir / "db"), error);
    if (!storage || !CreateAccounts(*storage, options.clients)) return 1;
    for (const char* name : {"server-1.pid", "server-2.pid"})
      pids.push_back(std::stoi(ReadFirstLine(stack.dir / name)));
    url = "https://localhost:" + std::to_string(https);
    httplib::Client probe(url);
    probe.set_ca_cert_path((stack.dir / "ca.pem").c_str());
    for (int i = 0; i < 200 && !probe.Get("/readyz"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } else {
    if (!StartSqliteServer(options.clients, direct)) return 1;
    pids.push_back(direct.pid);
  }
  const long rssStart = RssKiB(pids);
  std::atomic<bool> stop{false};
  Tally tally;
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < options.clients; ++c) {
    threads.emplace_back([&, c] {
      std::unique_ptr<Transport> transport;
      if (options.nginx) {
        transport =
            std::make_unique<ThroughNginx>(url, (stack.dir / "ca.pem").string(),
                                           "10.1." + std::to_string(c / 250) + "." + std::to_string(1 + c % 250));
      } else {
        transport = std::make_unique<Direct>(Source(c), direct.port);
      }
      MixClient(*transport, c, stop, tally);
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  stop = true;
  for (auto& thread : threads) thread.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const long rssEnd = RssKiB(pids);

  long total = 0;
  long failed = 0;
  std::vector<double> all;
  std::printf("mixed load %s: %d clients, %.0f s\n",
              options.nginx ? "through nginx (TLS) to two servers on PostgreSQL" : "straight to one server on SQLite",
              options.clients, wall);
  for (auto& [what, ms] : tally.ms) {
    total += static_cast<long>(ms.size());
    failed += tally.failed[what];
    all.insert(all.end(), ms.begin(), ms.end());
    std::printf("  %-19s %ld failed, ", (what + ":").c_str(), tally.failed[what]);
    PrintLatency("", ms);
  }
  std::printf("  all: %ld requests, %ld errors, %.0f requests/s\n", total, failed, static_cast<double>(total) / wall);
  PrintLatency("  all", all);
  std::printf("  server memory (all processes): %.1f MiB resident at the start, %.1f MiB at the end\n",
              rssStart / 1024.0, rssEnd / 1024.0);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: zelvuna_http_bench slow [--slow N] [--seconds S] | burst [--connections N]"
                 " | mixed [--clients N] [--seconds S] [--nginx]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  ServerLog::SetQuiet(true);
  HttpServer::RaiseFileLimit();  // this program's own sockets
  if (!Secrets::Initialise()) return 1;
  if (options.mode == "slow") return RunSlow(options);
  if (options.mode == "burst") return RunBurst(options);
  return RunMixed(options);
}
