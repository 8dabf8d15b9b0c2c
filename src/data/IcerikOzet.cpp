/*
 * Hashes bytes to 64 bits with the xxHash64 steps at seed zero, and holds the fixed-order loads
 * and stores used by the hash and by the word lists. Input of 32 bytes or more goes through four
 * lanes first; the rest is folded in by eights, then a four, then single bytes, before a final
 * mix.
 */
#include "data/IcerikOzet.hpp"

#include <bit>
#include <cstring>

namespace zelvuna {

namespace {

// The primes and rounds of the well-known xxHash64 layout: four lanes over 32-byte blocks, so a large
// file hashes at memory speed, and a short word costs a few multiplications.
constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ull;

uint64_t Tur(uint64_t acc, uint64_t girdi) { return std::rotl(acc + girdi * kP2, 31) * kP1; }
uint64_t Birlestir(uint64_t h, uint64_t serit) { return (h ^ Tur(0, serit)) * kP1 + kP4; }

}  // namespace

// The copy through memcpy lets `p` have any alignment; four readable bytes are the caller's part.
uint32_t Oku32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

uint64_t Oku64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

void Yaz32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  std::memcpy(p, &v, sizeof v);
}

void Yaz64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

uint64_t IcerikOzet(std::span<const uint8_t> bytes) {
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  uint64_t h;
  if (n >= 32) {
    // The lane starts for seed zero; unsigned wrap-around is intended here.
    uint64_t v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
    for (; n >= 32; n -= 32, p += 32) {
      v1 = Tur(v1, Oku64(p));
      v2 = Tur(v2, Oku64(p + 8));
      v3 = Tur(v3, Oku64(p + 16));
      v4 = Tur(v4, Oku64(p + 24));
    }
    h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    h = Birlestir(Birlestir(Birlestir(Birlestir(h, v1), v2), v3), v4);
  } else {
    h = kP5;
  }
  // The whole length goes in, not the remaining `n`, so inputs differing only in trailing zero
  // bytes start the tail differently.
  h += bytes.size();
  // For 45 bytes, one block leaves 13: one step of eight here, one of four, then a single byte.
  for (; n >= 8; n -= 8, p += 8) h = std::rotl(h ^ Tur(0, Oku64(p)), 27) * kP1 + kP4;
  if (n >= 4) {
    h = std::rotl(h ^ (Oku32(p) * kP1), 23) * kP2 + kP3;
    n -= 4;
    p += 4;
  }
  for (; n > 0; --n, ++p) h = std::rotl(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

}  // namespace zelvuna
