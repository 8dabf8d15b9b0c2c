// The desktop's modules opened at the first need (the `zelvuna` program): beside the program (as in
// the build folder), else in its install folder (../lib/zelvuna from it).

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DesktopModule.hpp"

namespace zelvuna {

namespace {

std::vector<std::filesystem::path> ModulePlaces(const char* file) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return {self.parent_path() / file, self.parent_path().parent_path() / "lib" / "zelvuna" / file};
}

// The table a module's entry point gives, or nullptr with every place tried and why in `why`.
template <class Table>
const Table* Open(const char* file, const char* entryPoint, std::string& why) {
  for (const std::filesystem::path& place : ModulePlaces(file)) {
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
    auto entry = reinterpret_cast<const Table* (*)()>(dlsym(handle, entryPoint));
    const Table* table = entry ? entry() : nullptr;
    if (table && table->abi == kDesktopModuleAbi && table->size == sizeof(Table)) return table;
    why += " " + place.string() + " (of another build)";
    dlclose(handle);
  }
  return nullptr;
}

// A module is opened once for the process and kept to its end: its providers live as long as the run.
struct Opened {
  std::string why;
  const void* table = nullptr;
};

template <class Table>
const Table* Reach(const char* file, const char* entryPoint, std::ostream& err) {
  static const Opened opened = [&] {
    Opened o;
    o.table = Open<Table>(file, entryPoint, o.why);
    return o;
  }();
  if (!opened.table) err << "zelvuna: " << file << " could not be opened:" << opened.why << "\n";
  return static_cast<const Table*>(opened.table);
}

}  // namespace

const DesktopModule* Desktop(std::ostream& err) {
  return Reach<DesktopModule>("libzelvuna-desktop.so", "zelvuna_desktop_module", err);
}

const OffscreenModule* Offscreen(std::ostream& err) {
  return Reach<OffscreenModule>("libzelvuna-offscreen.so", "zelvuna_offscreen_module", err);
}

}  // namespace zelvuna
