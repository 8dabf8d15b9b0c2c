// The desktop's play command. What needs SDL's window, libcurl, the desktop's secret store or its
// notifications comes from the desktop module, opened only when a run gets that far.

#include "PlatformRun.hpp"

#include <iostream>
#include <utility>

#include "DesktopModule.hpp"
#include "HeadlessSession.hpp"
#include "platform/desktop/DisplayProbe.hpp"
#include "platform/desktop/SealedFileStore.hpp"
#include "platform/desktop/SystemDevice.hpp"
#include "platform/headless/FakeHttp.hpp"

namespace zelvuna {

namespace {

std::unique_ptr<Http> Unanswered(std::string why) {
  auto none = std::make_unique<FakeHttp>();
  none->unanswered = std::move(why);
  return none;
}

}  // namespace

MachineFacts Machine() {
  SystemDevice machine;
  return {machine.Now(), machine.SystemLanguage()};
}

bool WindowAvailable() { return DisplayAvailable(); }

std::optional<int> RunWindow(const WindowRun& run, std::ostream& out, std::ostream& err) {
  // A display that does not answer is found out before the window's libraries are loaded.
  std::string error;
  if (!DisplayAnswers(error)) {
    err << "zelvuna play: no window (" << error << "); running headless instead\n";
    return std::nullopt;
  }
  const DesktopModule* desktop = Desktop(err);
  if (!desktop) {
    err << "zelvuna play: no window without the desktop module; running headless instead\n";
    return std::nullopt;
  }
  return desktop->runWindow(run, out, err);
}

std::unique_ptr<Http> SessionHttp(const HeadlessSessionOptions& o) {
  if (!o.network) return Unanswered("nothing is fetched in a headless run without --board-prefix");
  // The session's log does not exist yet: the reason goes out with each failed request as well.
  const DesktopModule* desktop = Desktop(std::cerr);
  if (!desktop) return Unanswered("nothing is fetched: the desktop module (libcurl) could not be opened");
  CurlHttpOptions c;
  c.settleEachPoll = true;
  c.caFile = o.serverCa;
  return desktop->curlHttp(c);
}

std::unique_ptr<CredentialStore> SessionSecrets(const HeadlessSessionOptions& o, Log& log) {
  if (o.configDir.empty()) return std::make_unique<MemoryCredentialStore>();
  return std::make_unique<SealedFileStore>(o.dataDir, o.configDir, log);
}

// Every picture of the desktop's game is on the disk.
std::unique_ptr<LazyFiles> SessionPictures(const HeadlessSessionOptions&, FileSystem&, Log&) { return nullptr; }

bool DrawScreenshot(const Scene& scene, Vec2 screenPixels, const std::string& assetDir, const std::string& outPath,
                    Log& log, LazyFiles* pictures) {
  const OffscreenModule* offscreen = Offscreen(std::cerr);
  if (!offscreen) {
    log.Error("screenshot " + outPath + " not drawn: the offscreen module (SDL's renderer) could not be opened");
    return false;
  }
  return offscreen->screenshot(scene, screenPixels, assetDir, outPath, log, pictures);
}

std::unique_ptr<AssetOpener> MakeAssetOpener(std::ostream& err) {
  const DesktopModule* desktop = Desktop(err);
  return desktop ? desktop->assetOpener() : nullptr;
}

}  // namespace zelvuna
