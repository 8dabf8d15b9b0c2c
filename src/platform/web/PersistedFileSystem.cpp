#include "platform/web/PersistedFileSystem.hpp"

namespace zelvuna {

// The browser's side is in zelvuna-library.js: the files at `path` (and `also`, when not null)
// written to IndexedDB as they are now, in one transaction asked for before it returns.
extern "C" void zelvuna_data_changed(const char* path, const char* also);

bool PersistedFileSystem::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  if (!DiskFileSystem::WriteAtomic(path, bytes)) return false;
  zelvuna_data_changed(path.c_str(), nullptr);
  return true;
}

bool PersistedFileSystem::Rename(const std::string& from, const std::string& to) {
  if (!DiskFileSystem::Rename(from, to)) return false;
  zelvuna_data_changed(from.c_str(), to.c_str());
  return true;
}

bool PersistedFileSystem::Remove(const std::string& path) {
  if (!DiskFileSystem::Remove(path)) return false;
  zelvuna_data_changed(path.c_str(), nullptr);
  return true;
}

}  // namespace zelvuna
