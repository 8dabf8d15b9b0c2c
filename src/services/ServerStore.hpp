#pragma once
// The purchase service on the desktop: a sandbox store over the game's own server. It takes no
// payment: the game's checkout dialog says so and asks the player to confirm. The server lists the
// products with their price texts, signs a receipt for each confirmed purchase (Ed25519) and keeps
// ad removal as an entitlement of the device (and of the signed-in account). A receipt is granted only
// when it verifies against the public key of the game's settings, never one an answer brings along;
// the transaction is finished on the server after the game has granted and saved it, and one left
// unfinished is delivered again once at the next start.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/CredentialStore.hpp"
#include "platform/engine/Device.hpp"
#include "platform/engine/Http.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Store.hpp"

namespace zelvuna {

// A receipt as the server signs it.
struct StoreReceipt {
  std::string transaction;
  std::string product;
  std::string device;  // the hash of the device key
  int64_t issued = 0;
  std::string signature;  // hex
  // The exact bytes the signature covers.
  std::string SignedText() const;
};

class ServerStore : public Store {
 public:
  // The secret store's name for the device key.
  static constexpr const char* kKeyName = "storeKey";
  static constexpr size_t kKeyBytes = 32;
  // The product in which ad removal is restored.
  static constexpr const char* kAdRemoval = "free_ads";

  // `serverUrl` as "http://HOST:PORT" (empty: no server, the store never initialises);
  // `publicKeyHex` the server's receipt key the game trusts (empty: nothing is granted).
  ServerStore(Http& http, CredentialStore& credentials, const Device& device, Log& log, std::string serverUrl,
              std::string publicKeyHex);
  ~ServerStore() override;
  ServerStore(const ServerStore&) = delete;
  ServerStore& operator=(const ServerStore&) = delete;

  // The game's checkout dialog: shows the product and its price and answers whether the player
  // confirmed. Without one no purchase can start.
  std::function<void(const StoreProduct&, std::function<void(bool)>)> checkout;
  // The session token of the signed-in account, "" when none: its entitlements are restored too.
  std::function<std::string()> accountToken;
  // The language of the price texts the products carry (0 Turkish, else English); both languages'
  // prices are asked for, so a language switch shows the prices in the new one.
  std::function<int()> language;

  void Initialize(const std::vector<std::string>& productIds, StoreListener& listener) override;
  void Detach(StoreListener& listener) override;
  std::optional<StoreProduct> FindProduct(const std::string& productId) const override;
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const StorePurchase& purchase) override;
  bool CanRestore() const override { return true; }
  void RestoreTransactions(std::function<void(bool)> done) override;
  std::string PlatformName() const override { return "LinuxPlayer"; }

  // A receipt of an answer; none when it is not the server's shape.
  static std::optional<StoreReceipt> ParseReceipt(const nlohmann::json& j);

 private:
  void Send(HttpRequest request, Http::Callback done);
  // A POST of `body`; with the account's session token when `withAccount` and one is set.
  HttpRequest Post(const std::string& path, nlohmann::json body, bool withAccount) const;
  bool Reachable() const;
  std::string DeviceKey();
  void ProductsAnswered(const HttpResult& result, const std::vector<std::string>& ids);
  // The price texts of language `lang` (0 or 1) from a catalogue answer, by product id.
  void PricesAnswered(const HttpResult& result, int lang);
  int Lang() const;
  void DeliverPending();
  void Checkout(const StoreProduct& product, bool confirmed);
  void SendPurchase(const StoreProduct& product, const std::string& key, bool withAccount);
  void PurchaseAnswered(const StoreProduct& product, const HttpResult& result);
  // Verifies and delivers a receipt; `restored` for what a restore brings back.
  void Deliver(const StoreReceipt& receipt, bool restored, const StoreProduct* failing);
  bool Trusted(const StoreReceipt& receipt);
  void Finish(const std::string& transaction);
  void Restore(const std::string& key, bool withAccount, std::function<void(bool)> done);

  Http& http_;
  CredentialStore& credentials_;
  const Device& device_;
  Log& log_;
  std::string serverUrl_;
  std::string publicKey_;
  StoreListener* listener_ = nullptr;
  std::map<std::string, StoreProduct> products_;
  std::map<std::string, std::string> prices_[2];
  bool initializing_ = false;
  bool checkoutOpen_ = false;
  std::set<std::string> delivered_;  // transactions delivered in this run
  std::set<std::string> finished_;   // transactions finished in this run: never accepted again
  std::set<HttpRequestId> inFlight_;
};

}  // namespace zelvuna
