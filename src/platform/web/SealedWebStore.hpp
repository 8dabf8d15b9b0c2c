#pragma once
// The browser's credential store: the secrets sealed with AES-GCM under a Web Crypto key that cannot
// be exported, itself kept in IndexedDB, so neither the stored secrets nor the database alone give
// the password away. Web Crypto answers asynchronously: the page unseals the secrets before the game
// starts (Module.zelvunaSecrets), and every change is sealed and stored again in the background.

#include <map>
#include <optional>
#include <string>

#include "platform/engine/CredentialStore.hpp"

namespace zelvuna {

class Log;

class SealedWebStore : public CredentialStore {
 public:
  // Takes the secrets the page unsealed; a damaged or missing set is logged and starts empty.
  explicit SealedWebStore(Log& log);

  std::optional<std::string> Get(const std::string& name) const override;
  bool Set(const std::string& name, const std::string& secret) override;
  void Remove(const std::string& name) override;

 private:
  void Seal();

  Log& log_;
  std::map<std::string, std::string> secrets_;
};

}  // namespace zelvuna
