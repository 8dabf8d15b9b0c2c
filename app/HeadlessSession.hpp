#pragma once
// The game on this machine's disk without a window: the data directory is a real folder (so the
// next session on it is the next launch), the device's clock runs on the virtual clock, and what is
// logged and played is kept for the session's output.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Game.hpp"
#include "platform/headless/ClockDevice.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/headless/MemoryCredentialStore.hpp"
#include "platform/headless/RecordingClipboard.hpp"
#include "platform/headless/RecordingNotifications.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "platform/storage/LazyFiles.hpp"

namespace zelvuna {

struct HeadlessSessionOptions {
  std::string dataDir;
  std::string assetRoot;  // holds assets/ and content/
  Vec2 screen{1080, 2220};
  uint64_t seed = 1;
  LocalDateTime start;  // the device's local time at start
  std::string language = "en";
  bool online = true;
  Settings settings;
  // Web requests really go out (to the server or the board prefix the session was given); without
  // them they fail at once, as from an unreachable server, and nothing leaves the machine.
  bool network = false;
  // Where the key of the sealed secrets is kept: with it, the cloud password and the device key are
  // sealed in the data folder as in the window (never in the desktop's keyring), so a later session
  // on the same folder signs in by itself; without it they live in memory for this session only.
  std::string configDir;
  // The certificates an https server is checked against instead of the system's (empty: those).
  std::string serverCa;
};

class HeadlessSession {
 public:
  explicit HeadlessSession(const HeadlessSessionOptions& options);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Log lines are kept for TakeLog(); with an echo they are printed there as they come instead.
  void EchoLog(std::ostream& out);
  // Builds the scene and starts the game. False when it cannot run (the log says why).
  bool Boot() { return game_->Boot(); }

  Game& GetGame() { return *game_; }
  HeadlessDriver& Driver() { return *driver_; }
  ClockDevice& GetDevice() { return device_; }
  const HeadlessSessionOptions& Options() const { return options_; }
  // Draws the scene as it stands into the PNG file `path`; false (the game's log says why) when it
  // could not be made.
  bool Screenshot(const std::string& path);

  // What was logged, played and opened since the previous call (start-up's included).
  std::vector<std::string> TakeLog();
  std::vector<std::string> TakeSounds();
  std::vector<std::string> TakeOpened();
  // The texts the game put on the clipboard since the previous call (none reach the desktop).
  std::vector<std::string> TakeCopied();
  // The reminders scheduled and cancelled since the previous call (none reach the desktop).
  std::vector<RecordingNotifications::Call> TakeReminders();

 private:
  HeadlessSessionOptions options_;
  DiskFileSystem files_;
  ClockDevice device_;
  Log secretsLog_;
  std::unique_ptr<CredentialStore> credentials_;
  std::unique_ptr<Http> http_;
  NullRenderer renderer_;
  RecordingAudio audio_;
  RecordingClipboard clipboard_;
  RecordingNotifications reminders_;
  GamePlatform platform_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<HeadlessDriver> driver_;
  std::unique_ptr<LazyFiles> pictures_;  // where the platform fetches pictures as first shown
  std::vector<std::string> log_;
};

}  // namespace zelvuna
