#pragma once
// The sandbox store: the catalogue of the game's products with their price texts, purchases that take
// no payment and come with a receipt signed by the store key, the finishing of a purchase once the game
// has granted it (once only), the purchases a device never finished, and ad removal as an entitlement
// of the device and of the signed-in account.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Accounts.hpp"
#include "StoreKey.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

class Purchases {
 public:
  // One product of the catalogue.
  struct Product {
    const char* id;
    bool adRemoval;  // it brings the ad-removal entitlement
    bool onlyOnce;   // refused while the entitlement is held
    const char* priceTr;
    const char* priceEn;
  };

  Purchases(Storage& storage, std::function<int64_t()> now);
  // The key receipts are signed with; without one no purchase is made.
  void UseKey(const StoreKey* key) { key_ = key; }

  // {"products": [{"id", "price"}]} with Turkish prices for language 0, English ones otherwise.
  static nlohmann::json Catalogue(int64_t language);
  // `deviceKey` is the device's store key (64 hexadecimal digits); `accountId` 0 when none is signed in.
  Outcome Buy(std::string_view deviceKey, int64_t accountId, std::string_view product, nlohmann::json& receipt);
  Outcome Finish(std::string_view deviceKey, std::string_view transaction);
  // {"receipts": [...]}: the device's unfinished purchases.
  Outcome Pending(std::string_view deviceKey, nlohmann::json& out);
  // {"receipts": [...]}: the ad-removal purchases of the device and of the account.
  Outcome Entitlements(std::string_view deviceKey, int64_t accountId, nlohmann::json& out);

  // The text a receipt's signature covers.
  static std::string SignedText(const StoreTransaction& t);

 private:
  static std::optional<std::string> Device(std::string_view deviceKey);
  static nlohmann::json Receipt(const StoreTransaction& t);
  Outcome List(std::string_view deviceKey, int64_t accountId, bool entitlements, nlohmann::json& out);

  Storage& storage_;
  std::function<int64_t()> now_;
  const StoreKey* key_ = nullptr;
};

}  // namespace zelvuna::server
