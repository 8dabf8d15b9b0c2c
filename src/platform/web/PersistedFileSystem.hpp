#pragma once
// The data folder in the browser: files on Emscripten's file system, whose folders mounted on
// IndexedDB (IDBFS) are written out after every change. IDBFS writes all that changed in one
// IndexedDB transaction, so a tab closed during a write-out keeps the previous state whole, and the
// game's own temporary-file-and-rename means no write-out ever sees a half-written file.

#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

class PersistedFileSystem : public DiskFileSystem {
 public:
  bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
};

}  // namespace zelvuna
