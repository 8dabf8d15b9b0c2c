#pragma once
// Unpredictable random numbers from the operating system (through libsodium), for secrets: generated
// passwords and device keys. Not for gameplay: that uses the seeded Random, so headless runs repeat.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvuna {

// A uniform integer in [0, upperBound), without modulo bias; 0 when upperBound is 0 or 1.
uint32_t SecureUniform(uint32_t upperBound);

// `bytes` random bytes as lower-case hex (two characters per byte).
std::string SecureHex(size_t bytes);

}  // namespace zelvuna
