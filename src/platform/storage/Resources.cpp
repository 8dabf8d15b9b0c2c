/*
 * Reads packaged files whole by relative name. Both readers check the name first and only then
 * join it to the root, so a refused name gives the caller the same empty result as a failed read.
 */
#include "platform/storage/Resources.hpp"

namespace zelvuna {

namespace {
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
    if (part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}
}  // namespace

std::optional<std::string> Resources::Text(const std::string& name, size_t maxBytes) const {
  if (!SafeName(name)) return std::nullopt;
  auto bytes = fs_.ReadAll(FileSystem::Join(root_, name), maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<FileBytes> Resources::Bytes(const std::string& name, size_t maxBytes) const {
  if (!SafeName(name)) return std::nullopt;
  return fs_.Map(FileSystem::Join(root_, name), maxBytes);
}

}  // namespace zelvuna
