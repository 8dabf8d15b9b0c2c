#pragma once
// Password hashes (argon2id), session tokens (256 random bits) and recovery tokens (128 random bits),
// the tokens kept only as their SHA-256.

#include <optional>
#include <string>
#include <string_view>

#include "Settings.hpp"

namespace zelvuna::server {

class Secrets {
 public:
  // Must succeed once before anything else here is used.
  static bool Initialise();

  // nullopt when hashing fails (out of memory).
  static std::optional<std::string> HashPassword(std::string_view password, const PasswordCost& cost);
  static bool VerifyPassword(std::string_view hash, std::string_view password);
  // True when the hash was made with a cost other than `cost`.
  static bool NeedsRehash(std::string_view hash, const PasswordCost& cost);

  // A new session token, in hexadecimal (64 characters).
  static std::string NewToken();
  // A new password-recovery token: 128 random bits in hexadecimal (32 characters).
  static std::string NewRecoveryToken();
  // True when `hex` is `bytes` random bytes as NewToken and NewRecoveryToken write them.
  static bool TokenShape(std::string_view hex, size_t bytes);
  // Compares two equally long texts in time that does not depend on where they differ.
  static bool SameSecret(std::string_view a, std::string_view b);
  // What the database keeps of a token.
  static std::string TokenHash(std::string_view token);
};

}  // namespace zelvuna::server
