/*
 * Routes each credential call to the Secret Service or the sealed file, depending on whether the
 * constructor set service_. The sealed store exists in both cases, as a fallback for reads and to
 * clear old copies.
 */
#include "platform/desktop/DesktopSecretStore.hpp"

#include <chrono>
#include <cstdlib>

namespace zelvuna {

namespace {

// How long the Secret Service may take to answer the first lookup before the sealed file is used.
constexpr std::chrono::milliseconds kProbeDeadline{1500};

}  // namespace

// Only absolute paths count; without one the folder is relative to the working directory.
std::string PlayerConfigDirectory() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/zelvuna";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.config/zelvuna";
  return "zelvuna-config";
}

DesktopSecretStore::DesktopSecretStore(const std::string& dataDir, const std::string& configDir, Log& log)
    : sealed_(dataDir, configDir, log) {
  auto service = std::make_unique<SecretServiceStore>(dataDir, log);
  if (service->Reachable(kProbeDeadline)) {
    service_ = std::move(service);
    log.Info("secrets: kept in the Secret Service");
  } else {
    log.Info("secrets: sealed in " + sealed_.SealedPath());
  }
}

std::optional<std::string> DesktopSecretStore::Get(const std::string& name) const {
  if (!service_) return sealed_.Get(name);
  if (auto secret = service_->Get(name)) return secret;
  return sealed_.Get(name);
}

bool DesktopSecretStore::Set(const std::string& name, const std::string& secret) {
  if (!service_) return sealed_.Set(name, secret);
  if (!service_->Set(name, secret)) return false;
  // The sealed copy goes only after the service took the new secret, so a refused write loses
  // nothing.
  sealed_.Remove(name);
  return true;
}

void DesktopSecretStore::Remove(const std::string& name) {
  // Both are cleared, or Get would fall back to the sealed copy.
  if (service_) service_->Remove(name);
  sealed_.Remove(name);
}

}  // namespace zelvuna
