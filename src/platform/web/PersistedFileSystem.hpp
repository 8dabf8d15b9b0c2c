#pragma once
// The data folder in the browser: files on Emscripten's file system, in a folder mounted on
// IndexedDB (IDBFS). Every write, move or removal puts the files it touched into IndexedDB as they
// now are, in one transaction asked for before the call returns, so a page reloaded or closed right
// after it keeps it, and a tab closed during the transaction keeps the previous file whole. The
// game's own temporary-file-and-rename means no transaction ever holds a half-written file.

#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

class PersistedFileSystem : public DiskFileSystem {
 public:
  bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
};

}  // namespace zelvuna
