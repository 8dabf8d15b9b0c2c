/*
 * Maps whole paths to byte vectors; no directories are stored, so List works out a directory's
 * files from path prefixes.
 */
#include "platform/headless/MemoryFileSystem.hpp"

namespace zelvuna {

std::optional<std::vector<uint8_t>> MemoryFileSystem::ReadAll(const std::string& path, size_t maxBytes) const {
  auto it = files_.find(path);
  // A file over the limit reads like a missing one and is not cut short.
  if (it == files_.end() || it->second.size() > maxBytes) return std::nullopt;
  return it->second;
}

bool MemoryFileSystem::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  // Fails before touching the map, so a file's old content survives a failed write.
  if (failWrites) return false;
  files_[path].assign(bytes.begin(), bytes.end());
  return true;
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return false;
  files_[to] = std::move(it->second);
  files_.erase(from);
  return true;
}

std::vector<std::string> MemoryFileSystem::List(const std::string& dir) const {
  const std::string prefix = dir.empty() ? "" : Join(dir, "");
  std::vector<std::string> names;
  for (const auto& [path, bytes] : files_) {
    if (!path.starts_with(prefix)) continue;
    std::string name = path.substr(prefix.size());
    // Keeps direct entries only: with the prefix "save/", the path "save/a" gives "a", while
    // "save/old/b" is dropped for its second slash.
    if (!name.empty() && name.find('/') == std::string::npos) names.push_back(std::move(name));
  }
  return names;
}

std::string MemoryFileSystem::Text(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return {};
  return std::string(it->second.begin(), it->second.end());
}

}  // namespace zelvuna
