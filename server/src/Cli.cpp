#include "Cli.hpp"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "Accounts.hpp"
#include "Api.hpp"
#include "Secrets.hpp"
#include "ServerLog.hpp"
#include "storage/SqliteStorage.hpp"

namespace zelvuna::server {

namespace {

constexpr const char* kUsage =
    "usage: zelvuna-server serve --db FILE --listen HOST:PORT [--password-passes N] [--password-memory-mib N]"
    " | admin --db FILE show EMAIL";

struct Arguments {
  std::map<std::string, std::string> options;  // "--db" -> value
  std::vector<std::string> rest;               // the words that are not options
};

// Options take one value each; `allowed` names them.
bool Split(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& allowed, Arguments& out,
           std::string& error) {
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.rfind("--", 0) != 0) {
      out.rest.push_back(word);
      continue;
    }
    if (std::find(allowed.begin(), allowed.end(), word) == allowed.end()) {
      error = "unknown option " + word;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = word + " needs a value";
      return false;
    }
    out.options[word] = args[++i];
  }
  return true;
}

bool ParseNumber(const std::string& text, uint64_t& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseListen(const std::string& text, std::string& host, int& port) {
  const size_t colon = text.rfind(':');
  uint64_t number = 0;
  if (colon == std::string::npos || colon == 0 || !ParseNumber(text.substr(colon + 1), number) || number == 0 ||
      number > 65535) {
    return false;
  }
  host = text.substr(0, colon);
  port = static_cast<int>(number);
  return true;
}

int UsageError(std::ostream& err, const std::string& message) {
  err << "zelvuna-server: " << message << " (" << kUsage << ")\n";
  return Cli::kUsageError;
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

bool ReadCost(const Arguments& args, Settings& settings, std::string& error) {
  uint64_t number = 0;
  if (auto found = args.options.find("--password-passes"); found != args.options.end()) {
    if (!ParseNumber(found->second, number) || number < PasswordCost::kMinPasses || number > 64) {
      error = "--password-passes must be a number from 2 to 64";
      return false;
    }
    settings.passwordCost.passes = number;
  }
  if (auto found = args.options.find("--password-memory-mib"); found != args.options.end()) {
    if (!ParseNumber(found->second, number) || number < 19 || number > 4096) {
      error = "--password-memory-mib must be a number from 19 to 4096";
      return false;
    }
    settings.passwordCost.memoryBytes = static_cast<size_t>(number) << 20;
  }
  return true;
}

// Runs until SIGINT or SIGTERM.
int Serve(Storage& storage, const Settings& settings, const std::string& host, int port, std::ostream& err) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  Accounts accounts(storage, settings, Now);
  Api api(accounts, settings);
  httplib::Server http;
  api.Install(http);
  if (!http.bind_to_port(host, port)) {
    err << "zelvuna-server: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    http.stop();
  });
  storage.DeleteExpiredSessions(Now());
  ServerLog::Info("serving on " + host + ":" + std::to_string(port));
  http.listen_after_bind();
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  ServerLog::Info("stopped");
  return 0;
}

int AdminShow(Storage& storage, const std::string& emailSent, std::ostream& out, std::ostream& err) {
  Account account;
  const StoreStatus found = storage.FindAccount(Accounts::NormaliseEmail(emailSent), account);
  if (found == StoreStatus::NotFound) {
    err << "zelvuna-server: no account with the e-mail " << emailSent << "\n";
    return Cli::kUsageError;
  }
  StatisticMap statistics;
  if (found != StoreStatus::Ok || storage.ReadStatistics(account.id, statistics) != StoreStatus::Ok) {
    err << "zelvuna-server: the database could not be read\n";
    return 1;
  }
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [name, statistic] : statistics) {
    values[name] = statistic.value;
  }
  const nlohmann::json line = {{"email", account.email},
                               {"displayName", account.displayName},
                               {"contactEmail", account.contactEmail},
                               {"statistics", values}};
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

int Admin(Storage& storage, const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.rest.size() == 2 && args.rest[0] == "show") {
    return AdminShow(storage, args.rest[1], out, err);
  }
  return UsageError(err, args.rest.empty() ? "admin needs a command" : "unknown admin command " + args.rest[0]);
}

}  // namespace

int Cli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || (args[0] != "serve" && args[0] != "admin")) {
    return UsageError(err, args.empty() ? "a command is needed" : "unknown command " + args[0]);
  }
  const bool serve = args[0] == "serve";
  Arguments parsed;
  std::string error;
  const std::vector<std::string> allowed =
      serve ? std::vector<std::string>{"--db", "--listen", "--password-passes", "--password-memory-mib"}
            : std::vector<std::string>{"--db"};
  if (!Split(args, 1, allowed, parsed, error)) {
    return UsageError(err, error);
  }
  if (!parsed.options.count("--db")) {
    return UsageError(err, "--db is required");
  }
  Settings settings;
  std::string host;
  int port = 0;
  if (serve) {
    if (!parsed.rest.empty()) {
      return UsageError(err, "unexpected argument " + parsed.rest[0]);
    }
    if (!parsed.options.count("--listen") || !ParseListen(parsed.options["--listen"], host, port)) {
      return UsageError(err, "--listen HOST:PORT is required, with a port from 1 to 65535");
    }
    if (!ReadCost(parsed, settings, error)) {
      return UsageError(err, error);
    }
  }
  if (!Secrets::Initialise()) {
    err << "zelvuna-server: the cryptography library could not start\n";
    return 1;
  }
  auto storage = SqliteStorage::Open(parsed.options["--db"], error);
  if (!storage) {
    err << "zelvuna-server: " << error << "\n";
    return 1;
  }
  return serve ? Serve(*storage, settings, host, port, err) : Admin(*storage, parsed, out, err);
}

}  // namespace zelvuna::server
