#pragma once
// The systemd user timer that runs `zelvuna remind` while the game is closed: its two unit files in
// the user's unit folder, enabled and started through `systemctl --user`, run from an argument vector
// (never a shell).

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Log.hpp"

namespace zelvuna {

class SystemdTimer {
 public:
  static constexpr const char* kService = "zelvuna-remind.service";
  static constexpr const char* kTimer = "zelvuna-remind.timer";

  // Runs a program from its argument vector and gives its exit status; -1 when it could not be run.
  using Runner = std::function<int(const std::vector<std::string>& argv)>;

  struct Places {
    std::string unitDir;     // ~/.config/systemd/user
    std::string runtimeDir;  // $XDG_RUNTIME_DIR: holds systemd/private while a user manager runs
  };

  // `command` is what the timer runs: the program and its arguments.
  SystemdTimer(Places places, std::vector<std::string> command, Runner run, Log& log);

  // The user's own places ($XDG_CONFIG_HOME or ~/.config, and $XDG_RUNTIME_DIR).
  static Places UserPlaces();
  // Runs programs with posix_spawnp and waits for them.
  static Runner SpawnRunner();
  // A command as systemd's ExecStart= reads it: each word quoted, with specifiers and variables
  // escaped. Empty when a word holds something a unit line cannot carry (a line break, a NUL).
  static std::string ExecLine(const std::vector<std::string>& command);

  // A systemd user manager runs for this user.
  bool SessionAvailable() const;
  // The unit files are in place as this program writes them, and the timer is enabled.
  bool Installed() const;
  // Writes the units and enables and starts the timer. False (logged) when it could not.
  bool Install();
  // Stops and disables the timer and removes the units. False (logged) when it could not.
  bool Remove();

  std::string ServiceText() const;
  static std::string TimerText();

 private:
  bool Systemctl(const std::vector<std::string>& args);

  Places places_;
  std::vector<std::string> command_;
  Runner run_;
  Log& log_;
};

}  // namespace zelvuna
