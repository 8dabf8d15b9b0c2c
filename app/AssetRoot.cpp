/*
 * Picks the folder the program takes its packaged files from by testing a short list of places in
 * order and returning the first that passes. Failure reaches the caller as an empty string.
 */
#include "AssetRoot.hpp"

#include <filesystem>
#include <system_error>

#include "HeadlessGame.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

namespace {

// The folder of the running program; empty when the system does not say.
std::string ProgramDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

}  // namespace

bool HoldsAssets(const std::string& root) {
  DiskFileSystem disk;
  return disk.Exists(FileSystem::Join(root, "assets/scene/main.json")) &&
         disk.Exists(FileSystem::Join(root, "content"));
}

std::vector<std::string> AssetRootCandidates() {
  std::vector<std::string> places;
  if (std::string dir = ProgramDirectory(); !dir.empty()) {
    places.push_back(dir);
    // A program in /usr/bin gives /usr/share/zelvuna; the .. is folded as text, without asking the
    // disk.
    places.push_back((std::filesystem::path(dir) / ".." / "share" / "zelvuna").lexically_normal().string());
  }
  // Added unconditionally, so the list is never empty and its last element can be taken without a
  // check.
  places.push_back(SourceAssetRoot());
  return places;
}

std::string FindAssetRoot() {
  for (const std::string& root : AssetRootCandidates())
    if (HoldsAssets(root)) return root;
  return {};
}

}  // namespace zelvuna
