#pragma once
// The server's settings, each with its default.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvuna::server {

struct PasswordCost {
  // argon2id cost; never below these floors (Settings::Sanitised raises lower values).
  static constexpr uint64_t kMinPasses = 2;
  static constexpr size_t kMinMemoryBytes = size_t{19} << 20;
  uint64_t passes = kMinPasses;
  size_t memoryBytes = kMinMemoryBytes;
};

struct Settings {
  PasswordCost passwordCost;
  int64_t sessionSeconds = int64_t{30} * 24 * 3600;
  // Sign-in lockout: this many failures within the window lock an account or an address.
  int64_t accountFailureLimit = 5;
  int64_t addressFailureLimit = 10;
  int64_t failureWindowSeconds = 600;
  int64_t lockSeconds = 600;
  // Request bodies: bytes and nesting depth.
  size_t maxBodyBytes = 16 * 1024;
  int maxJsonDepth = 4;

  // Rate limits, each counted over the window: registrations and profile creations per address,
  // recovery mails per address and per account.
  int64_t rateWindowSeconds = 3600;
  int64_t registrationsPerAddress = 10;
  int64_t profilesPerAddress = 10;
  int64_t recoveriesPerAddress = 5;
  int64_t recoveriesPerAccount = 3;
  // Leaderboard submissions per player (a profile or an account) and per address.
  int64_t scoresPerPlayer = 120;
  int64_t scoresPerAddress = 1200;
  // Statistics writes per account and per address, each within a minute (counted by each process);
  // sandbox purchases per device and per address.
  int64_t statisticsWritesPerMinute = 60;
  int64_t statisticsWritesPerAddressPerMinute = 600;
  int64_t purchasesPerDevice = 60;
  int64_t purchasesPerAddress = 300;
  // How long a recovery link works.
  int64_t recoveryTokenSeconds = 3600;
  // What recovery links start with ("https://games.example.com"); empty gives links relative to the
  // server's root. The command line fills in the listen address.
  std::string publicUrl;
  // "smtp://host:port" or "smtps://host:port" (which may hold a user and password, so it is never
  // logged); empty keeps every mail in the outbox.
  std::string smtpRelay;
  std::string smtpFrom = "zelvuna@localhost";
  // Peers whose X-Forwarded-For header names the client: exact IPv4 or IPv6 addresses or CIDR ranges.
  std::vector<std::string> trustedProxies;

  Settings Sanitised() const;
};

}  // namespace zelvuna::server
