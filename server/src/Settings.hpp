#pragma once
// The server's settings, each with its default.

#include <cstddef>
#include <cstdint>
#include <string>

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

  Settings Sanitised() const;
};

}  // namespace zelvuna::server
