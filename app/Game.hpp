#pragma once
// The composition root: builds the scene from its layout, creates the game's components, binds the
// buttons to their handlers and hands everything the services of the platform it runs on.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameServices.hpp"
#include "platform/engine/Services.hpp"
#include "services/RekorServis.hpp"

namespace zelvuna {

class BildirimKod;
class ChooserShareSheet;
class NotificationScheduler;
class Clipboard;
class AdService;
class ReklamEkrani;
class RekorEkrani;
class ServerAdService;
class SandboxKasa;
class ServerGameServices;
class ServerStore;
class Store;
class ShareSheet;

// What a platform back-end (desktop window, headless driver) provides to a game.
struct GamePlatform {
  FileSystem& dataFiles;         // where the save and the preferences live
  const FileSystem& assetFiles;  // where the packaged content and layouts are read from
  std::string assetRoot;         // folder holding content/ and assets/
  std::string dataDir;
  Device& device;
  CredentialStore& credentials;
  Http& http;  // polled at the start of every frame
  Renderer& renderer;
  Audio& audio;
  Vec2 screen{1080, 2220};
  uint64_t seed = 1;
  Settings settings;
  // The leaderboards' provider; null: the game's own server (settings.serverUrl). Not owned.
  GameServices* gameServices = nullptr;
  // The advertising service; null: house adverts from the game's own server. Not owned.
  AdService* adService = nullptr;
  // The purchase service; null: the sandbox store over the game's own server. Not owned.
  Store* store = nullptr;
  // The share sheet; null: the chooser drawn in the game (panelPaylas). Not owned.
  ShareSheet* shareSheet = nullptr;
  // The desktop's clipboard (the chooser copies to it); null: none. Not owned.
  Clipboard* clipboard = nullptr;
  // Where the daily reminders are scheduled; null: the platform posts none. Not owned.
  NotificationScheduler* notifications = nullptr;
};

class Game {
 public:
  static constexpr const char* kSceneLayout = "assets/scene/main.json";
  static constexpr const char* kPreferenceFile = "prefs.json";

  explicit Game(GamePlatform& platform);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Builds the scene and runs every component's creation and start. False when the layout is broken
  // (the log says why); the game cannot run then.
  bool Boot();
  // The player closes the app (the window, or a script's `quit`): what is in flight lands and the
  // record is written. A crash runs none of this.
  void Shutdown();

  Engine& GetEngine() { return *engine_; }
  Log& GetLog() { return log_; }
  PreferenceStore& Prefs() { return *prefs_; }
  Services& GetServices() { return *services_; }
  Genel& GetGenel() { return *genel_; }
  // The house adverts (null when the platform brings its own advertising service).
  ServerAdService* HouseAdverts() { return serverAds_.get(); }

 private:
  void AttachComponents(Node& node, const nlohmann::json& game);
  void BindButtons(Node& node);
  RekorTablolari Tablolar() const;

  GamePlatform& platform_;
  Log log_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Resources> resources_;
  Random random_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<ServerGameServices> serverGames_;  // when the platform brings no game services
  GameServices* gameServices_ = nullptr;
  RekorEkrani* rekorEkrani_ = nullptr;
  std::unique_ptr<ServerAdService> serverAds_;  // when the platform brings no advertising service
  AdService* adService_ = nullptr;
  ReklamEkrani* reklamEkrani_ = nullptr;
  std::unique_ptr<ServerStore> serverStore_;  // when the platform brings no store
  Store* store_ = nullptr;
  SandboxKasa* kasa_ = nullptr;
  std::unique_ptr<ChooserShareSheet> chooser_;  // when the platform brings no share sheet
  ShareSheet* shareSheet_ = nullptr;
  BildirimKod* bildirimKod_ = nullptr;
  std::unique_ptr<Engine> engine_;
  Genel* genel_ = nullptr;
};

}  // namespace zelvuna
