#pragma once
// The game's view of files: whole-file reads and atomic whole-file writes, nothing more.
// The desktop provider works on a real directory; the headless one keeps files in memory.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelvuna {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool Exists(const std::string& path) const = 0;
  // The whole file, or nothing when it cannot be read. Refuses files larger than `maxBytes`.
  virtual std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, size_t maxBytes = 64u << 20) const = 0;
  // Replaces the file as one step: a crash at any instant leaves the old or the new contents
  // (temporary file, flush, rename). False when the file could not be written; the old one stays.
  virtual bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) = 0;
  // Moves a file aside (used to keep an unreadable file instead of overwriting it).
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& path) = 0;
  // Makes sure the directory exists (and its parents).
  virtual bool MakeDirectories(const std::string& path) = 0;

  // `dir` joined with `name` by the platform's separator.
  static std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
  }
};

}  // namespace zelvuna
