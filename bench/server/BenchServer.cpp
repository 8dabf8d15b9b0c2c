#include "BenchServer.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Secrets.hpp"

namespace zelvuna::server::bench {

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

pid_t StartServer(const std::string& server, const std::string& db, int port, const std::vector<std::string>& extra) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> words = {server, "serve", "--db", db, "--listen", listen};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(server.c_str(), argv.data());
    std::perror(("bench: cannot start " + server).c_str());
    _exit(127);
  }
  return pid;
}

bool WaitUntilServing(int port, pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    httplib::Client client("127.0.0.1", port);
    if (client.Get("/board/2024/zlv_android_0")) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

long ProcStatusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

double ProcCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt: fields 3 to 13
  double user = 0;
  double system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string Email(int i) { return "bench" + std::to_string(i) + "@example.com"; }

std::string UploadBody(int round) {
  nlohmann::json values = {{"Kart", round},    {"Jeton", 500 + round}, {"Soru0", round},  {"Soru1", 3},
                           {"Sandik0", 40},    {"Sandik1", 0},         {"FotoPerde", 55}, {"Satis", 0},
                           {"Reklamsiz", 0},   {"Dakika", 12},         {"SeciliDil", 0},  {"Android", 1},
                           {"HediyeJeton", 0}, {"Degisim", 0}};
  return nlohmann::json{{"statistics", values}}.dump();
}

bool CreateAccounts(Storage& storage, int count) {
  std::atomic<bool> ok{true};
  std::vector<std::thread> threads;
  const int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (int i = w; i < count; i += workers) {
        const auto hash = Secrets::HashPassword(kPassword, PasswordCost{});
        if (!hash || storage.CreateAccount(Email(i), *hash, 0) != StoreStatus::Ok) ok = false;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  return ok;
}

double Quantile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

}  // namespace zelvuna::server::bench
