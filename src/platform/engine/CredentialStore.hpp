#pragma once
// The platform's secure credential storage (the cloud password lives here, never in preferences).

#include <optional>
#include <string>

namespace zelvuna {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
  virtual bool Set(const std::string& name, const std::string& secret) = 0;
  virtual void Remove(const std::string& name) = 0;
};

}  // namespace zelvuna
