#pragma once
// The platform's purchase service: the products a game sells, their price texts, purchases the
// player starts and confirms, and the restoring of what the player already owns. Answers arrive on
// the main thread, between frames, like every other outside answer.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvuna {

// One product as the store lists it.
struct StoreProduct {
  std::string id;               // the game's product id
  std::string storeSpecificId;  // the store's own name for it
  std::string priceText;        // the store's localized price, as it should be shown
  bool availableToPurchase = false;
};

// A purchase the store confirms (or restores). The game grants it once, saves, and then tells the
// store it is complete.
struct StorePurchase {
  std::string productId;
  std::string transactionId;
  bool restored = false;  // brought back by a restore: the store finishes nothing for it
};

enum class StoreInitFailure { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class StorePurchaseFailure {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};

const char* StoreInitFailureName(StoreInitFailure reason);
const char* StorePurchaseFailureName(StorePurchaseFailure reason);

// What the store tells the game.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized() = 0;
  // `message` is empty when the store gives none.
  virtual void OnInitializeFailed(StoreInitFailure reason, const std::string& message) = 0;
  // A confirmed purchase; answers true when it is complete (granted and saved), false when the game
  // completes it later with ConfirmPendingPurchase.
  virtual bool ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // Registers the products and starts the store; the listener hears OnInitialized or
  // OnInitializeFailed. The listener must outlive the store's use of it (Detach drops it).
  virtual void Initialize(const std::vector<std::string>& productIds, StoreListener& listener) = 0;
  virtual void Detach(StoreListener& listener) = 0;
  // The product, while the store knows it.
  virtual std::optional<StoreProduct> FindProduct(const std::string& productId) const = 0;
  // Later ProcessPurchase, or OnPurchaseFailed.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // The game has granted and saved `purchase`: the store finishes its transaction.
  virtual void ConfirmPendingPurchase(const StorePurchase& purchase) = 0;
  // Whether this store restores earlier purchases; restored ones arrive through ProcessPurchase, then
  // `done` gets whether the restore went through.
  virtual bool CanRestore() const = 0;
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
  // The platform's name, for the log.
  virtual std::string PlatformName() const = 0;
};

}  // namespace zelvuna
