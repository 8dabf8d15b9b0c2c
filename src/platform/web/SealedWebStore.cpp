#include "platform/web/SealedWebStore.hpp"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.hpp"

namespace zelvuna {

// The browser's side is in zelvuna-library.js.
extern "C" {
// The unsealed secrets as a JSON object of strings (null when there are none), freed by the caller.
char* zelvuna_secrets_unsealed();
// Seals the JSON object of secrets and stores it in place of the previous one.
void zelvuna_secrets_seal(const char* json);
}

namespace {

// The secrets' object is small; anything larger was not written by us.
constexpr size_t kMostSecretBytes = 64 * 1024;

}  // namespace

SealedWebStore::SealedWebStore(Log& log) : log_(log) {
  std::unique_ptr<char, decltype(&std::free)> text(zelvuna_secrets_unsealed(), &std::free);
  if (!text) return;
  std::string_view view(text.get());
  nlohmann::json j = view.size() <= kMostSecretBytes ? nlohmann::json::parse(view, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    log_.Error("secrets: the sealed secrets could not be read; starting without them");
    return;
  }
  for (const auto& [name, value] : j.items())
    if (value.is_string()) secrets_[name] = value.get<std::string>();
}

std::optional<std::string> SealedWebStore::Get(const std::string& name) const {
  auto it = secrets_.find(name);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

bool SealedWebStore::Set(const std::string& name, const std::string& secret) {
  secrets_[name] = secret;
  Seal();
  return true;
}

void SealedWebStore::Remove(const std::string& name) {
  if (secrets_.erase(name)) Seal();
}

void SealedWebStore::Seal() {
  nlohmann::json j(secrets_);
  zelvuna_secrets_seal(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

}  // namespace zelvuna
