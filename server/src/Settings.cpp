/*
 * Returns a copy of the settings with values below their floors raised, leaving the original
 * untouched.
 */
#include "Settings.hpp"

#include <algorithm>

namespace zelvuna::server {

Settings Settings::Sanitised() const {
  Settings s = *this;
  s.passwordCost.passes = std::max(s.passwordCost.passes, PasswordCost::kMinPasses);
  s.passwordCost.memoryBytes = std::max(s.passwordCost.memoryBytes, PasswordCost::kMinMemoryBytes);
  s.sessionSeconds = std::max<int64_t>(s.sessionSeconds, 60);
  s.accountFailureLimit = std::max<int64_t>(s.accountFailureLimit, 1);
  s.addressFailureLimit = std::max<int64_t>(s.addressFailureLimit, 1);
  s.rateWindowSeconds = std::max<int64_t>(s.rateWindowSeconds, 1);
  s.recoveryTokenSeconds = std::max<int64_t>(s.recoveryTokenSeconds, 60);
  // Removes every trailing slash, so a path starting with "/" can be appended without doubling it.
  // A URL of slashes alone becomes empty.
  while (!s.publicUrl.empty() && s.publicUrl.back() == '/') {
    s.publicUrl.pop_back();
  }
  return s;
}

}  // namespace zelvuna::server
