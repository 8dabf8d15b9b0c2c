#pragma once
// A fixed 64-bit hash of bytes, the same on every platform: it keys the word index and ties a
// binary word list to the JSON it was made from. Not for secrets.

#include <cstdint>
#include <span>
#include <string_view>

namespace zelvuna {

uint64_t IcerikOzet(std::span<const uint8_t> bytes);

inline uint64_t IcerikOzet(std::string_view text) {
  return IcerikOzet(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A little-endian number read from or written to bytes, whatever the machine's order.
uint32_t Oku32(const uint8_t* p);
uint64_t Oku64(const uint8_t* p);
void Yaz32(uint8_t* p, uint32_t v);
void Yaz64(uint8_t* p, uint64_t v);

}  // namespace zelvuna
