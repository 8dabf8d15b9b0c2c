#pragma once
// Files only the player may read: written whole or not at all (a temporary file in the same folder,
// synced, then renamed over the old one), mode 0600, in folders made 0700.

#include <cstddef>
#include <optional>
#include <string>

namespace zelvuna {

// Makes `path` and any missing parents with mode 0700 (an existing folder keeps its mode). False, with
// the reason in `error`, when that fails.
bool MakePrivateDirectory(const std::string& path, std::string& error);

// Replaces `path` with `bytes` atomically; the file is 0600. False, with the reason in `error`.
bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error);

// The whole file, or nothing when it is missing, unreadable or longer than `maxBytes` (then `error`
// says why; a missing file leaves it empty).
std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string& error);

}  // namespace zelvuna
