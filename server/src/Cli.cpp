/*
 * Turns a command line into either a running server or one operator action on the same database.
 * Run splits the words into options and positional words and checks them before it opens the
 * storage, then hands over to Serve or Admin; backup and restore branch off earlier and work on
 * the database file directly. Handlers write results to `out` and complaints to `err`, and their
 * return value becomes the exit status: kUsageError for bad input, 1 for a failure while working,
 * 0 for success. Serve owns the objects of the running server and keeps them alive until its
 * listeners and threads have ended.
 */
#include "Cli.hpp"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <thread>

#include "AccessLog.hpp"
#include "Accounts.hpp"
#include "Adverts.hpp"
#include "Api.hpp"
#include "BoardDocuments.hpp"
#include "ClientAddress.hpp"
#include "HttpServer.hpp"
#include "Metrics.hpp"
#include "OperatorOrders.hpp"
#include "Router.hpp"
#include "Secrets.hpp"
#include "ServerLog.hpp"
#include "SmtpRelay.hpp"
#include "StaticSite.hpp"
#include "StoreKey.hpp"
#include "storage/OpenStorage.hpp"
#include "storage/SqliteBackup.hpp"

namespace zelvuna::server {

namespace {

constexpr const char* kUsage =
    "usage: zelvuna-server serve --db FILE|postgresql://... --listen HOST:PORT [--password-passes N]"
    " [--password-memory-mib N] | admin --db FILE|postgresql://... show EMAIL | gift EMAIL COINS"
    " | change EMAIL [--language N] [--cards N] [--question N]"
    " [--coins N] [--sales N] [--ad-removal 0|1] | message LANG FILE | outbox | store-key"
    " | ad list | ad add KIND LANG TITLE TEXT PICTURE|- COLOR | ad remove ID | backup FILE | restore FILE"
    " | collisions;"
    " serve and admin store-key take --store-key FILE (the store's receipt key; default: beside the DB file);"
    " serve also takes --public-url URL, --smtp-relay smtp://HOST:PORT, --smtp-from ADDRESS,"
    " --trusted-proxy ADDRESS|CIDR (repeatable), --web-root DIR, --connections-per-address N,"
    " --metrics-listen HOST:PORT, --access-log FILE and --statistics-writes-per-minute N";

struct Arguments {
  std::map<std::string, std::string> options;  // "--db" -> value
  std::vector<std::string> rest;               // the words that are not options
  std::vector<std::string> trustedProxies;     // every --trusted-proxy, which may repeat
};

// Options take one value each; `allowed` names them.
bool Split(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& allowed, Arguments& out,
           std::string& error) {
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Only two leading dashes make an option, so a lone "-" stays a positional word; `ad add`
    // relies on that for an advert without a picture.
    if (word.rfind("--", 0) != 0) {
      out.rest.push_back(word);
      continue;
    }
    if (std::find(allowed.begin(), allowed.end(), word) == allowed.end()) {
      error = "unknown option " + word;
      return false;
    }
    // The next word is taken as the value whatever it looks like: `--db --listen` names a database
    // "--listen". Only an option at the very end lacks its value.
    if (i + 1 >= args.size()) {
      error = word + " needs a value";
      return false;
    }
    if (word == "--trusted-proxy") {
      out.trustedProxies.push_back(args[++i]);
      continue;
    }
    // Repeating an option replaces its earlier value, so the last one wins; --trusted-proxy above
    // is the one that accumulates.
    out.options[word] = args[++i];
  }
  return true;
}

// Accepts plain decimal digits and nothing else: a sign, a space, an empty text or a value beyond
// 64 bits fails. The end check refuses trailing characters, but `out` may already be written by
// then ("12x" leaves 12), so callers must test the result before using the number.
bool ParseNumber(const std::string& text, uint64_t& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseListen(const std::string& text, std::string& host, int& port) {
  // Splits at the last colon, so a bare IPv6 address works: "::1:8080" gives the host "::1" and
  // the port 8080.
  const size_t colon = text.rfind(':');
  uint64_t number = 0;
  // Refuses a missing host (":8080") as well as port 0. The outputs are written only after every
  // check has passed.
  if (colon == std::string::npos || colon == 0 || !ParseNumber(text.substr(colon + 1), number) || number == 0 ||
      number > 65535) {
    return false;
  }
  host = text.substr(0, colon);
  port = static_cast<int>(number);
  return true;
}

// Returns the status as well as printing, so that a caller can report and leave in one statement.
int UsageError(std::ostream& err, const std::string& message) {
  err << "zelvuna-server: " << message << " (" << kUsage << ")\n";
  return Cli::kUsageError;
}

// Whole seconds since the Unix epoch; Serve also hands this function to Accounts as its clock.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// Changes only the settings whose option was given, so the others keep the defaults of Settings.
// After a false return the settings may be partly changed, and the caller has to give up on them.
bool ReadCostAndLimits(const Arguments& args, Settings& settings, std::string& error) {
  uint64_t number = 0;
  if (auto found = args.options.find("--password-passes"); found != args.options.end()) {
    // The error text spells out the lower bound, so it has to change together with kMinPasses.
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
    // Shifting by 20 turns MiB into bytes: 19 becomes 19922944.
    settings.passwordCost.memoryBytes = static_cast<size_t>(number) << 20;
  }
  if (auto found = args.options.find("--statistics-writes-per-minute"); found != args.options.end()) {
    // The bound leaves ample room for the tenfold address limit below: at most 10000000000, which
    // fits 64 bits but not 32.
    constexpr uint64_t kMost = 1'000'000'000;
    if (!ParseNumber(found->second, number) || number < 1 || number > kMost) {
      error = "--statistics-writes-per-minute must be a number from 1 to 1000000000";
      return false;
    }
    // An address may hold several players (a household, a carrier's shared address).
    settings.statisticsWritesPerMinute = static_cast<int64_t>(number);
    // Derived from the same option: 60 writes a minute for a player allow 600 for an address.
    settings.statisticsWritesPerAddressPerMinute = static_cast<int64_t>(number) * 10;
  }
  return true;
}

// The recovery mail's settings and the trusted proxies.
bool ReadMailAndProxies(const Arguments& args, const std::string& host, int port, Settings& settings,
                        std::string& error) {
  // Keeps "not given" apart from "given but empty": an empty --public-url does not fall back to
  // the default and fails the scheme check below.
  const auto option = [&args](const char* name) {
    const auto found = args.options.find(name);
    return found != args.options.end() ? std::optional<std::string>(found->second) : std::nullopt;
  };
  const std::string listenHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  settings.publicUrl = option("--public-url").value_or("http://" + listenHost + ":" + std::to_string(port));
  if (settings.publicUrl.rfind("http://", 0) != 0 && settings.publicUrl.rfind("https://", 0) != 0) {
    error = "--public-url must start with http:// or https://";
    return false;
  }
  settings.smtpRelay = option("--smtp-relay").value_or("");
  // An empty relay skips the check, since the server may run without one.
  if (!settings.smtpRelay.empty() && !SmtpRelay::ValidUrl(settings.smtpRelay)) {
    error = "--smtp-relay must be smtp://HOST:PORT or smtps://HOST:PORT";
    return false;
  }
  settings.smtpFrom = option("--smtp-from").value_or(settings.smtpFrom);
  if (!Accounts::ValidMailbox(settings.smtpFrom)) {
    error = "--smtp-from must be an e-mail address";
    return false;
  }
  settings.trustedProxies = args.trustedProxies;
  // A throwaway object that only tests the list, so that a bad entry ends as a usage error before
  // anything is opened. Serve later builds its own from the same list.
  ClientAddress check;
  if (!check.Trust(settings.trustedProxies, error)) {
    error = "--trusted-proxy: " + error;
    return false;
  }
  return true;
}

// What `serve` runs beside the API: the web game's folder (empty: none).
struct ServeOptions {
  std::string host;
  int port = 0;
  std::string webRoot;
  std::string metricsHost;  // empty: no metrics listener
  int metricsPort = 0;
  std::string accessLog;  // empty: standard error
  // Taken from HttpLimits, so the default is kept in one place.
  size_t connectionsPerAddress = HttpLimits{}.connectionsPerAddress;
};

// Runs until SIGINT or SIGTERM; SIGTERM lets the requests in flight finish first.
int Serve(Storage& storage, const Settings& settings, const StoreKey* storeKey, const ServeOptions& options,
          std::ostream& err) {
  // The signals must be blocked before the threads below start, because a new thread inherits the
  // mask of its creator. The watcher takes them with sigwait; unblocked, a SIGTERM or SIGHUP would
  // by default end the process on the spot.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  HttpServer::RaiseFileLimit();

  // Api keeps a reference to `accounts`, so `accounts` is declared first and destroyed later.
  Accounts accounts(storage, settings, Now);
  Api api(accounts, storage, settings);
  api.UseStoreKey(storeKey);
  Router router;
  api.Install(router);
  // Declared outside the block because the fallback handler captures it by reference and is called
  // for as long as the server runs.
  std::optional<StaticSite> site;
  if (!options.webRoot.empty()) {
    std::string error;
    site = StaticSite::Open(options.webRoot, error);
    if (!site) {
      err << "zelvuna-server: " << error << "\n";
      return 1;
    }
    router.Fallback("static", [&site](const httplib::Request& req, httplib::Response& res) { site->Serve(req, res); });
  }
  HttpLimits limits;
  // The transport's limit comes from the API, so the two cannot drift apart.
  limits.maxBodyBytes = api.MaxBodyBytes();
  limits.connectionsPerAddress = options.connectionsPerAddress;
  HttpServer http(router, limits);
  ClientAddress proxies;
  std::string error;
  // The result is not needed: ReadMailAndProxies has already put the same list through the same
  // call.
  proxies.Trust(settings.trustedProxies, error);
  // A proxy brings the connections of many players from one address, so the cap per address would
  // hit them together.
  http.ExemptFromCap([&proxies](std::string_view peer) { return proxies.IsTrusted(peer); });
  AccessLog accessLog(proxies);
  if (!accessLog.Open(options.accessLog, error) || !http.Bind(options.host, options.port, error)) {
    err << "zelvuna-server: " << error << "\n";
    return 1;
  }
  Metrics metrics;
  // Only the players' server is observed. Requests to the metrics listener are neither counted nor
  // written to the access log.
  http.Observe([&metrics](const Exchange& exchange) { metrics.Record(exchange); });
  http.Observe([&accessLog](const Exchange& exchange) { accessLog.Record(exchange); });
  // The metrics listen apart from the players, on an address of the operator's network.
  Router metricsRouter;
  // The content type is that of the Prometheus text format.
  metricsRouter.Get("/metrics", "/metrics", [&metrics, &http](const httplib::Request&, httplib::Response& res) {
    res.set_content(metrics.Text(http), "text/plain; version=0.0.4; charset=utf-8");
  });
  HttpLimits metricsLimits;
  metricsLimits.workers = 2;
  metricsLimits.loops = 1;
  HttpServer metricsHttp(metricsRouter, metricsLimits);
  // Without a metrics host nothing is bound here. This is also the last early return before the
  // threads start; one placed after them would have to stop and join them first, since destroying
  // a joinable std::thread ends the process.
  if (!options.metricsHost.empty() && !metricsHttp.Bind(options.metricsHost, options.metricsPort, error)) {
    err << "zelvuna-server: --metrics-listen: " << error << "\n";
    return 1;
  }
  // Started whether or not a metrics address was bound, which is why the Stop and join at the end
  // carry no condition.
  std::thread metricsLoop([&metricsHttp] { metricsHttp.Run(); });
  // Signals arrive here as plain return values of sigwait, not in a signal handler, so reopening a
  // file or stopping the server is allowed. SIGHUP reopens the access log and the loop goes on,
  // which suits log rotation; SIGINT and SIGTERM both leave the loop and stop the server.
  std::thread watcher([&] {
    for (;;) {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      if (signal != SIGHUP) break;
      accessLog.Reopen();
    }
    http.Stop();
  });
  // Housekeeping runs once per start, before requests are served.
  storage.DeleteExpiredSessions(Now());
  storage.DeleteExpiredGrants(Now());
  // Events older than one rate window go: with a window of 3600 seconds and the clock at 10000,
  // those from before 6400.
  storage.DeleteRateEventsBefore(Now() - settings.Sanitised().rateWindowSeconds);
  // A failure here is only logged; the server starts regardless.
  if (storage.SeedAdverts(Adverts::Defaults(), Now()) != StoreStatus::Ok)
    ServerLog::Error("adverts: the shipped adverts could not be added");
  ServerLog::Info("serving on " + options.host + ":" + std::to_string(http.Port()));
  // Blocks until the server stops, normally because the watcher called Stop.
  http.Run();
  metricsHttp.Stop();
  metricsLoop.join();
  // Wakes the watcher if Run returned without a signal; otherwise it would sit in sigwait and the
  // join would never return. The signal is blocked, so it ends the wait and not the process. A
  // watcher that has already finished is not joined yet, so its handle is still valid here.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  ServerLog::Info("stopped");
  return 0;
}

// The account of an e-mail the operator typed; false, with the exit status in `status`, when there is none.
bool AdminAccount(Storage& storage, const std::string& emailSent, Account& account, std::ostream& err, int& status) {
  // The address goes through NormaliseEmail before the lookup, so callers pass it as typed.
  // `status` is written only on a false return: a usage error for an unknown account, 1 for a
  // database that cannot be read.
  const StoreStatus found = storage.FindAccount(Accounts::NormaliseEmail(emailSent), account);
  if (found == StoreStatus::Ok) {
    return true;
  }
  if (found == StoreStatus::NotFound) {
    err << "zelvuna-server: no account with the e-mail " << emailSent << "\n";
    status = Cli::kUsageError;
  } else {
    err << "zelvuna-server: the database could not be read\n";
    status = 1;
  }
  return false;
}

int StorageError(std::ostream& err) {
  err << "zelvuna-server: the database could not be read or written\n";
  return 1;
}

// An account with nothing pending gives an empty "gifts" list and a null "changeOrder", so both
// keys are present in either case. Pass a null `order` when there is none.
nlohmann::json PendingJson(const std::vector<PendingGift>& gifts, const ChangeOrder* order) {
  nlohmann::json list = nlohmann::json::array();
  for (const PendingGift& gift : gifts) {
    list.push_back({{"coins", gift.coins}, {"createdAt", gift.createdAt}, {"delivered", gift.delivered}});
  }
  nlohmann::json change = nullptr;
  if (order != nullptr) {
    change = {{"code", order->code}, {"values", order->values}, {"createdAt", order->createdAt}};
  }
  return {{"gifts", list}, {"changeOrder", change}};
}

int AdminShow(Storage& storage, const std::string& emailSent, std::ostream& out, std::ostream& err) {
  Account account;
  int status = 0;
  if (!AdminAccount(storage, emailSent, account, err, status)) {
    return status;
  }
  StatisticMap statistics;
  std::vector<PendingGift> gifts;
  ChangeOrder order;
  // Having no change order is a normal answer, so NotFound is let through below and shown as null.
  // Everything is read before the line is printed, so a failed read leaves `out` empty.
  const StoreStatus orderFound = storage.FindChangeOrder(account.id, order);
  if (storage.ReadStatistics(account.id, statistics) != StoreStatus::Ok ||
      storage.ListGifts(account.id, gifts) != StoreStatus::Ok ||
      (orderFound != StoreStatus::Ok && orderFound != StoreStatus::NotFound)) {
    return StorageError(err);
  }
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [name, statistic] : statistics) {
    values[name] = statistic.value;
  }
  nlohmann::json line = {{"email", account.email},
                         {"displayName", account.displayName},
                         {"contactEmail", account.contactEmail},
                         {"statistics", values}};
  line.update(PendingJson(gifts, orderFound == StoreStatus::Ok ? &order : nullptr));
  // The indent of -1 keeps the object on one line. The replace handler matters because dump
  // otherwise throws on text that is not valid UTF-8.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

int AdminGift(Storage& storage, const std::string& emailSent, const std::string& coinsText, std::ostream& out,
              std::ostream& err) {
  uint64_t coins = 0;
  // The amount is checked before the account is looked up, so a bad number costs no database read.
  if (!ParseNumber(coinsText, coins) || coins == 0 || coins > OperatorOrders::kMaxGiftCoins) {
    return UsageError(err, "COINS must be a number from 1 to " + std::to_string(OperatorOrders::kMaxGiftCoins));
  }
  Account account;
  int status = 0;
  if (!AdminAccount(storage, emailSent, account, err, status)) {
    return status;
  }
  std::vector<PendingGift> gifts;
  if (storage.ListGifts(account.id, gifts) != StoreStatus::Ok) {
    return StorageError(err);
  }
  // The limit applies to the sum of the listed gifts and the new one, including gifts marked
  // delivered that are still listed. If the limit were 1000, gifts of 600 and 300 would leave room
  // for 100. The sum is 64 bits wide so that it cannot wrap, and a negative amount counts as 0
  // because the cast would turn it into a huge number.
  uint64_t pending = coins;
  for (const PendingGift& gift : gifts) {
    pending += static_cast<uint64_t>(std::max(gift.coins, 0));
  }
  if (pending > OperatorOrders::kMaxGiftCoins) {
    return UsageError(
        err, "the account's pending gifts would exceed " + std::to_string(OperatorOrders::kMaxGiftCoins) + " coins");
  }
  if (storage.AddGift(account.id, static_cast<int32_t>(coins), Now()) != StoreStatus::Ok) {
    return StorageError(err);
  }
  out << "gift of " << coins << " coins pending for " << account.email << "\n";
  return 0;
}

int AdminChange(Storage& storage, const Arguments& args, std::ostream& out, std::ostream& err) {
  // Works on a copy without --db, because ParseChange is to see only the options that describe the
  // change.
  std::map<std::string, std::string> options = args.options;
  options.erase("--db");
  Account account;
  int status = 0;
  ChangeOrder order;
  std::string error;
  // Check the options before the account, so that a typo answers the same for every e-mail.
  if (!OperatorOrders::ParseChange(options, 0, order, error)) {
    return UsageError(err, error);
  }
  if (!AdminAccount(storage, args.rest[1], account, err, status)) {
    return status;
  }
  StatisticMap statistics;
  if (storage.ReadStatistics(account.id, statistics) != StoreStatus::Ok) {
    return StorageError(err);
  }
  const auto language = statistics.find("SeciliDil");
  // Parses the same options again, now with the account's own SeciliDil value, or 0 when it has
  // none. The first pass had no account to take it from.
  OperatorOrders::ParseChange(options, language != statistics.end() ? language->second.value : 0, order, error);
  // A second order before the player has acknowledged the first adds to it.
  ChangeOrder pending;
  const StoreStatus found = storage.FindChangeOrder(account.id, pending);
  if (found != StoreStatus::Ok && found != StoreStatus::NotFound) {
    return StorageError(err);
  }
  // New values replace pending ones of the same name and the rest stay: pending {A: 1, B: 2} with
  // a new {B: 5} becomes {A: 1, B: 5}.
  for (const auto& [name, value] : order.values) {
    pending.values[name] = value;
  }
  // The code is computed from the merged values, so this must come after the loop. The creation
  // time also becomes that of the latest order.
  pending.code = OperatorOrders::Code(pending.values);
  pending.createdAt = Now();
  if (storage.SetChangeOrder(account.id, pending) != StoreStatus::Ok) {
    return StorageError(err);
  }
  out << "change order " << pending.code << " pending for " << account.email << "\n";
  return 0;
}

int AdminMessage(Storage& storage, const std::string& languageText, const std::string& path, std::ostream& out,
                 std::ostream& err) {
  uint64_t language = 0;
  // The error text names the two numbers, so it has to change together with kLanguages.
  if (!ParseNumber(languageText, language) || language >= static_cast<uint64_t>(BoardDocuments::kLanguages)) {
    return UsageError(err, "LANG must be 0 or 1");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return UsageError(err, "cannot read " + path);
  }
  // One byte past the limit is enough to tell that the document is too large.
  std::string text(BoardDocuments::kMaxBytes + 1, '\0');
  // A file shorter than the buffer sets the end and fail flags, which is normal here; gcount tells
  // what arrived. A file of 100 bytes shrinks the text from 65537 bytes to 100.
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  // Only bad() means a real read error, so it is the one flag tested.
  if (file.bad()) {
    return UsageError(err, "cannot read " + path);
  }
  // Refused documents never reach the storage, so the board published before stays in place.
  if (const std::string refusal = BoardDocuments::Refusal(text); !refusal.empty()) {
    return UsageError(err, "not published: " + refusal);
  }
  if (storage.SetBoardDocument(static_cast<int64_t>(language), text, Now()) != StoreStatus::Ok) {
    return StorageError(err);
  }
  out << "published the board of language " << language << " (" << text.size() << " bytes)\n";
  return 0;
}

// One JSON list per line of the addresses that only differ in case beyond ASCII, made before they
// were compared so: each account keeps signing in with its own password.
int AdminCollisions(Storage& storage, std::ostream& out, std::ostream& err) {
  std::vector<std::vector<std::string>> groups;
  if (storage.FoldedCollisions(groups) != StoreStatus::Ok) {
    return StorageError(err);
  }
  // With no such addresses nothing is printed and the status is still 0.
  for (const auto& emails : groups) out << nlohmann::json(emails).dump() << "\n";
  return 0;
}

// One JSON object per line for each mail no relay took: the operator's own view, links and all.
int AdminOutbox(Storage& storage, std::ostream& out, std::ostream& err) {
  std::vector<OutboxMail> mails;
  if (storage.ListOutbox(mails) != StoreStatus::Ok) {
    return StorageError(err);
  }
  for (const OutboxMail& mail : mails) {
    const nlohmann::json line = {
        {"to", mail.recipient}, {"subject", mail.subject}, {"body", mail.body}, {"createdAt", mail.createdAt}};
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  return 0;
}

// What is wrong with an admin command's words, or empty: checked before the database is opened, so
// a mistyped command never creates a file.
std::string AdminUsage(const Arguments& args) {
  const std::string command = args.rest.empty() ? std::string() : args.rest[0];
  if (command.empty()) return "admin needs a command";
  // Run has already insisted on --db, so one option is always present and a second is accepted
  // only as --store-key for store-key. `show EMAIL --cards 3` is refused here, while the options
  // of `change` are left to ParseChange.
  const size_t keyOption = command == "store-key" && args.options.count("--store-key") ? 1 : 0;
  if (command != "change" && args.options.size() > 1 + keyOption)
    return "admin " + command + " takes no option but --db";
  const size_t words = args.rest.size();
  const bool known = command == "show" || command == "gift" || command == "change" || command == "message" ||
                     command == "outbox" || command == "store-key" || command == "ad" || command == "backup" ||
                     command == "restore" || command == "collisions";
  if (!known) return "unknown admin command " + command;
  if (command == "ad") {
    const std::string sub = words > 1 ? args.rest[1] : std::string();
    // The counts include the word "ad" itself: `ad remove ID` is 3 words. An unknown subcommand
    // gives 0 and so gets the usage text.
    const size_t adWords = sub == "list" ? 2 : sub == "remove" ? 3 : sub == "add" ? 8 : 0;
    return adWords != 0 && words == adWords
               ? std::string()
               : "usage: admin ad list | ad add KIND LANG TITLE TEXT PICTURE|- COLOR | ad remove ID";
  }
  // Counts the command word too, so `gift EMAIL COINS` is 3. The handlers index their words
  // without checking, which is sound only while these counts match what they read.
  const size_t wanted = command == "outbox" || command == "store-key" || command == "collisions" ? 1
                        : command == "show" || command == "change" || command == "backup" || command == "restore"
                            ? 2
                            : 3;
  return words == wanted ? std::string() : "wrong arguments for admin " + command;
}

// The store's receipt key file: the one named, else the one beside the database file.
std::string StoreKeyPath(const Arguments& args) {
  // The at() call would throw without --db, but Run has refused such a command line by then.
  auto named = args.options.find("--store-key");
  return named != args.options.end() ? named->second : StoreKey::DefaultPath(args.options.at("--db"));
}

// Prints the public half of the store's receipt key (made when missing), for the game to trust.
int AdminStoreKey(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::string error;
  auto key = StoreKey::Open(StoreKeyPath(args), error);
  if (!key) {
    err << "zelvuna-server: " << error << "\n";
    return 1;
  }
  out << key->PublicHex() << "\n";
  return 0;
}

// `backup FILE` and `restore FILE` of the embedded database, without opening it as the server does.
int AdminCopy(const Arguments& args, std::ostream& out, std::ostream& err) {
  const std::string& db = args.options.at("--db");
  const std::string& command = args.rest[0];
  const std::string& file = args.rest[1];
  if (IsPostgresUri(db)) {
    return UsageError(err, command + " is for a database file; on PostgreSQL use pg_dump and pg_restore");
  }
  std::string error;
  // Both calls take the source first and the target second, which is why the two arguments swap
  // places.
  const bool done =
      command == "backup" ? SqliteBackup::Backup(db, file, error) : SqliteBackup::Restore(file, db, error);
  if (!done) {
    err << "zelvuna-server: " << error << "\n";
    return 1;
  }
  out << (command == "backup" ? "backed up " + db + " to " + file : "restored " + db + " from " + file) << "\n";
  return 0;
}

// `ad list`, `ad add KIND LANG TITLE TEXT PICTURE|- COLOR` and `ad remove ID`: the house adverts.
int AdminAd(Storage& storage, const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // AdminUsage has checked the number of words for each subcommand, so the indexes below exist.
  const std::string& sub = words[1];
  if (sub == "list") {
    std::vector<Advert> all;
    if (storage.ListAdverts(all) != StoreStatus::Ok) return StorageError(err);
    for (const Advert& a : all)
      out << Adverts::Describe(a).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
  }
  if (sub == "remove") {
    uint64_t id = 0;
    if (!ParseNumber(words[2], id)) return UsageError(err, "the advert's id is a whole number");
    const StoreStatus removed = storage.RemoveAdvert(static_cast<int64_t>(id));
    if (removed == StoreStatus::NotFound) return UsageError(err, "no advert " + words[2]);
    if (removed != StoreStatus::Ok) return StorageError(err);
    out << "removed advert " << id << "\n";
    return 0;
  }
  // The leading 0 is no real id; AddAdvert supplies the one that is printed. A language other than
  // "0" or "1" becomes -1 and is left for Adverts::Check to judge, and "-" as the picture becomes
  // an empty string.
  Advert advert{0,        words[2], words[3] == "0" ? 0 : words[3] == "1" ? 1 : -1,
                words[4], words[5], words[6] == "-" ? std::string() : words[6],
                words[7], 0};
  if (std::string wrong = Adverts::Check(advert); !wrong.empty()) return UsageError(err, wrong);
  int64_t id = 0;
  if (storage.AddAdvert(advert, Now(), id) != StoreStatus::Ok) return StorageError(err);
  out << "added advert " << id << "\n";
  return 0;
}

// AdminUsage has already refused unknown commands, so the last line can stand for `message`
// without a test. A new command needs an entry there and a branch here; without the branch it
// would run as `message`.
int Admin(Storage& storage, const Arguments& args, std::ostream& out, std::ostream& err) {
  const std::string& command = args.rest[0];
  if (command == "ad") return AdminAd(storage, args.rest, out, err);
  if (command == "show") return AdminShow(storage, args.rest[1], out, err);
  if (command == "gift") return AdminGift(storage, args.rest[1], args.rest[2], out, err);
  if (command == "change") return AdminChange(storage, args, out, err);
  if (command == "outbox") return AdminOutbox(storage, out, err);
  if (command == "collisions") return AdminCollisions(storage, out, err);
  if (command == "store-key") return AdminStoreKey(args, out, err);
  return AdminMessage(storage, args.rest[1], args.rest[2], out, err);
}

// The web root and the connection cap of `serve`.
bool ReadServeOptions(const Arguments& args, ServeOptions& options, std::string& error) {
  if (auto found = args.options.find("--web-root"); found != args.options.end()) {
    options.webRoot = found->second;
    std::error_code failed;
    // The error_code overload does not throw, so a path that is missing or cannot be examined is
    // reported like one that is not a folder.
    if (!std::filesystem::is_directory(options.webRoot, failed)) {
      error = "--web-root " + options.webRoot + " is not a folder";
      return false;
    }
  }
  if (auto found = args.options.find("--access-log"); found != args.options.end()) options.accessLog = found->second;
  // ParseListen runs only when the option was given, and it fills the metrics host and port as
  // part of the test. Otherwise the host stays empty, which Serve reads as no metrics listener.
  if (auto found = args.options.find("--metrics-listen");
      found != args.options.end() && !ParseListen(found->second, options.metricsHost, options.metricsPort)) {
    error = "--metrics-listen must be HOST:PORT, with a port from 1 to 65535";
    return false;
  }
  if (auto found = args.options.find("--connections-per-address"); found != args.options.end()) {
    uint64_t number = 0;
    if (!ParseNumber(found->second, number) || number < 1 || number > 100000) {
      error = "--connections-per-address must be a number from 1 to 100000";
      return false;
    }
    options.connectionsPerAddress = static_cast<size_t>(number);
  }
  return true;
}

}  // namespace

int Cli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || (args[0] != "serve" && args[0] != "admin")) {
    return UsageError(err, args.empty() ? "a command is needed" : "unknown command " + args[0]);
  }
  const bool serve = args[0] == "serve";
  Arguments parsed;
  std::string error;
  // Each command has its own list, so a serve option given to admin counts as unknown. The admin
  // list covers its commands together, and AdminUsage narrows it afterwards.
  const std::vector<std::string> allowed =
      serve ? std::vector<std::string>{"--db",         "--listen",     "--password-passes", "--password-memory-mib",
                                       "--public-url", "--smtp-relay", "--smtp-from",       "--trusted-proxy",
                                       "--store-key",  "--web-root",   "--connections-per-address",
                                       "--metrics-listen", "--access-log", "--statistics-writes-per-minute"}
            : std::vector<std::string>{"--db",    "--language", "--cards",      "--question",
                                       "--coins", "--sales",    "--ad-removal", "--store-key"};
  if (!Split(args, 1, allowed, parsed, error)) {
    return UsageError(err, error);
  }
  if (!parsed.options.count("--db")) {
    return UsageError(err, "--db is required");
  }
  Settings settings;
  ServeOptions serveOptions;
  // References into serveOptions, so what ParseListen stores is what Serve later binds.
  std::string& host = serveOptions.host;
  int& port = serveOptions.port;
  if (serve) {
    if (!parsed.rest.empty()) {
      return UsageError(err, "unexpected argument " + parsed.rest[0]);
    }
    if (!parsed.options.count("--listen") || !ParseListen(parsed.options["--listen"], host, port)) {
      return UsageError(err, "--listen HOST:PORT is required, with a port from 1 to 65535");
    }
    // The listen address has to be parsed before this, because the default public URL is built
    // from it.
    if (!ReadCostAndLimits(parsed, settings, error) || !ReadMailAndProxies(parsed, host, port, settings, error) ||
        !ReadServeOptions(parsed, serveOptions, error)) {
      return UsageError(err, error);
    }
  }
  if (!serve) {
    if (std::string usage = AdminUsage(parsed); !usage.empty()) return UsageError(err, usage);
  }
  // Must come before OpenStorage, since a copy works on the database file without the server's own
  // storage on it.
  if (!serve && (parsed.rest[0] == "backup" || parsed.rest[0] == "restore")) return AdminCopy(parsed, out, err);
  // A restore holds the file alone; a server waits for none.
  std::optional<SqliteBackup::Lock> serving;
  // Declared ahead of the storage and outside the block, so the lock is held until Run returns and
  // is released only after the storage has been closed. PostgreSQL has no file to lock, so it
  // stays empty there.
  if (serve && !IsPostgresUri(parsed.options["--db"])) {
    serving.emplace(parsed.options["--db"], false);
    if (!serving->Held()) {
      err << "zelvuna-server: a restore is running on " << parsed.options["--db"] << "\n";
      return 1;
    }
  }
  if (!Secrets::Initialise()) {
    err << "zelvuna-server: the cryptography library could not start\n";
    return 1;
  }
  auto storage = OpenStorage(parsed.options["--db"], error);
  if (!storage) {
    err << "zelvuna-server: " << error << "\n";
    return 1;
  }
  if (serve) ServerLog::Info("storage: " + DescribeStorage(parsed.options["--db"]));
  if (!serve) return Admin(*storage, parsed, out, err);
  // Without its key the store sells nothing; the rest of the server runs.
  auto storeKey = StoreKey::Open(StoreKeyPath(parsed), error);
  if (!storeKey) ServerLog::Error("store: " + error + "; the sandbox store sells nothing");
  // The key stays in this function because Api does not own it; Serve returns before it is
  // destroyed. A null pointer tells the store that there is no key.
  return Serve(*storage, settings, storeKey ? &*storeKey : nullptr, serveOptions, err);
}

}  // namespace zelvuna::server
