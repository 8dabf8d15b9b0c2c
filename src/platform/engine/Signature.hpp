#pragma once
// Ed25519 signatures (through libsodium): the store's receipts are checked with these before the game
// grants anything.

#include <string>
#include <string_view>

namespace zelvuna {

// True when `signatureHex` (64 bytes as hex) is a valid signature of `message` by the public key
// `publicKeyHex` (32 bytes as hex). Malformed hex of either is false.
bool SignatureValid(std::string_view message, std::string_view signatureHex, std::string_view publicKeyHex);

// A SHA-256 digest of `text` as lower-case hex.
std::string Sha256Hex(std::string_view text);

}  // namespace zelvuna
