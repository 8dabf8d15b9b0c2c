#pragma once
// The store's receipt key: an Ed25519 key pair whose secret half lives in a file only the server's
// user may read (made, mode 0600, when it is missing). The secret is never logged or shown; the public
// half is what the game is given to trust.

#include <sodium.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zelvuna::server {

class StoreKey {
 public:
  // Reads the key file, or makes it when there is none; nothing (and the reason in `error`) when it
  // cannot be read or made, or holds no key.
  static std::optional<StoreKey> Open(const std::string& path, std::string& error);
  // The file the key lives in when none is named: beside an embedded database file; empty for a
  // shared database (a file must be named then).
  static std::string DefaultPath(const std::string& db);

  // The signature of `message`, in hexadecimal.
  std::string Sign(std::string_view message) const;
  // The public key, in hexadecimal.
  std::string PublicHex() const;

 private:
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
};

}  // namespace zelvuna::server
