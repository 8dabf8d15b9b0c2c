// The desktop module opened at the first need (the `zelvuna` program): beside the program (as in the
// build folder), else in its install folder (../lib/zelvuna from it).

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DesktopModule.hpp"

namespace zelvuna {

namespace {

constexpr const char* kModuleFile = "libzelvuna-desktop.so";
constexpr const char* kEntryPoint = "zelvuna_desktop_module";

std::vector<std::filesystem::path> ModulePlaces() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::vector<std::filesystem::path> places;
  if (!ec) {
    places.push_back(self.parent_path() / kModuleFile);
    places.push_back(self.parent_path().parent_path() / "lib" / "zelvuna" / kModuleFile);
  }
  return places;
}

// The module's table, or nullptr with every place tried and why in `why`.
const DesktopModule* Open(std::string& why) {
  for (const std::filesystem::path& place : ModulePlaces()) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec)) {
      why += " " + place.string() + " (missing)";
      continue;
    }
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      why += " " + place.string() + " (" + (error ? error : "not opened") + ")";
      continue;
    }
    auto entry = reinterpret_cast<const DesktopModule* (*)()>(dlsym(handle, kEntryPoint));
    const DesktopModule* module = entry ? entry() : nullptr;
    if (module && module->abi == kDesktopModuleAbi && module->size == sizeof(DesktopModule)) return module;
    why += " " + place.string() + " (of another build)";
    dlclose(handle);
  }
  return nullptr;
}

}  // namespace

const DesktopModule* Desktop(std::ostream& err) {
  // Opened once for the process and kept to its end: its providers live as long as the run.
  static std::string why;
  static const DesktopModule* const module = Open(why);
  if (!module) err << "zelvuna: the desktop module could not be opened:" << why << "\n";
  return module;
}

}  // namespace zelvuna
