// The offscreen module's table: the scene drawn into a picture by SDL's software renderer.

#include "DesktopModule.hpp"
#include "platform/sdl/Screenshot.hpp"

namespace zelvuna {
namespace {

constexpr OffscreenModule kModule{kDesktopModuleAbi, sizeof(OffscreenModule), SaveScreenshot};

}  // namespace
}  // namespace zelvuna

extern "C" __attribute__((visibility("default"))) const zelvuna::OffscreenModule* zelvuna_offscreen_module() {
  return &zelvuna::kModule;
}
