#pragma once
// Two stores hold the same entries: same keys, same types, floats equal to the bit (NaN included).

#include <bit>
#include <cstdint>

#include "platform/storage/PreferenceStore.hpp"

namespace zelvuna::test {

inline bool SameEntries(const PreferenceStore& a, const PreferenceStore& b) {
  if (a.Entries().size() != b.Entries().size()) return false;
  for (const auto& [key, value] : a.Entries()) {
    auto it = b.Entries().find(key);
    if (it == b.Entries().end() || it->second.index() != value.index()) return false;
    if (const float* f = std::get_if<float>(&value)) {
      if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(it->second))) return false;
    } else if (it->second != value) {
      return false;
    }
  }
  return true;
}

}  // namespace zelvuna::test
