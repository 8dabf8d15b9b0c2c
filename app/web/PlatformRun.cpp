// The browser's play command: the SDL window on the page's canvas, fetch, the data folder on
// IndexedDB, the sealed secret store, the page's clipboard and links in new tabs.

#include "PlatformRun.hpp"

#include <emscripten.h>

#include <memory>

#include "AssetProbeOpener.hpp"
#include "Game.hpp"
#include "HeadlessSession.hpp"
#include "platform/headless/FakeHttp.hpp"
#include "platform/headless/MemoryCredentialStore.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "platform/web/BlockingHttp.hpp"
#include "platform/web/BrowserLoop.hpp"
#include "platform/web/FetchHttp.hpp"
#include "platform/web/PersistedFileSystem.hpp"
#include "platform/web/SealedWebStore.hpp"
#include "platform/web/SiteFiles.hpp"
#include "platform/web/WebClipboard.hpp"
#include "platform/web/WebDevice.hpp"
#include "platform/web/WebReminders.hpp"
#include "platform/web/WebShareSheet.hpp"

namespace zelvuna {

namespace {

// The window's size before the page's canvas says otherwise: the phone's portrait shape.
constexpr Vec2 kFirstSize{432, 888};

void Echo(std::ostream& out, const LogLine& l) { out << (l.level == LogLevel::Error ? "! " : "  ") << l.text << "\n"; }

// Everything a window run keeps for the page's life: the loop runs on after the play command returns.
struct WebWindowGame {
  WebWindowGame(const WindowRun& r, std::ostream& o, std::ostream& e) : run(r), out(o), err(e) {}

  bool Start() {
    // The game reads its screen's shape at start: the canvas takes the page's size first.
    FitCanvas();
    auto echo = [this](const LogLine& l) { Echo(out, l); };
    secretsLog.SetEcho(echo);
    rendererLog.SetEcho(echo);
    credentials = std::make_unique<SealedWebStore>(secretsLog);
    renderer = std::make_unique<SdlRenderer>(window.Renderer(), run.assetRoot + "/assets",
                                             FindFont(run.assetRoot + "/assets"), rendererLog);
    lazyFiles = SiteFiles(siteFiles, std::make_unique<FetchHttp>(kSiteFileBytes), rendererLog, run.assetRoot);
    renderer->SetLazyFiles(lazyFiles.get());
    audio = std::make_unique<SdlAudio>(run.assetRoot + "/assets/sounds", rendererLog, lazyFiles.get());
    platform = std::make_unique<GamePlatform>(GamePlatform{files, files, run.assetRoot, run.dataDir, device,
                                                           *credentials, http, *renderer, *audio, window.GameAreaSize(),
                                                           run.seed, run.settings, nullptr});
    platform->clipboard = &clipboard;
    platform->notifications = &reminders;
    // The browser's share sheet where there is one, else the game's chooser with the clipboard.
    if (WebShareSheet::Available()) platform->shareSheet = &share;
    game = std::make_unique<Game>(*platform);
    game->GetEngine().AddFrameHook([this] { share.Poll(); });
    // The sounds are fetched once the first frame is drawn: nothing waits for them before it.
    game->GetEngine().AddFrameHook([this, frames = 0]() mutable {
      if (++frames > 1) audio->LoadArrived();
    });
    game->GetLog().SetEcho(echo);
    if (!game->Boot()) {
      err << "zelvuna play: the game could not start (see the log above)\n";
      return false;
    }
    RunOnAnimationFrames([this] { return Frame(); });
    return true;
  }

  void FitCanvas() {
    Vec2 css = CanvasCssSize();
    if (css.x > 0 && css.y > 0) window.Resize(css);
  }

  bool Frame() {
    FitCanvas();
    if (window.Step(game->GetEngine(), false) && !device.QuitRequested()) return true;
    game->Shutdown();
    return false;
  }

  WindowRun run;
  std::ostream& out;
  std::ostream& err;
  SdlWindow window;
  PersistedFileSystem files;
  DiskFileSystem siteFiles;  // the game's own files, in memory: fetched files are written there
  WebDevice device;
  FetchHttp http;
  WebClipboard clipboard;
  WebReminders reminders;
  WebShareSheet share;
  Log secretsLog;
  Log rendererLog;
  std::unique_ptr<SealedWebStore> credentials;
  std::unique_ptr<LazyFiles> lazyFiles;  // card pictures and sounds, from the site
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<SdlAudio> audio;
  std::unique_ptr<GamePlatform> platform;
  std::unique_ptr<Game> game;
};

// The one window game of the page (a page has one canvas).
WebWindowGame* windowGame = nullptr;

// The page's data folder is read in: the game is made and started.
void StartWindowGame(void*) {
  if (windowGame) windowGame->Start();
}

}  // namespace

extern "C" {
// The browser's side is in zelvuna-library.js: reads the data folder in, then calls `ready(nullptr)`.
void zelvuna_open_player_data(const char* path, void (*ready)(void*));

EMSCRIPTEN_KEEPALIVE void zelvuna_call(void (*function)(void*), void* argument) { function(argument); }
// The page is hidden (another tab, the phone's home screen): what is in flight lands and the record
// is written, as when the app is closed, since a hidden page may never come back.
// The back gesture or button of an installed app: as Escape, it closes the topmost overlay.
EMSCRIPTEN_KEEPALIVE void zelvuna_back() {
  if (windowGame && windowGame->game) windowGame->game->GetEngine().GetInput().QueueKey({KeyKind::Escape, {}});
}
EMSCRIPTEN_KEEPALIVE void zelvuna_page_hidden() {
  if (windowGame && windowGame->game) windowGame->game->Shutdown();
}
}

MachineFacts Machine() {
  WebDevice machine;
  return {machine.Now(), machine.SystemLanguage()};
}

bool WindowAvailable() { return true; }

std::optional<int> RunWindow(const WindowRun& run, std::ostream& out, std::ostream& err) {
  auto game = std::make_unique<WebWindowGame>(run, out, err);
  std::string error;
  if (!game->window.Open("Zelvuna", kFirstSize, error)) {
    err << "zelvuna play: no canvas (" << error << "); running headless instead\n";
    return std::nullopt;
  }
  windowGame = game.release();
  // The game starts once the page has read the data folder in and unsealed the secrets.
  zelvuna_open_player_data(run.dataDir.c_str(), &StartWindowGame);
  return 0;
}

std::unique_ptr<Http> SessionHttp(const HeadlessSessionOptions& o) {
  if (!o.network) {
    auto none = std::make_unique<FakeHttp>();
    none->unanswered = "nothing is fetched in a headless run without --board-prefix";
    return none;
  }
  return std::make_unique<BlockingHttp>();
}

std::unique_ptr<CredentialStore> SessionSecrets(const HeadlessSessionOptions&, Log&) {
  // A scripted run never touches the player's own secrets.
  return std::make_unique<MemoryCredentialStore>();
}

std::unique_ptr<LazyFiles> SessionPictures(const HeadlessSessionOptions& o, FileSystem& files, Log& log) {
  // A screenshot waits for the card pictures it shows, as the native program reads them from its disk.
  return SiteFiles(files, std::make_unique<BlockingHttp>(kSiteFileBytes), log, o.assetRoot);
}

bool DrawScreenshot(const Scene& scene, Vec2 screenPixels, const std::string& assetDir, const std::string& outPath,
                    Log& log, LazyFiles* pictures) {
  return SaveScreenshot(scene, screenPixels, assetDir, outPath, log, pictures);
}

std::unique_ptr<AssetOpener> MakeAssetOpener(std::ostream&) { return std::make_unique<AssetProbeOpener>(); }

}  // namespace zelvuna
