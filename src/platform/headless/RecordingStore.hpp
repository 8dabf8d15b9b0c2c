#pragma once
// A purchase service for tests: every call is recorded in order, initialisation and purchases wait
// until the test answers them, and the test delivers purchases (also the same one again).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Store.hpp"

namespace zelvuna {

class RecordingStore : public Store {
 public:
  void Initialize(const std::vector<std::string>& productIds, StoreListener& l) override {
    listener = &l;
    registered = productIds;
    calls.push_back("initialize");
  }
  void Detach(StoreListener& l) override {
    if (listener == &l) listener = nullptr;
  }
  std::optional<StoreProduct> FindProduct(const std::string& productId) const override {
    auto it = products.find(productId);
    if (it == products.end()) return std::nullopt;
    return it->second;
  }
  void InitiatePurchase(const std::string& productId) override {
    calls.push_back("purchase " + productId);
    started.push_back(productId);
  }
  void ConfirmPendingPurchase(const StorePurchase& purchase) override {
    calls.push_back("confirm " + purchase.transactionId);
    confirmed.push_back(purchase.transactionId);
  }
  bool CanRestore() const override { return restores; }
  void RestoreTransactions(std::function<void(bool)> done) override {
    calls.push_back("restore");
    for (const StorePurchase& p : owned) Deliver(p);
    if (done) done(true);
  }
  std::string PlatformName() const override { return platform; }

  // The store answers the initialisation: the given products become known, with their prices.
  void Initialized(std::map<std::string, StoreProduct> known) {
    products = std::move(known);
    if (listener) listener->OnInitialized();
  }
  void InitializeFailed(StoreInitFailure reason, const std::string& message = {}) {
    if (listener) listener->OnInitializeFailed(reason, message);
  }
  // Every registered product at `price` + its id.
  void InitializedAll(const std::string& price = "sandbox ") {
    std::map<std::string, StoreProduct> known;
    for (const std::string& id : registered) known[id] = {id, "store." + id, price + id, true};
    Initialized(std::move(known));
  }
  // The store confirms a purchase; answers what the listener answered.
  bool Deliver(const StorePurchase& purchase) { return listener && listener->ProcessPurchase(purchase); }
  void Fail(const std::string& productId, StorePurchaseFailure reason) {
    if (!listener) return;
    auto product = FindProduct(productId);
    listener->OnPurchaseFailed(product ? *product : StoreProduct{productId, productId, "", false}, reason);
  }

  StoreListener* listener = nullptr;
  std::vector<std::string> registered;
  std::map<std::string, StoreProduct> products;
  std::vector<std::string> calls;
  std::vector<std::string> started;
  std::vector<std::string> confirmed;
  std::vector<StorePurchase> owned;  // what a restore brings back
  bool restores = false;
  std::string platform = "Android";
};

}  // namespace zelvuna
