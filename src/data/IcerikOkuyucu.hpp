#pragma once
// Shared reading of the content files (word lists, questions): bounded JSON parsing and string lists.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

// Content files are a few megabytes; anything far larger is not ours.
inline constexpr size_t kIcerikAzamiBoyut = 64u << 20;

// Parses a content file that must be a JSON object. On failure returns nothing and sets `hata`.
std::optional<nlohmann::json> IcerikAyristir(std::string_view metin, std::string& hata);

// Copies member `ad` (an array of strings) into `hedef`. A missing member leaves `hedef` as it is;
// a member of another shape is an error.
bool MetinListesiAl(const nlohmann::json& doc, const char* ad, std::vector<std::string>& hedef, std::string& hata);

}  // namespace zelvuna
