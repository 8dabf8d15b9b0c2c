#pragma once
// The desktop module: everything of the desktop program that needs SDL's window, audio, pictures and
// text, libcurl, libsecret or libnotify. `zelvuna` opens it (libzelvuna-desktop.so, beside the
// program or in its install folder) only when a run needs one of them: a window, the network, a
// screenshot, the content check's assets, a reminder to post. A headless run, the save tool and the
// other commands so start without loading those libraries. Tests and tools link the module in.

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "PlatformRun.hpp"
#include "RemindCommand.hpp"
#include "platform/desktop/CurlHttp.hpp"

namespace zelvuna {

// Raised whenever the table below changes, so a program never runs a module of another build.
constexpr int kDesktopModuleAbi = 1;

struct DesktopModule {
  int abi;
  size_t size;  // sizeof(DesktopModule) as the module was built
  std::optional<int> (*runWindow)(const WindowRun& run, std::ostream& out, std::ostream& err);
  std::unique_ptr<Http> (*curlHttp)(const CurlHttpOptions& options);
  bool (*screenshot)(const Scene& scene, Vec2 screenPixels, const std::string& assetDir, const std::string& outPath,
                     Log& log);
  std::unique_ptr<AssetOpener> (*assetOpener)();
  PostReminder (*reminderPoster)();
};

// The desktop module's table; nullptr (and a line on err that says why) when it cannot be opened.
// The program opens the module at the first call; a program that links it in has it at once.
const DesktopModule* Desktop(std::ostream& err);

}  // namespace zelvuna

// The module's one exported symbol.
extern "C" const zelvuna::DesktopModule* zelvuna_desktop_module();
