#pragma once
// Files on a real POSIX file system. Paths are used as given (absolute, or relative to the working
// directory). Nothing here throws; every failure is a false or an empty result.

#include <string>

#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

class DiskFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& path) const override;
  // Only regular files are read; a FIFO or device is refused without blocking on it.
  std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, size_t maxBytes = 64u << 20) const override;
  // Maps a regular file read-only (an empty one is read as empty). The mapping stays valid when the
  // file is replaced by a rename, as every write here does; one cut short in place would fault.
  std::optional<FileBytes> Map(const std::string& path, size_t maxBytes = 64u << 20) const override;
  // Writes a temporary file beside `path`, flushes it to the disk, renames it over `path` and
  // flushes the directory, so the rename itself survives a power loss. A crash before the rename
  // may leave the temporary file ("<name>.tmp-XXXXXX") behind, never a torn `path`; the owner of
  // `path` removes such leftovers with RemoveTemporaries.
  bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) override;
  // As rename(2): an existing `to` is replaced; callers that keep a file aside pick a free name.
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool MakeDirectories(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) const override;
  // An advisory lock (flock) on "<path>.lock", made when missing; the file itself is never locked,
  // since an atomic write replaces it.
  std::unique_ptr<Lock> LockExclusive(const std::string& path) override;
};

}  // namespace zelvuna
