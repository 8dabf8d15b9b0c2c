#pragma once
// Secrets sealed in a file of the data directory: libsodium's secretbox (XSalsa20-Poly1305) with a
// fresh nonce on every write, under a 32-byte key kept apart in the player's configuration folder.
// Both files are the player's alone (0600; the key's folder 0700) and written atomically. A sealed
// file that cannot be opened (damaged, foreign, its key gone) reads as holding no secrets, is
// reported once, and is replaced whole by the next Set. Secrets are never logged.

#include <map>
#include <optional>
#include <string>

#include "platform/engine/CredentialStore.hpp"
#include "platform/engine/Log.hpp"

namespace zelvuna {

class SealedFileStore : public CredentialStore {
 public:
  // `dataDir` holds the sealed file, `configDir` (made on the first Set) the key.
  SealedFileStore(std::string dataDir, std::string configDir, Log& log);
  ~SealedFileStore() override;
  SealedFileStore(const SealedFileStore&) = delete;
  SealedFileStore& operator=(const SealedFileStore&) = delete;

  std::optional<std::string> Get(const std::string& name) const override;
  bool Set(const std::string& name, const std::string& secret) override;
  void Remove(const std::string& name) override;

  const std::string& SealedPath() const { return sealedPath_; }
  const std::string& KeyPath() const { return keyPath_; }

 private:
  // Reads the sealed file the first time a secret is asked for.
  void Load() const;
  // The key, made and stored first when there is none that works.
  bool EnsureKey(std::string& error);
  bool Save();

  std::string dataDir_;
  std::string configDir_;
  std::string sealedPath_;
  std::string keyPath_;
  Log& log_;
  mutable bool loaded_ = false;
  mutable std::optional<std::string> key_;
  mutable std::map<std::string, std::string> secrets_;
};

}  // namespace zelvuna
