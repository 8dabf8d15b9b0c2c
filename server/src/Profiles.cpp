/*
 * Signs a device in by player identity and key, and later turns its session token back into an
 * account id. SignIn checks the shape of both inputs, has Find match or create the profile, then
 * stores a session under the token's hash and hands the plain token to the caller. Authenticate
 * hashes the token it is sent and looks up that hash. Session expiry is set and judged by the same
 * injected clock.
 */
#include "Profiles.hpp"

#include <algorithm>

#include "Secrets.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

constexpr size_t kMaxPlayerBytes = 32;
constexpr size_t kKeyDigits = 64;
// Shorter than kMaxPlayerBytes: a 32-character identity shows on the boards without its last 8
// characters.
constexpr size_t kMaxBoardName = 24;

// No e-mail sign-in can name this account: e-mail addresses always hold an '@'.
std::string AccountEmail(std::string_view player) { return "profile:" + std::string(player); }
// The profile's name on the boards: the player identity, as long as a display name may be.
std::string_view BoardName(std::string_view player) { return player.substr(0, kMaxBoardName); }
// The prefix keeps profile creations apart from other events counted for the same address in the
// shared limits.
std::string AddressKey(std::string_view address) { return "profile-address:" + std::string(address); }

// The key is hashed as text, so "AB" and "ab" would give different hashes; folding the case first
// lets a device send either.
std::string LowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

Outcome StorageFailure() { return Outcome{500, "Server error"}; }

}  // namespace

Profiles::Profiles(Storage& storage, const Settings& settings, Accounts::Clock clock, RateLimits& limits)
    : storage_(storage), settings_(settings.Sanitised()), clock_(std::move(clock)), limits_(limits) {}

bool Profiles::ValidPlayer(std::string_view player) {
  return !player.empty() && player.size() <= kMaxPlayerBytes && std::all_of(player.begin(), player.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool Profiles::ValidKey(std::string_view key) {
  return key.size() == kKeyDigits && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The profile's account when the key matches, creating the profile when the player has none.
Outcome Profiles::Find(std::string_view player, std::string_view keyHash, std::string_view address,
                       int64_t& accountId) {
  // Twice at most: a profile created by a concurrent first sign-in is read on the second pass.
  for (int pass = 0; pass < 2; ++pass) {
    Profile profile;
    const StoreStatus found = storage_.FindProfile(player, profile);
    if (found == StoreStatus::Ok) {
      if (!Secrets::SameSecret(profile.keyHash, keyHash)) {
        return Outcome{401, "Invalid input: wrong key for this player"};
      }
      accountId = profile.accountId;
      return {};
    }
    if (found != StoreStatus::NotFound) {
      return StorageFailure();
    }
    // Charged on the first pass only, so a creation that loses a race and goes round again does
    // not cost the address a second event.
    if (pass == 0) {
      if (Outcome limited = limits_.Take(AddressKey(address), settings_.profilesPerAddress); !limited.Ok()) {
        return limited;
      }
    }
    const StoreStatus created =
        storage_.CreateProfile(player, AccountEmail(player), BoardName(player), keyHash, clock_(), accountId);
    if (created == StoreStatus::Ok) {
      ServerLog::Info("profiles: new profile, account " + std::to_string(accountId));
      return {};
    }
    // Conflict alone falls through to the second pass, where FindProfile can read the row that got
    // there first and the key is compared with it.
    if (created != StoreStatus::Conflict) {
      return StorageFailure();
    }
  }
  return StorageFailure();
}

Outcome Profiles::SignIn(std::string_view player, std::string_view key, std::string_view address, Session& out) {
  if (!ValidPlayer(player) || !ValidKey(key)) {
    return Outcome{400, "Invalid input: player is 1 to 32 of A-Z, a-z, 0-9 and -, key 64 hexadecimal digits"};
  }
  int64_t accountId = 0;
  if (Outcome found = Find(player, Secrets::TokenHash(LowerCase(key)), address, accountId); !found.Ok()) {
    return found;
  }
  Session session{Secrets::NewToken(), clock_() + settings_.sessionSeconds};
  if (storage_.AddProfileSession(Secrets::TokenHash(session.token), accountId, session.expiresAt) != StoreStatus::Ok) {
    return StorageFailure();
  }
  // Written only once the session is stored, so a failed sign-in leaves `out` untouched.
  out = std::move(session);
  return {};
}

Outcome Profiles::Authenticate(std::string_view token, int64_t& accountId) {
  // Session tokens have 64 characters; the bound turns away overlong input before any hashing or
  // storage work.
  if (token.empty() || token.size() > 128) {
    return Outcome{401, "Not signed in"};
  }
  switch (storage_.ProfileSessionAccount(Secrets::TokenHash(token), clock_(), accountId)) {
    case StoreStatus::Ok:
      return {};
    case StoreStatus::NotFound:
      return Outcome{401, "Not signed in"};
    default:
      return StorageFailure();
  }
}

}  // namespace zelvuna::server
