/*
 * Turns the command line of `zelvuna play` into one run of the game and an exit status. Each
 * argument is looked up in a table of options whose handlers fill a PlayOptions, and checks on
 * combinations follow once all are read. RunPlay then finds the assets and tries a window if one
 * is wanted. Otherwise, or when no window opens, it builds a headless session, which plays either
 * a script or a list of steps. Reasons for refusing go to the error stream, the session's own
 * output to the other.
 */
#include "PlayCommand.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "AssetRoot.hpp"
#include "Game.hpp"
#include "HeadlessSession.hpp"
#include "PlatformRun.hpp"
#include "Script.hpp"
#include "platform/engine/WebAddress.hpp"
#include "platform/storage/DataDirectory.hpp"

namespace zelvuna {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadOptions = 2;
// 16 shifted left by 20 is 16,777,216 bytes, the 16 MiB that ReadScriptFile's message names;
// change both together.
constexpr size_t kMostScriptBytes = 16u << 20;
constexpr double kDefaultSeconds = 3;
// Where the game's server serves the message board (the language number follows).
constexpr const char* kServerBoardPath = "/board/2024/zlv_android_";

constexpr const char* kHelp =
    "usage: zelvuna play [OPTION]...\n"
    "Starts the game: in a window when a display is there, else headless for a few seconds.\n"
    "\n"
    "  --data-dir DIR       where the save and the preferences live (default: "
    "$XDG_DATA_HOME/zelvuna)\n"
    "  --assets ROOT        a folder holding assets/ and content/ (default: beside the program,\n"
    "                       ../share/zelvuna from it, or the source tree)\n"
    "  --headless           no window\n"
    "  --script FILE        run a scripted session, one step a line (- for standard input)\n"
    "  --seed N             random numbers from seed N, so a session repeats exactly\n"
    "                       (default: a new seed at each launch)\n"
    "  --now YYYY-MM-DDTHH:MM:SS   the device's local time at start (headless; default: now)\n"
    "  --screen W H         the screen's size in pixels (headless; default: 1080 2220)\n"
    "  --offline            no internet: a window runs without the game server, a headless run\n"
    "                       starts unreachable (`net on` in a script)\n"
    "  --server URL         the game server (http://HOST:PORT) for cloud backup, leaderboards and\n"
    "                       the message board; a headless run talks to it only when given\n"
    "  --server-ca FILE     trust the certificates (PEM) in FILE for an https --server, in place\n"
    "                       of the system's (a deployment with a certificate of its own)\n"
    "  --insecure-server    allow a plain http:// --server on another host than this machine\n"
    "                       (passwords then travel in the clear; refused without it)\n"
    "  --store-key HEX      the public key (64 hexadecimal digits) of the store's receipts that the\n"
    "                       game trusts (`zelvuna-server admin --db DB store-key` prints it);\n"
    "                       without it the store grants nothing\n"
    "  --board-prefix URL   where the message board is fetched from, for this run (the language\n"
    "                       number is appended; default with --server: URL/board/2024/zlv_android_);\n"
    "                       a headless run fetches it only when given\n"
    "  --config-dir DIR     where the key of the sealed secrets lives (default:\n"
    "                       $XDG_CONFIG_HOME/zelvuna); a headless run keeps its secrets (sealed in\n"
    "                       the data folder) only when given, else in memory for the run\n"
    "  --seconds N          run N seconds of virtual time (a step; implies --headless)\n"
    "  --click PATH         click a node (a step; implies --headless)\n"
    "  --screenshot PNG     draw the screen into a file (a step; implies --headless)\n"
    "  -h, --help           show this help\n"
    "\n"
    "Exit status: 0 when the session ran through, 1 when the game could not start or a step\n"
    "failed, 2 for bad options or a bad script line.\n";

// A session of the old kind is a list of steps given as options, run in order after start-up.
struct Step {
  // The kind decides what the value means: a node's path for Click, a file for Screenshot. Wait
  // uses the seconds and keeps the text only as it was typed.
  enum Kind { Wait, Click, Screenshot } kind;
  std::string value;
  double seconds = 0;
};

struct PlayOptions {
  std::string dataDir = DefaultDataDirectory();
  bool dataDirGiven = false;
  std::string assetRoot;  // empty: found beside the program
  Vec2 screen{1080, 2220};
  bool headless = false;
  bool offline = false;
  bool insecureServer = false;
  bool help = false;
  std::optional<uint64_t> seed;
  std::optional<LocalDateTime> now;
  std::optional<std::string> script;
  std::optional<std::string> boardPrefix;
  std::optional<std::string> server;
  std::optional<std::string> configDir;
  std::optional<std::string> storeKey;
  std::optional<std::string> serverCa;
  std::vector<Step> steps;
};

// ---- Options ----

using Values = std::vector<std::string>;

// One row of the option table: the exact spelling, how many arguments follow it, and the handler.
// A handler gets exactly that many values, so it may index them without checking, and it returns
// false only after writing the reason to the stream.
struct Option {
  std::string_view name;
  size_t values;
  bool (*apply)(PlayOptions&, const Values&, std::ostream&);
};

// The result is false in every case, so a handler can end with `check || Bad(...)` and report and
// refuse in one expression.
bool Bad(std::ostream& err, const std::string& message) {
  err << "zelvuna play: " << message << "\n";
  return false;
}

bool ApplySeconds(PlayOptions& o, const Values& v, std::ostream& err) {
  auto s = ParseSeconds(v[0]);
  if (!s)
    return Bad(err, "--seconds needs a number of seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxWaitSeconds)) + ", not \"" + v[0] + "\"");
  // Steps keep the order of the command line, so `--seconds 2 --click A --seconds 1` waits, clicks
  // and waits again.
  o.steps.push_back({Step::Wait, v[0], *s});
  o.headless = true;
  return true;
}

bool ApplySeed(PlayOptions& o, const Values& v, std::ostream& err) {
  uint64_t seed = 0;
  auto [end, ec] = std::from_chars(v[0].data(), v[0].data() + v[0].size(), seed, 10);
  // Parsing must use up the whole text: "12x" stops at the x and is refused, as are "-1", since
  // the target is unsigned, and 18446744073709551616, which is one past the largest 64-bit value.
  if (ec != std::errc() || end != v[0].data() + v[0].size() || v[0].empty())
    return Bad(err, "--seed needs a whole number from 0 to 18446744073709551615, not \"" + v[0] + "\"");
  o.seed = seed;
  return true;
}

bool ApplyNow(PlayOptions& o, const Values& v, std::ostream& err) {
  // An unreadable time leaves the optional empty, and the next line turns that into the error.
  o.now = ParseLocalDateTime(v[0]);
  return o.now || Bad(err, "--now needs a local time as YYYY-MM-DDTHH:MM:SS, not \"" + v[0] + "\"");
}

bool ApplyScreen(PlayOptions& o, const Values& v, std::ostream& err) {
  // Both numbers are parsed before either is judged, so one message can quote the pair as it was
  // given.
  auto w = ParseWhole(v[0], kLeastScreen, kMostScreen), h = ParseWhole(v[1], kLeastScreen, kMostScreen);
  if (!w || !h)
    return Bad(err, "--screen needs a width and a height in pixels from " + std::to_string(kLeastScreen) + " to " +
                        std::to_string(kMostScreen) + ", not \"" + v[0] + " " + v[1] + "\"");
  o.screen = {static_cast<float>(*w), static_cast<float>(*h)};
  return true;
}

// The host of an http(s) address: after the scheme and any user, before the port and the path.
std::string HostOf(std::string_view url) {
  const size_t start = url.find("://");
  std::string_view rest = start == std::string_view::npos ? url : url.substr(start + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // An IPv6 address holds colons of its own, so it is taken from between its brackets; the cut at
  // the first colon below would break it apart.
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(1, rest.find(']') - 1));
  return std::string(rest.substr(0, rest.find(':')));
}

bool LoopbackHost(const std::string& host) {
  std::string lower = host;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, lower.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  if (inet_pton(AF_INET6, lower.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  // Names are compared, not looked up: a host name other than localhost counts as another machine
  // even if it resolves to this one.
  return lower == "localhost";
}

// A plain http:// server on another machine would be sent the cloud passwords in the clear.
bool InTheClearOffThisMachine(std::string_view url) {
  std::string scheme(url.substr(0, url.find("://")));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" && !LoopbackHost(HostOf(url));
}

// The server's address, without the slashes that may end it: routes are appended to it.
bool ApplyServer(PlayOptions& o, const Values& v, std::ostream& err) {
  if (!IsOpenableWebAddress(v[0]))
    return Bad(err, "--server needs an http or https address with a host, not \"" + v[0] + "\"");
  std::string url = v[0];
  while (url.back() == '/') url.pop_back();
  o.server = url;
  return true;
}

// A step only makes sense in a headless session, so adding one also turns the window off; no
// separate --headless is needed.
bool ApplyStep(PlayOptions& o, Step::Kind kind, const std::string& value) {
  o.steps.push_back({kind, value});
  o.headless = true;
  return true;
}

// ParseOptions checks the number of values before it calls a handler. In the flag rows the
// assignment itself is the result: it stores true and so also reports success.
constexpr Option kOptions[] = {
    {"--help", 0, [](PlayOptions& o, const Values&, std::ostream&) { return o.help = true; }},
    {"-h", 0, [](PlayOptions& o, const Values&, std::ostream&) { return o.help = true; }},
    {"--headless", 0, [](PlayOptions& o, const Values&, std::ostream&) { return o.headless = true; }},
    {"--offline", 0, [](PlayOptions& o, const Values&, std::ostream&) { return o.offline = true; }},
    {"--insecure-server", 0, [](PlayOptions& o, const Values&, std::ostream&) { return o.insecureServer = true; }},
    {"--data-dir", 1,
     [](PlayOptions& o, const Values& v, std::ostream& err) {
       // Handlers may store a value before judging it, because a false result ends ParseOptions
       // and then RunPlay, and the options are not used after that.
       o.dataDir = v[0];
       // Remembered apart from the folder itself, which always has a default: RunPlay moves to a
       // throwaway folder only when the player did not choose one.
       o.dataDirGiven = true;
       return !v[0].empty() || Bad(err, "--data-dir needs a folder");
     }},
    {"--config-dir", 1,
     [](PlayOptions& o, const Values& v, std::ostream& err) {
       o.configDir = v[0];
       return !v[0].empty() || Bad(err, "--config-dir needs a folder");
     }},
    {"--assets", 1,
     [](PlayOptions& o, const Values& v, std::ostream& err) {
       o.assetRoot = v[0];
       return !v[0].empty() || Bad(err, "--assets needs a folder");
     }},
    {"--script", 1,
     [](PlayOptions& o, const Values& v, std::ostream&) {
       o.script = v[0];
       return o.headless = true;
     }},
    {"--board-prefix", 1,
     [](PlayOptions& o, const Values& v, std::ostream& err) {
       o.boardPrefix = v[0];
       return IsOpenableWebAddress(v[0]) ||
              Bad(err, "--board-prefix needs an http or https address with a host, not \"" + v[0] + "\"");
     }},
    {"--server", 1, ApplyServer},
    {"--server-ca", 1,
     [](PlayOptions& o, const Values& v, std::ostream& err) {
       std::error_code ec;
       o.serverCa = v[0];
       // The overload with an error code returns false for a path that is missing or cannot be
       // examined, where the other one could throw.
       return std::filesystem::is_regular_file(v[0], ec) ||
              Bad(err, "--server-ca needs a file of PEM certificates, not \"" + v[0] + "\"");
     }},
    {"--store-key", 1,
     [](PlayOptions& o, const Values& v, std::ostream& err) {
       // The length and the alphabet are both checked, so a prefix such as 0x is refused. Either
       // case is accepted here and RunSettings lowers it.
       bool hex = v[0].size() == 64 && v[0].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
       o.storeKey = v[0];
       return hex || Bad(err, "--store-key needs a public key of 64 hexadecimal digits, not \"" + v[0] + "\"");
     }},
    {"--seed", 1, ApplySeed},
    {"--now", 1, ApplyNow},
    {"--screen", 2, ApplyScreen},
    {"--seconds", 1, ApplySeconds},
    {"--click", 1, [](PlayOptions& o, const Values& v, std::ostream&) { return ApplyStep(o, Step::Click, v[0]); }},
    {"--screenshot", 1,
     [](PlayOptions& o, const Values& v, std::ostream&) { return ApplyStep(o, Step::Screenshot, v[0]); }},
};

// Reads the arguments from left to right, stopping at the first bad one. A repeated option
// overwrites its earlier value, except for steps, which add up. Help is only noted here, so an
// invalid argument beside --help is still an error.
bool ParseOptions(const std::vector<std::string>& args, PlayOptions& o, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* option = nullptr;
    for (const Option& candidate : kOptions)
      if (candidate.name == args[i]) option = &candidate;
    if (!option) return Bad(err, "unknown option " + args[i] + " (see zelvuna play --help)");
    // Counts what is left after the option: for `--screen 800` at the end, 2 - 0 - 1 = 1 value
    // remains where two are needed. This also keeps the range copied below inside the list.
    if (args.size() - i - 1 < option->values)
      return Bad(err, args[i] + " needs " + (option->values == 1 ? "a value" : "two values"));
    Values values(args.begin() + static_cast<long>(i) + 1, args.begin() + static_cast<long>(i + 1 + option->values));
    if (!option->apply(o, values, err)) return false;
    // Skips the values just used; the loop's own increment then steps past the option's name.
    i += option->values;
  }
  // Checks on pairs of options wait until the loop is done, so the order in which they were typed
  // does not matter: --insecure-server may follow --server.
  if (o.script && !o.steps.empty()) return Bad(err, "--script cannot be mixed with --seconds, --click or --screenshot");
  if (o.server && !o.insecureServer && InTheClearOffThisMachine(*o.server))
    return Bad(err, "--server " + *o.server +
                        " would carry passwords in the clear: use https://, a loopback address, or --insecure-server");
  return true;
}

// ---- Start-up ----

// The game's settings for this run: the server and where the message board comes from.
Settings RunSettings(const PlayOptions& o) {
  Settings settings;
  if (o.server) {
    settings.serverUrl = *o.server;
    settings.messageBoardPrefix = *o.server + kServerBoardPath;
  }
  // Comes after the server's block so that a prefix given by hand replaces the one derived from
  // the server, while the server stays in use for the rest.
  if (o.boardPrefix) settings.messageBoardPrefix = *o.boardPrefix;
  if (o.storeKey) {
    settings.storePublicKey = *o.storeKey;
    // Lowered so that one key has one spelling in the settings, however it was typed.
    for (char& c : settings.storePublicKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return settings;
}

// A new seed at each launch, so that no two installs draw the same player identity.
uint64_t LaunchSeed() {
  // Each draw is 32 bits wide, so one fills the upper half and the other the lower. The standard
  // lets random_device be a plain deterministic generator where no random source exists, and the
  // clock mixed in next still sets launches apart in that case.
  std::random_device device;
  uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  seed ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // splitmix64's finaliser spreads the clock's low bits over the whole word.
  seed = (seed ^ (seed >> 30)) * 0xbf58476d1ce4e5b9ULL;
  seed = (seed ^ (seed >> 27)) * 0x94d049bb133111ebULL;
  return seed ^ (seed >> 31);
}

// The asset root to use; empty (with the reason on `err`) when there is none.
std::string ChooseAssetRoot(const PlayOptions& o, std::ostream& err) {
  if (!o.assetRoot.empty()) {
    // A folder named by the player is used or refused, never swapped for one found by searching,
    // so a mistyped --assets does not quietly run other content.
    if (HoldsAssets(o.assetRoot)) return o.assetRoot;
    err << "zelvuna play: --assets " << o.assetRoot << " holds no assets/scene/main.json and content/\n";
    return {};
  }
  if (std::string root = FindAssetRoot(); !root.empty()) return root;
  err << "zelvuna play: the game's assets are not in any of:";
  for (const std::string& place : AssetRootCandidates()) err << " " << place;
  err << " (use --assets ROOT)\n";
  return {};
}

HeadlessSessionOptions SessionOptions(const PlayOptions& o, const std::string& assetRoot) {
  MachineFacts machine = Machine();
  HeadlessSessionOptions s;
  s.dataDir = o.dataDir;
  s.assetRoot = assetRoot;
  s.screen = o.screen;
  // The seed is drawn only when none was given; with --seed the random numbers are the same at
  // every run.
  s.seed = o.seed ? *o.seed : LaunchSeed();
  s.start = o.now ? *o.now : machine.now;
  s.language = machine.language;
  s.online = !o.offline;
  s.settings = RunSettings(o);
  // Requests really go out only to an address given for this run.
  s.network = o.boardPrefix || o.server;
  // An empty folder name is how the session is told to keep its secrets in memory, so leaving out
  // --config-dir stores none on disk.
  s.configDir = o.configDir.value_or("");
  s.serverCa = o.serverCa.value_or("");
  return s;
}

// ---- Sessions ----

WindowRun WindowRunOf(const PlayOptions& o, const std::string& assetRoot) {
  WindowRun run;
  run.dataDir = o.dataDir;
  run.assetRoot = assetRoot;
  // Passed on as an optional, unlike in SessionOptions, so the window's side can tell a folder
  // that was not given from one that was.
  run.configDir = o.configDir;
  run.settings = RunSettings(o);
  run.serverCa = o.serverCa.value_or("");
  // Offline: no game server for this run.
  if (o.offline) run.settings.serverUrl.clear();
  run.seed = o.seed ? *o.seed : LaunchSeed();
  return run;
}

// Carries out one step and says whether it worked. A click fails when the path names no active
// node, a screenshot when the picture could not be made; waiting cannot fail.
bool RunStep(const Step& s, HeadlessSession& session, std::ostream& out) {
  HeadlessDriver& driver = session.Driver();
  switch (s.kind) {
    case Step::Wait:
      driver.Seconds(s.seconds);
      return true;
    case Step::Click:
      if (driver.Click(s.value)) return true;
      out << "! no active node " << s.value << " to click\n";
      return false;
    case Step::Screenshot:
      if (!session.Screenshot(s.value)) return false;
      out << "screenshot " << s.value << "\n";
      return true;
  }
  return false;
}

// Steps given as options; the log and a summary of the record are printed.
int RunSteps(const PlayOptions& o, HeadlessSession& session, std::ostream& out) {
  bool ok = true;
  for (const Step& s : o.steps) {
    // The step stands to the left of &&, so it runs even after an earlier one failed. One failure
    // still makes the final status 1, since ok never turns true again.
    ok = RunStep(s, session, out) && ok;
    // Collected after each step, so that an opened address or a copied text is printed right
    // behind the step that caused it. Of a copied text only the size is shown.
    for (const std::string& url : session.TakeOpened()) out << "open " << url << "\n";
    for (const std::string& text : session.TakeCopied()) out << "copy " << text.size() << " bytes\n";
  }
  Game& game = session.GetGame();
  Genel& g = game.GetGenel();
  // The summary reads the record from the running game, so it is printed before Shutdown.
  out << "After " << game.GetEngine().RealTimeSinceStart() << " s (" << session.Driver().FramesRendered()
      << " frames): language " << g.veri.dilNo << ", cards " << g.VeriGet("kart") << ", coins " << g.VeriGet("jeton")
      << ", question " << g.VeriGet("soru") << " of " << g.iToplamSoruSay << ", player " << g.veri.oyuncuID << "\n";
  // Shutdown is what lands pending work and writes the record; destroying the session does not
  // call it here.
  game.Shutdown();
  return ok ? kOk : kFailed;
}

// A script file's text; nothing (and the reason on err) when it cannot be read.
std::optional<std::string> ReadScriptFile(const std::string& path, std::ostream& err) {
  DiskFileSystem disk;
  auto bytes = disk.ReadAll(path, kMostScriptBytes);
  // An empty file is a valid, empty script: the optional holds a value even when there are no
  // bytes.
  if (bytes) return std::string(bytes->begin(), bytes->end());
  // A failed read does not say why, so the file is looked for again to choose between the two
  // messages.
  err << "zelvuna play: --script " << path << ": "
      << (disk.Exists(path) ? "cannot be read, or larger than 16 MiB" : "no such file") << "\n";
  return std::nullopt;
}

// A run that wanted a window and got none plays on a folder of its own: on the player's folder it
// would choose the language and the next run in a window would never show the picker.
bool UseThrowawayDataDir(PlayOptions& o, std::ostream& err) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "zelvuna-headless-XXXXXX").string();
  // Used when the system names no usable temporary folder, as when TMPDIR points to a missing one.
  if (ec) pattern = "/tmp/zelvuna-headless-XXXXXX";
  // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable copy that
  // ends in a zero byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    err << "zelvuna play: no folder for a headless run could be made in " << pattern << "\n";
    return false;
  }
  // The buffer now holds the real name of the folder that was made. This must happen before
  // SessionOptions copies the data folder.
  o.dataDir = name.data();
  err << "zelvuna play: headless on a throwaway data folder, " << o.dataDir << " (" << DefaultDataDirectory()
      << " is left for the game in a window; --data-dir chooses)\n";
  return true;
}

int RunHeadless(const PlayOptions& o, const std::string& assetRoot, std::istream& in, std::ostream& out,
                std::ostream& err) {
  // A script from standard input ("-") is run as it comes, line by line.
  std::optional<std::istringstream> file;
  // A script file is read in full before the session exists, so an unreadable one ends with status
  // 2 and the game is never started.
  if (o.script && *o.script != "-") {
    std::optional<std::string> text = ReadScriptFile(*o.script, err);
    if (!text) return kBadOptions;
    file.emplace(*text);
  }
  HeadlessSession session(SessionOptions(o, assetRoot));
  if (!o.script) {
    // Without a script the log is printed as it comes. With one, the lines stay in the session
    // until TakeLog is called.
    session.EchoLog(out);
    out << "Zelvuna (headless): data in " << o.dataDir << ", content from " << assetRoot << "\n";
  }
  if (!session.Boot()) {
    // For a script this prints the start-up log that was held back, which contains the reason.
    // Without a script, EchoLog has already sent the game's lines to the output.
    for (const std::string& line : session.TakeLog()) err << "  " << line << "\n";
    err << "zelvuna play: the game could not start (see the log above)\n";
    return kFailed;
  }
  if (!o.script) return RunSteps(o, session, out);
  return Script(session, out, err).Run(file ? *file : in);
}

}  // namespace

int RunPlay(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  PlayOptions o;
  if (!ParseOptions(args, o, err)) return kBadOptions;
  if (o.help) {
    out << kHelp;
    return kOk;
  }
  std::string assetRoot = ChooseAssetRoot(o, err);
  // The same empty result has two meanings: a root the player named and that was refused is a bad
  // option, status 2, while finding none by searching is a failed start, status 1.
  if (assetRoot.empty()) return o.assetRoot.empty() ? kFailed : kBadOptions;
  const bool windowWanted = !o.headless;
  // A window run that returns a status ends here. When no window opens there is no status, and
  // control falls through to the headless run below.
  if (windowWanted && WindowAvailable())
    if (std::optional<int> status = RunWindow(WindowRunOf(o, assetRoot), out, err)) return *status;
  // Applies only to a run that fell back from a window. An explicit --headless, or a step or
  // script that implies it, plays on the default data folder.
  if (windowWanted && !o.dataDirGiven && !UseThrowawayDataDir(o, err)) return kFailed;
  // A run with nothing to do gets one wait of three seconds. A script brings its own steps and
  // must not get one.
  if (o.steps.empty() && !o.script) o.steps.push_back({Step::Wait, "3", kDefaultSeconds});
  return RunHeadless(o, assetRoot, in, out, err);
}

}  // namespace zelvuna
