#pragma once
// Files in memory for the headless game and tests. Writes can be made to fail, to show what the
// game does when the disk is full or read-only.

#include <map>

#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

class MemoryFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& path) const override { return files_.count(path) > 0; }
  std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, size_t maxBytes) const override;
  bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override { return files_.erase(path) > 0; }
  bool MakeDirectories(const std::string&) override { return true; }
  std::vector<std::string> List(const std::string& dir) const override;

  // Test helpers.
  void Put(const std::string& path, std::string_view text) { files_[path].assign(text.begin(), text.end()); }
  std::string Text(const std::string& path) const;
  const std::map<std::string, std::vector<uint8_t>>& Files() const { return files_; }
  bool failWrites = false;

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

}  // namespace zelvuna
