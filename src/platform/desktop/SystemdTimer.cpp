/*
 * Installs, checks and removes a systemd user timer that runs a stored command every quarter of an
 * hour. Install and Installed build the unit texts with the same functions, so a changed command
 * makes Installed report false until Install runs again. The systemctl calls go through the runner
 * given to the constructor, so a caller can replace real process spawning. Install writes the
 * files before systemd is told of them, and Remove disables the timer before deleting them.
 */
#include "platform/desktop/SystemdTimer.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

extern char** environ;

namespace zelvuna {

namespace fs = std::filesystem;

namespace {
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the file as one step, as every other file the game writes.
bool WriteText(const fs::path& p, const std::string& text) {
  // The temporary file sits beside the target so that the rename stays within one filesystem and
  // replaces the old file in one step.
  const fs::path tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Flushing here brings out buffered write errors while they can still be reported and before
    // the old file is replaced.
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}
}  // namespace

SystemdTimer::SystemdTimer(Places places, std::vector<std::string> command, Runner run, Log& log)
    : places_(std::move(places)), command_(std::move(command)), run_(std::move(run)), log_(log) {}

SystemdTimer::Places SystemdTimer::UserPlaces() {
  Places p;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_CONFIG_HOME is ignored and HOME is used instead. With neither usable, unitDir
  // stays empty and SessionAvailable answers false.
  if (config && *config == '/')
    p.unitDir = std::string(config) + "/systemd/user";
  else if (home && *home)
    p.unitDir = std::string(home) + "/.config/systemd/user";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') p.runtimeDir = runtime;
  return p;
}

SystemdTimer::Runner SystemdTimer::SpawnRunner() {
  return [](const std::vector<std::string>& argv) -> int {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which outlive the spawn. The cast is there because
    // posix_spawnp takes non-const char pointers.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, so EINTR waits again; giving up would leave the child
    // unreaped.
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return -1;
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
}

std::string SystemdTimer::ExecLine(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) {
    // The explicit length 3 keeps the NUL in the set, as a plain C string would end before it. One
    // unusable word empties the whole line, which Install takes as a refusal.
    if (word.empty() || word.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return {};
    if (!line.empty()) line += ' ';
    line += '"';
    // The word /opt/my game/50% comes out as "/opt/my game/50%%": the quotes keep the space inside
    // one argument, and the doubled sign reads as a plain percent.
    for (char c : word) {
      if (c == '"' || c == '\\') line += '\\';
      if (c == '%') line += '%';  // a specifier
      if (c == '$') line += '$';  // a variable
      line += c;
    }
    line += '"';
  }
  return line;
}

std::string SystemdTimer::ServiceText() const {
  return "[Unit]\n"
         "Description=Zelvuna: post the daily reminders that are due\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=" +
         ExecLine(command_) + "\n";
}

std::string SystemdTimer::TimerText() {
  // The calendar line fires at minutes 0, 15, 30 and 45. Persistent runs the service once on
  // activation if a run was missed while the timer was inactive.
  return "[Unit]\n"
         "Description=Zelvuna: look for due reminders every quarter of an hour\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=*:0/15\n"
         "Persistent=true\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

bool SystemdTimer::SessionAvailable() const {
  if (places_.runtimeDir.empty() || places_.unitDir.empty()) return false;
  std::error_code ec;
  return fs::exists(fs::path(places_.runtimeDir) / "systemd" / "private", ec);
}

bool SystemdTimer::Installed() const {
  const fs::path dir(places_.unitDir);
  std::error_code ec;
  // An absent file reads as empty text and so never matches. The link in timers.target.wants is
  // what enabling creates for the WantedBy line, and exists follows it, so a dangling link counts
  // as not enabled.
  return ReadText(dir / kService) == ServiceText() && ReadText(dir / kTimer) == TimerText() &&
         fs::exists(dir / "timers.target.wants" / kTimer, ec);
}

bool SystemdTimer::Systemctl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"systemctl", "--user"};
  argv.insert(argv.end(), args.begin(), args.end());
  const int status = run_(argv);
  if (status == 0) return true;
  std::string shown;
  for (const std::string& a : args) shown += " " + a;
  log_.Error("reminders: systemctl --user" + shown + " failed (" + std::to_string(status) + ")");
  return false;
}

bool SystemdTimer::Install() {
  if (!SessionAvailable()) {
    log_.Error("reminders: no systemd user session; reminders are unavailable");
    return false;
  }
  // Checked before anything is written, so no unit with an empty ExecStart reaches the disk.
  if (ExecLine(command_).empty()) {
    log_.Error("reminders: the program's path cannot be written into a unit; reminders are unavailable");
    return false;
  }
  const fs::path dir(places_.unitDir);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!WriteText(dir / kService, ServiceText()) || !WriteText(dir / kTimer, TimerText())) {
    log_.Error("reminders: the timer's units could not be written to " + dir.string());
    return false;
  }
  // The reload comes first so that the manager knows the new files when it enables the timer; if
  // it fails, enabling is not tried.
  return Systemctl({"daemon-reload"}) && Systemctl({"enable", "--now", kTimer});
}

bool SystemdTimer::Remove() {
  const fs::path dir(places_.unitDir);
  std::error_code ec;
  const bool present = fs::exists(dir / kTimer, ec) || fs::exists(dir / kService, ec);
  if (!present) return true;
  bool ok = true;
  // Disabling needs the unit file still in place, since its [Install] section names the links to
  // remove. Without a session this is skipped and the link is deleted by hand below.
  if (SessionAvailable()) ok = Systemctl({"disable", "--now", kTimer});
  fs::remove(dir / "timers.target.wants" / kTimer, ec);
  fs::remove(dir / kTimer, ec);
  fs::remove(dir / kService, ec);
  // The call stands left of && so that the reload runs even after a failed disable.
  if (SessionAvailable()) ok = Systemctl({"daemon-reload"}) && ok;
  return ok;
}

}  // namespace zelvuna
