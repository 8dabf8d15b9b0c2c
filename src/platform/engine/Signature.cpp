/*
 * Checks detached signatures and computes digests with libsodium, taking and returning binary
 * values as hex text. Both the signature and the key must decode to their exact size before the
 * verification runs.
 */
#include "platform/engine/Signature.hpp"

#include <sodium.h>

#include <array>
#include <optional>

namespace zelvuna {

namespace {

template <size_t N>
std::optional<std::array<unsigned char, N>> FromHex(std::string_view hex) {
  std::array<unsigned char, N> out{};
  // An exact length is required, so an empty key fails here: a 32-byte key needs 64 characters.
  if (hex.size() != N * 2) return std::nullopt;
  size_t length = 0;
  // With no end pointer passed, libsodium reports an error if a non-hex character stops the parse
  // early.
  if (sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 || length != N)
    return std::nullopt;
  return out;
}

}  // namespace

bool SignatureValid(std::string_view message, std::string_view signatureHex, std::string_view publicKeyHex) {
  if (sodium_init() < 0) return false;
  auto signature = FromHex<crypto_sign_BYTES>(signatureHex);
  auto key = FromHex<crypto_sign_PUBLICKEYBYTES>(publicKeyHex);
  if (!signature || !key) return false;
  return crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key->data()) == 0;
}

std::string Sha256Hex(std::string_view text) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // One extra char holds the terminating zero that the returned string's construction relies on.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return hex.data();
}

}  // namespace zelvuna
