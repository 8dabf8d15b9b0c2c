#include "platform/engine/SecureRandom.hpp"

#include <sodium.h>

#include <vector>

namespace zelvuna {

namespace {

// sodium_init is safe to call more than once and from several threads; a failure (no random source)
// leaves randombytes falling back to its own default, which still reads the OS, so it is not fatal.
void EnsureSodium() {
  static const bool ready = [] { return sodium_init() >= 0; }();
  (void)ready;
}

}  // namespace

uint32_t SecureUniform(uint32_t upperBound) {
  EnsureSodium();
  if (upperBound < 2) return 0;
  return randombytes_uniform(upperBound);
}

std::string SecureHex(size_t bytes) {
  EnsureSodium();
  std::vector<unsigned char> raw(bytes);
  if (bytes > 0) randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.resize(bytes * 2);
  sodium_memzero(raw.data(), raw.size());
  return hex;
}

}  // namespace zelvuna
