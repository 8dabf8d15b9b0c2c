#pragma once
// `zelvuna content check` for the binary form of a word list (sozluk.bin beside sozluk.json): made
// from this very JSON, by this version's format, every list entry for entry the same as the JSON's
// and every entry found by the stored index at its first place.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

// Checks `ikili` (nothing: no binary form, which is allowed: the game reads the JSON) against the
// word-list text; prints what it found under `where` and returns the number of violations.
size_t CheckWordBinary(const std::optional<FileBytes>& ikili, std::string_view sozlukJson, const std::string& where,
                       std::ostream& out);

}  // namespace zelvuna
