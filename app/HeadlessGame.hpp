#pragma once
// A whole game without a window, for tests, benchmarks and the scripted runner. The world (data
// files, device, credentials) lives outside the game, so a test can end one launch and start the
// next on the same device.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Game.hpp"
#include "platform/headless/FakeDevice.hpp"
#include "platform/headless/FakeHttp.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/headless/MemoryCredentialStore.hpp"
#include "platform/headless/MemoryFileSystem.hpp"
#include "platform/headless/RecordingClipboard.hpp"
#include "platform/headless/RecordingNotifications.hpp"

namespace zelvuna {

// The device the game runs on, kept across launches.
struct HeadlessWorld {
  MemoryFileSystem data;
  FakeDevice device;
  MemoryCredentialStore credentials;
  FakeHttp http;                     // scripted web answers (none: every request fails as offline)
  RecordingClipboard clipboard;      // the desktop's clipboard: what the share chooser copied
  RecordingNotifications reminders;  // the device's local notifications: they outlive a launch
  std::string dataDir = "/data/zelvuna";
};

struct HeadlessOptions {
  // Where content/ and assets/ are read from: the source tree by default.
  std::string assetRoot;
  // Files laid over the asset tree (name relative to the root), for small test content.
  std::map<std::string, std::string> overlay;
  // Packaged files that are missing from this build (names relative to the root).
  std::set<std::string> missing;
  Vec2 screen{1080, 2220};
  uint64_t seed = 1;
  Settings settings;
  // Draws the frames in place of the null renderer (an offscreen SDL renderer, for benchmarks); not
  // owned. The driver's FramesRendered() counts only the null renderer's frames.
  Renderer* renderer = nullptr;
  // Web requests go here in place of the world's scripted answers (a real client against a test
  // server); not owned.
  Http* http = nullptr;
  // The leaderboards' provider (a recording fake); null: the game's own server over the web client.
  // Not owned.
  GameServices* gameServices = nullptr;
  // The purchase service (a recording fake); null: the sandbox store over the web client. Not owned.
  Store* store = nullptr;
  // The share sheet (a recording fake); null: the game's own chooser. Not owned.
  ShareSheet* shareSheet = nullptr;
  // The advertising service (a recording fake); null: house adverts from the game's server. Not owned.
  AdService* adService = nullptr;
};

class HeadlessGame {
 public:
  HeadlessGame(HeadlessWorld& world, HeadlessOptions options = {});
  ~HeadlessGame();

  // Builds the scene and runs creation and start. False when the layout is broken.
  bool Boot() { return game_->Boot(); }

  Game& GetGame() { return *game_; }
  Genel& GetGenel() { return game_->GetGenel(); }
  HeadlessDriver& Driver() { return *driver_; }
  PreferenceStore& Prefs() { return game_->Prefs(); }
  const Log& GetLog() { return game_->GetLog(); }

 private:
  class AssetFiles;
  std::unique_ptr<AssetFiles> assets_;
  NullRenderer renderer_;
  RecordingAudio audio_;
  std::unique_ptr<GamePlatform> platform_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<HeadlessDriver> driver_;
};

// The source tree's folder (content/ and assets/).
std::string SourceAssetRoot();

}  // namespace zelvuna
