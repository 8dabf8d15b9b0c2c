#pragma once
// The desktop's credential store. It chooses once, when made: the Secret Service when a session bus
// offers one that answers in time, else the sealed file (SealedFileStore). With the Secret Service, a
// secret it lacks is still read from a sealed file an earlier run without a bus may have left, and a
// secret set or removed there leaves no sealed copy behind.

#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/SealedFileStore.hpp"
#include "platform/desktop/SecretServiceStore.hpp"
#include "platform/engine/CredentialStore.hpp"
#include "platform/engine/Log.hpp"

namespace zelvuna {

// The player's configuration folder for the game: $XDG_CONFIG_HOME/zelvuna, else ~/.config/zelvuna.
std::string PlayerConfigDirectory();

class DesktopSecretStore : public CredentialStore {
 public:
  DesktopSecretStore(const std::string& dataDir, const std::string& configDir, Log& log);

  bool UsesSecretService() const { return service_ != nullptr; }

  std::optional<std::string> Get(const std::string& name) const override;
  bool Set(const std::string& name, const std::string& secret) override;
  void Remove(const std::string& name) override;

 private:
  SealedFileStore sealed_;
  std::unique_ptr<SecretServiceStore> service_;
};

}  // namespace zelvuna
