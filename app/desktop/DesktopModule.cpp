// The desktop module's table: the window run and the providers that need SDL, libcurl, libsecret or
// libnotify.

#include "DesktopModule.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "AssetProbeOpener.hpp"
#include "Game.hpp"
#include "platform/desktop/DesktopNotifier.hpp"
#include "platform/desktop/DesktopReminders.hpp"
#include "platform/desktop/DesktopSecretStore.hpp"
#include "platform/desktop/DisplayProbe.hpp"
#include "platform/desktop/SystemDevice.hpp"
#include "platform/desktop/SystemdTimer.hpp"
#include "platform/desktop/UrlOpener.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlClipboard.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/storage/DataDirectory.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

// What the reminders' timer runs: this program's `remind` on this data folder.
std::vector<std::string> RemindCommand(const std::string& dataDir) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path data = std::filesystem::absolute(dataDir, ec);
  return {self.string(), "remind", "--data-dir", data.string()};
}

// The game in a window of the phone's shape, until the window closes. Nothing when no window opens.
// The display was found answering before the module was opened.
std::optional<int> RunWindowHere(const WindowRun& run, std::ostream& out, std::ostream& err) {
  SdlWindow window;
  std::string error;
  if (!window.Open("Zelvuna", {432, 888}, error, DisplayServerDrivers())) {
    err << "zelvuna play: no window (" << error << "); running headless instead\n";
    return std::nullopt;
  }
  DiskFileSystem files;
  SystemDevice device;
  device.onOpenUrl = [&err](const std::string& url) {
    std::string why;
    if (OpenLink(url, why)) return true;
    err << "zelvuna play: " << url.substr(0, 200) << " not opened: " << why << "\n";
    return false;
  };
  CurlHttpOptions httpOptions;
  httpOptions.caFile = run.serverCa;
  CurlHttp http(httpOptions);
  // The cloud password: the desktop's secret store (its start-up lines go out as the game's do).
  Log secretsLog;
  secretsLog.SetEcho([&out](const LogLine& l) { out << (l.level == LogLevel::Error ? "! " : "  ") << l.text << "\n"; });
  DesktopSecretStore credentials(run.dataDir, run.configDir.value_or(PlayerConfigDirectory()), secretsLog);
  // The renderer and the audio are made before the game and its log: their lines go straight out.
  auto echo = [&out](const LogLine& l) { out << (l.level == LogLevel::Error ? "! " : "  ") << l.text << "\n"; };
  Log rendererLog;
  rendererLog.SetEcho(echo);
  SdlRenderer renderer(window.Renderer(), run.assetRoot + "/assets", FindFont(run.assetRoot + "/assets"), rendererLog);
  SdlAudio audio(run.assetRoot + "/assets/sounds", rendererLog);
  GamePlatform platform{files,    files, run.assetRoot,         run.dataDir, device,       credentials, http,
                        renderer, audio, window.PixelSize(), run.seed,    run.settings, nullptr};
  SdlClipboard clipboard;
  platform.clipboard = &clipboard;
  // The daily reminders: a schedule file in the data folder, posted by `zelvuna remind` from a timer.
  Log remindersLog;
  remindersLog.SetEcho(echo);
  SystemdTimer timer(SystemdTimer::UserPlaces(), RemindCommand(run.dataDir), SystemdTimer::SpawnRunner(), remindersLog);
  DesktopReminders reminders(files, run.dataDir, timer, remindersLog);
  platform.notifications = &reminders;
  Game game(platform);
  game.GetLog().SetEcho(echo);
  if (!game.Boot()) {
    err << "zelvuna play: the game could not start (see the log above)\n";
    return kFailed;
  }
  game.GetEngine().AddFrameHook([&reminders] { reminders.Flush(); });
  window.Run(game.GetEngine(), [&] { return device.QuitRequested(); });
  game.Shutdown();
  return kOk;
}

std::unique_ptr<Http> MakeCurlHttp(const CurlHttpOptions& options) { return std::make_unique<CurlHttp>(options); }

std::unique_ptr<AssetOpener> MakeProbeOpener() { return std::make_unique<AssetProbeOpener>(); }

// One notification service connection for all the reminders a run posts.
PostReminder MakeReminderPoster() {
  auto notifier = std::make_shared<DesktopNotifier>();
  return [notifier](const PendingReminder& r, std::string& why) { return notifier->Post(r.title, r.text, why); };
}

constexpr DesktopModule kModule{kDesktopModuleAbi, sizeof(DesktopModule), RunWindowHere,
                                MakeCurlHttp,      MakeProbeOpener,       MakeReminderPoster};

}  // namespace

}  // namespace zelvuna

extern "C" __attribute__((visibility("default"))) const zelvuna::DesktopModule* zelvuna_desktop_module() {
  return &zelvuna::kModule;
}
