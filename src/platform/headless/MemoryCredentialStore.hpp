/*
 * Keeps secrets by name in a map that lives as long as the object, so nothing outlasts it.
 */
#pragma once
// Secure credential storage for tests: a map in memory.

#include <map>

#include "platform/engine/CredentialStore.hpp"

namespace zelvuna {

class MemoryCredentialStore : public CredentialStore {
 public:
  // An unknown name gives nullopt, which keeps it apart from a stored empty secret.
  std::optional<std::string> Get(const std::string& name) const override {
    auto it = secrets_.find(name);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
  }
  bool Set(const std::string& name, const std::string& secret) override {
    secrets_[name] = secret;
    return true;
  }
  void Remove(const std::string& name) override { secrets_.erase(name); }

 private:
  std::map<std::string, std::string> secrets_;
};

}  // namespace zelvuna
