#pragma once
// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC) through libsecret, each
// under the data directory it belongs to and its name. Every call to the service has a deadline, so a
// bus that does not answer never holds the game up.

#include <chrono>
#include <optional>
#include <string>

#include "platform/engine/CredentialStore.hpp"
#include "platform/engine/Log.hpp"

namespace zelvuna {

class SecretServiceStore : public CredentialStore {
 public:
  SecretServiceStore(std::string dataDir, Log& log);

  // True when a session bus is named (DBUS_SESSION_BUS_ADDRESS) and a Secret Service on it answers
  // a lookup within `deadline`.
  bool Reachable(std::chrono::milliseconds deadline);

  std::optional<std::string> Get(const std::string& name) const override;
  bool Set(const std::string& name, const std::string& secret) override;
  void Remove(const std::string& name) override;

 private:
  std::string store_;  // the data directory, as an absolute path
  Log& log_;
};

}  // namespace zelvuna
