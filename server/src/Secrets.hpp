#pragma once
// Password hashes (argon2id) and session tokens (256 random bits, kept only as their SHA-256).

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
  // What the database keeps of a token.
  static std::string TokenHash(std::string_view token);
};

}  // namespace zelvuna::server
