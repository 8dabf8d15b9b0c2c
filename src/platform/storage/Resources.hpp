#pragma once
// Text resources packaged with the game (content files, scene layouts), read whole by name.

#include <optional>
#include <string>

#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

class Resources {
 public:
  Resources(const FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

  // The resource's text, or nothing when it is missing, unreadable or larger than `maxBytes`.
  // Names are relative ("content/tr/sozluk.json") and may not climb out of the root.
  std::optional<std::string> Text(const std::string& name, size_t maxBytes = 64u << 20) const;
  // The same, without a copy where the platform maps files (large content read at start).
  std::optional<FileBytes> Bytes(const std::string& name, size_t maxBytes = 64u << 20) const;
  const std::string& Root() const { return root_; }

 private:
  const FileSystem& fs_;
  std::string root_;
};

}  // namespace zelvuna
