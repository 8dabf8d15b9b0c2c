/*
 * Makes and checks the server's secrets with libsodium: argon2id password hashes, and random
 * tokens with the SHA-256 that stands for them. HashPassword and VerifyPassword share one
 * semaphore and block until a turn is free, while the token functions run without waiting.
 */
#include "Secrets.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <semaphore>
#include <thread>

namespace zelvuna::server {

namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kRecoveryTokenBytes = 16;

std::string Hex(const unsigned char* bytes, size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

// A password hash takes its memory cost (19 MiB and up) while it runs: at most one per core at a
// time, however many connections the server serves, so a burst of sign-ins queues instead of
// taking the machine's memory.
constexpr std::ptrdiff_t kMostHashers = 256;

// hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1, since
// with no permits every hash would wait forever. 300 cores give 256.
std::counting_semaphore<kMostHashers>& Hashers() {
  static std::counting_semaphore<kMostHashers> hashers(
      std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::thread::hardware_concurrency()), 1, kMostHashers));
  return hashers;
}

// Holds one permit for its scope, so early returns give it back too. A copy would release the same
// permit twice.
class HasherTurn {
 public:
  HasherTurn() { Hashers().acquire(); }
  ~HasherTurn() { Hashers().release(); }
  HasherTurn(const HasherTurn&) = delete;
  HasherTurn& operator=(const HasherTurn&) = delete;
};

}  // namespace

bool Secrets::Initialise() { return sodium_init() >= 0; }

std::optional<std::string> Secrets::HashPassword(std::string_view password, const PasswordCost& cost) {
  std::array<char, crypto_pwhash_STRBYTES> out{};
  const HasherTurn turn;
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.passes, cost.memoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  // Reading up to the first NUL drops the buffer's zero padding.
  return std::string(out.data());
}

bool Secrets::VerifyPassword(std::string_view hash, std::string_view password) {
  // libsodium expects a NUL-terminated hash, which a string_view does not promise.
  const std::string terminated(hash);
  const HasherTurn turn;
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

bool Secrets::NeedsRehash(std::string_view hash, const PasswordCost& cost) {
  const std::string terminated(hash);
  // A hash that libsodium cannot parse gives -1 and so counts as needing a rehash too.
  return crypto_pwhash_str_needs_rehash(terminated.c_str(), cost.passes, cost.memoryBytes) != 0;
}

std::string Secrets::NewToken() {
  std::array<unsigned char, kTokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

std::string Secrets::NewRecoveryToken() {
  std::array<unsigned char, kRecoveryTokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

bool Secrets::TokenShape(std::string_view hex, size_t bytes) {
  // Lowercase only, as sodium_bin2hex writes it: 16 bytes must be 32 such characters.
  return hex.size() == bytes * 2 &&
         std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool Secrets::SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

// Hashes the hexadecimal text, not the bytes it encodes, so a token has to be presented in the
// same letter case to match.
std::string Secrets::TokenHash(std::string_view token) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return Hex(digest.data(), digest.size());
}

}  // namespace zelvuna::server
