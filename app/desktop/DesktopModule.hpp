#pragma once
// The desktop's modules: what the desktop program needs of SDL's window, audio, pictures and text,
// libcurl, libsecret or libnotify. `zelvuna` opens a module (beside the program or in its install
// folder) only when a run needs it, so a headless run, the save tool and the other commands start
// without loading those libraries:
//   libzelvuna-offscreen.so  drawing the scene into a picture (SDL's software renderer, SDL_image,
//                            SDL_ttf): a headless run's screenshots
//   libzelvuna-desktop.so    everything else: a window, the network, the content check's pictures
//                            and sounds, a reminder to post
// Tests and tools link both in.

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "PlatformRun.hpp"
#include "RemindCommand.hpp"
#include "platform/desktop/CurlHttp.hpp"

namespace zelvuna {

// Raised whenever a table below changes, so a program never runs a module of another build.
constexpr int kDesktopModuleAbi = 4;

struct DesktopModule {
  int abi;
  size_t size;  // sizeof(DesktopModule) as the module was built
  std::optional<int> (*runWindow)(const WindowRun& run, std::ostream& out, std::ostream& err);
  std::unique_ptr<Http> (*curlHttp)(const CurlHttpOptions& options);
  std::unique_ptr<AssetOpener> (*assetOpener)();
  PostReminder (*reminderPoster)();
};

struct OffscreenModule {
  int abi;
  size_t size;
  bool (*screenshot)(const Scene& scene, Vec2 screenPixels, const std::string& assetDir, const std::string& outPath,
                     Log& log, LazyFiles* pictures);
};

// A module's table; nullptr (and a line on err that says why) when it cannot be opened. The
// program opens the module at the first call; a program that links it in has it at once.
const DesktopModule* Desktop(std::ostream& err);
const OffscreenModule* Offscreen(std::ostream& err);

}  // namespace zelvuna

// Each module's one exported symbol.
extern "C" const zelvuna::DesktopModule* zelvuna_desktop_module();
extern "C" const zelvuna::OffscreenModule* zelvuna_offscreen_module();
