#include "platform/web/PersistedFileSystem.hpp"

namespace zelvuna {

// The browser's side is in zelvuna-library.js: a write-out of the mounted folders, queued behind one
// that is still running.
extern "C" void zelvuna_data_changed();

namespace {

bool Changed(bool ok) {
  if (ok) zelvuna_data_changed();
  return ok;
}

}  // namespace

bool PersistedFileSystem::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  return Changed(DiskFileSystem::WriteAtomic(path, bytes));
}

bool PersistedFileSystem::Rename(const std::string& from, const std::string& to) {
  return Changed(DiskFileSystem::Rename(from, to));
}

bool PersistedFileSystem::Remove(const std::string& path) { return Changed(DiskFileSystem::Remove(path)); }

}  // namespace zelvuna
