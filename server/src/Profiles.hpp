#pragma once
// Device profiles for the leaderboards: a device signs in silently with its player identity and a
// 256-bit key it keeps secret. The first sign-in creates the profile; later ones need the same key.
// A profile's session opens the leaderboards and nothing else.

#include <string>
#include <string_view>

#include "Accounts.hpp"
#include "RateLimits.hpp"
#include "Settings.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

class Profiles {
 public:
  Profiles(Storage& storage, const Settings& settings, Accounts::Clock clock, RateLimits& limits);

  // Creating a profile counts against the address's limit; signing in to one does not.
  Outcome SignIn(std::string_view player, std::string_view key, std::string_view address, Session& out);
  Outcome Authenticate(std::string_view token, int64_t& accountId);

  // 1 to 32 of A-Z, a-z, 0-9 and '-'.
  static bool ValidPlayer(std::string_view player);
  // 64 hexadecimal digits, either case.
  static bool ValidKey(std::string_view key);

 private:
  Outcome Find(std::string_view player, std::string_view keyHash, std::string_view address, int64_t& accountId);

  Storage& storage_;
  Settings settings_;
  Accounts::Clock clock_;
  RateLimits& limits_;
};

}  // namespace zelvuna::server
