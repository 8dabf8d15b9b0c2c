#pragma once
// The game's view of files: whole-file reads and atomic whole-file writes, nothing more.
// The desktop provider works on a real directory; the headless one keeps files in memory.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelvuna {

// A file's bytes held for reading. They stay valid while a copy of `owner` lives.
struct FileBytes {
  std::span<const uint8_t> bytes;
  std::shared_ptr<const void> owner;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool Exists(const std::string& path) const = 0;
  // The whole file, or nothing when it cannot be read. Refuses files larger than `maxBytes`.
  virtual std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, size_t maxBytes = 64u << 20) const = 0;
  // The whole file for reading without a copy where the platform can map it; by default read whole.
  virtual std::optional<FileBytes> Map(const std::string& path, size_t maxBytes = 64u << 20) const {
    auto all = ReadAll(path, maxBytes);
    if (!all) return std::nullopt;
    auto held = std::make_shared<const std::vector<uint8_t>>(std::move(*all));
    return FileBytes{std::span<const uint8_t>(*held), held};
  }
  // Replaces the file as one step: a crash at any instant leaves the old or the new contents
  // (temporary file, flush, rename). False when the file could not be written; the old one stays.
  virtual bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) = 0;
  // Moves a file aside (used to keep an unreadable file instead of overwriting it).
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& path) = 0;
  // Makes sure the directory exists (and its parents).
  virtual bool MakeDirectories(const std::string& path) = 0;
  // The names of the regular files in `dir` ("" is the working directory), without the directory;
  // nothing when it cannot be listed. A file system that cannot list has nothing to clean up.
  virtual std::vector<std::string> List(const std::string& /*dir*/) const { return {}; }

  // An exclusive hold on `path` shared with other programs, kept while the handle lives: two
  // programs that read, change and write one file take turns instead of losing each other's change.
  // A file system no other program sees has nobody to take turns with.
  class Lock {
   public:
    virtual ~Lock() = default;
  };
  // Waits for the hold; nothing when it cannot be taken (the caller goes on without it).
  virtual std::unique_ptr<Lock> LockExclusive(const std::string& /*path*/) { return std::make_unique<Lock>(); }

  // An atomic write of `path` goes through a temporary file beside it: this prefix and six
  // characters. One that is still there was left by a write that was cut short (a crash, a kill).
  static std::string TemporaryPrefix(const std::string& path) { return path + ".tmp-"; }
  static constexpr size_t kTemporarySuffixLength = 6;

  // Removes the temporary files that cut-short writes of `path` left behind; returns their paths.
  std::vector<std::string> RemoveTemporaries(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix = TemporaryPrefix(slash == std::string::npos ? path : path.substr(slash + 1));
    std::vector<std::string> removed;
    for (const std::string& name : List(dir)) {
      if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) continue;
      const std::string leftover = Join(dir, name);
      if (Remove(leftover)) removed.push_back(leftover);
    }
    return removed;
  }

  // `dir` joined with `name` by the platform's separator.
  static std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
  }
};

}  // namespace zelvuna
