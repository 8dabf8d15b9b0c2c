/*
 * Sells the game's products through its own server and hands signed receipts to a StoreListener.
 * Initialize loads the catalogue, then DeliverPending asks for transactions left unfinished. A
 * purchase goes from InitiatePurchase through the checkout dialog, Checkout and SendPurchase to
 * PurchaseAnswered. New, pending and restored receipts all meet in Deliver, which verifies them
 * before the listener sees them and, once the listener accepts, has new and pending ones finished
 * on the server. The device key ties these steps together: it goes out with the purchase requests,
 * and its hash must match the one in the receipt.
 */
#include "services/ServerStore.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/engine/SecureRandom.hpp"
#include "platform/engine/Signature.hpp"

namespace zelvuna {

namespace {

using nlohmann::json;

constexpr int kConflict = 409;
constexpr int kUnauthorised = 401;
// These limits bound what one answer can put into memory; the text limits count bytes, not
// characters.
constexpr size_t kMaxField = 64;
constexpr size_t kMaxPriceText = 32;
constexpr size_t kMaxReceipts = 64;
constexpr size_t kMaxProducts = 16;

bool HexKey(const std::string& key) {
  return key.size() == ServerStore::kKeyBytes * 2 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A short text field of an answer; none when missing, not a string, empty or too long.
std::optional<std::string> Field(const json& j, const char* name, size_t most = kMaxField) {
  // The order matters: operator[] on a const json needs the key to exist, so contains comes first.
  if (!j.is_object() || !j.contains(name) || !j[name].is_string()) return std::nullopt;
  std::string s = j[name].get<std::string>();
  if (s.empty() || s.size() > most) return std::nullopt;
  return s;
}

// Does not throw: a malformed body gives a discarded value, which fails the is_object checks of
// the callers.
json ParseBody(const std::string& body) { return json::parse(body, nullptr, false); }

}  // namespace

// The server signs the same bytes, so the fixed first line, the field order and the single
// newlines between fields, with none at the end, must stay as they are. Any difference makes every
// receipt fail verification.
std::string StoreReceipt::SignedText() const {
  return "zelvuna-receipt\n" + transaction + "\n" + product + "\n" + device + "\n" + std::to_string(issued);
}

// Checks the shape only; the signature is checked later in Trusted. A value that is not an object
// already fails at the first Field, before "issued" is looked up.
std::optional<StoreReceipt> ServerStore::ParseReceipt(const json& j) {
  StoreReceipt r;
  // An Ed25519 signature is 64 bytes, so its hex text takes 128 characters, twice the default
  // limit.
  auto transaction = Field(j, "transaction"), product = Field(j, "product"), device = Field(j, "device"),
       signature = Field(j, "signature", 128);
  if (!transaction || !product || !device || !signature || !j.contains("issued") || !j["issued"].is_number_integer())
    return std::nullopt;
  r.transaction = *transaction;
  r.product = *product;
  r.device = *device;
  r.signature = *signature;
  r.issued = j["issued"].get<int64_t>();
  return r;
}

ServerStore::ServerStore(Http& http, CredentialStore& credentials, const Device& device, Log& log,
                         std::string serverUrl, std::string publicKeyHex)
    : http_(http),
      credentials_(credentials),
      device_(device),
      log_(log),
      serverUrl_(std::move(serverUrl)),
      publicKey_(std::move(publicKeyHex)) {}

// The callbacks hold `this`, so none may run once the store is gone.
ServerStore::~ServerStore() {
  for (HttpRequestId id : inFlight_) http_.Cancel(id);
}

void ServerStore::Send(HttpRequest request, Http::Callback done) {
  // The id is known only when http_.Send returns, after the callback was built, so both share this
  // cell. The callback has to run after that return for its erase to find the id.
  auto id = std::make_shared<HttpRequestId>(0);
  *id = http_.Send(request, [this, id, done = std::move(done)](const HttpResult& result) {
    inFlight_.erase(*id);
    done(result);
  });
  inFlight_.insert(*id);
}

HttpRequest ServerStore::Post(const std::string& path, json body, bool withAccount) const {
  HttpRequest request;
  request.url = serverUrl_ + path;
  request.method = HttpMethod::Post;
  // An unset hook or an empty token sends the request without the header, as a request for the
  // device alone.
  std::string token = withAccount && accountToken ? accountToken() : std::string();
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
  request.body = body.dump();
  return request;
}

bool ServerStore::Reachable() const { return !serverUrl_.empty() && device_.InternetReachable(); }

// Makes and stores a key when none, or a damaged one, is found. Empty means storing failed, and
// callers must then stop: receipts name the hash of this key, so one bought with a key that was
// not kept would not match at the next start.
std::string ServerStore::DeviceKey() {
  std::optional<std::string> stored = credentials_.Get(kKeyName);
  if (stored && HexKey(*stored)) return *stored;
  std::string key = SecureHex(kKeyBytes);
  if (!credentials_.Set(kKeyName, key)) {
    log_.Error("Store: the device key could not be stored");
    return {};
  }
  return key;
}

// The listener is kept by address and must stay alive until Detach. A call made while another is
// running only replaces the listener; the product ids of the first call still apply.
void ServerStore::Initialize(const std::vector<std::string>& productIds, StoreListener& listener) {
  listener_ = &listener;
  if (initializing_) return;
  if (!Reachable()) {
    log_.Info(serverUrl_.empty() ? "Store: no game server" : "Store: no connection");
    listener.OnInitializeFailed(StoreInitFailure::PurchasingUnavailable, "the store's server cannot be reached");
    return;
  }
  initializing_ = true;
  const int lang = Lang();
  // Both languages are fetched, but only the answer in the language current at this moment decides
  // success or failure. With language 0 the loop asks for 0, then 1, and the answer for 1 only
  // fills prices_[1].
  for (int l : {lang, 1 - lang}) {
    HttpRequest request;
    request.url = serverUrl_ + "/v1/store/products?lang=" + std::to_string(l);
    Send(request, [this, productIds, l, lang](const HttpResult& result) {
      // Prices are stored first, so a listener that calls FindProduct from OnInitialized already
      // gets them.
      PricesAnswered(result, l);
      if (l == lang) ProductsAnswered(result, productIds);
    });
  }
}

// Returns 0 or 1 whatever the hook answers, which keeps it a valid index into prices_; with no
// hook it is 1.
int ServerStore::Lang() const { return language && language() == 0 ? 0 : 1; }

void ServerStore::PricesAnswered(const HttpResult& result, int lang) {
  json body = ParseBody(result.body);
  // A failed price answer is dropped silently: FindProduct then falls back to the price in the
  // catalogue entry.
  if (!result.ok || !body.is_object() || !body.contains("products") || !body["products"].is_array()) return;
  for (const json& p : body["products"]) {
    auto id = Field(p, "id");
    auto price = Field(p, "price", kMaxPriceText);
    if (id && price && prices_[lang].size() < kMaxProducts) prices_[lang][*id] = *price;
  }
}

// Compared first, so that an old listener leaving late does not remove the one that replaced it.
void ServerStore::Detach(StoreListener& listener) {
  if (listener_ == &listener) listener_ = nullptr;
}

void ServerStore::ProductsAnswered(const HttpResult& result, const std::vector<std::string>& ids) {
  // Cleared before the listener is called, so that it can call Initialize again from
  // OnInitializeFailed.
  initializing_ = false;
  json body = ParseBody(result.body);
  if (!result.ok || !body.is_object() || !body.contains("products") || !body["products"].is_array()) {
    log_.Info("Store: the catalogue could not be read (" + (result.error.empty() ? result.body : result.error) + ")");
    if (listener_) listener_->OnInitializeFailed(StoreInitFailure::PurchasingUnavailable, "no catalogue");
    return;
  }
  products_.clear();
  for (const json& p : body["products"]) {
    auto id = Field(p, "id");
    auto price = Field(p, "price", kMaxPriceText);
    // Products the game did not ask for are skipped, as are entries without a usable id or price;
    // the rest of the catalogue still counts.
    if (!id || !price || std::find(ids.begin(), ids.end(), *id) == ids.end()) continue;
    products_[*id] = {*id, "sandbox." + *id, *price, true};
  }
  if (products_.empty()) {
    log_.Info("Store: the catalogue holds none of the game's products");
    if (listener_) listener_->OnInitializeFailed(StoreInitFailure::NoProductsAvailable, "");
    return;
  }
  // The listener hears of the initialisation before pending purchases are requested, so it is
  // never handed one before OnInitialized.
  if (listener_) listener_->OnInitialized();
  DeliverPending();
}

// Transactions granted by the server whose finish never arrived (the game closed between the
// purchase and its grant, or the finish was lost): each is delivered once more.
void ServerStore::DeliverPending() {
  std::string key = DeviceKey();
  if (key.empty()) return;
  Send(Post("/v1/store/pending", {{"device", key}}, false), [this](const HttpResult& result) {
    json body = ParseBody(result.body);
    if (!result.ok || !body.is_object() || !body.contains("receipts") || !body["receipts"].is_array()) return;
    size_t n = 0;
    for (const json& r : body["receipts"]) {
      // Malformed receipts count towards the limit too: the 64th entry is still read and the 65th
      // ends the loop.
      if (++n > kMaxReceipts) break;
      if (auto receipt = ParseReceipt(r)) Deliver(*receipt, false, nullptr);
    }
  });
}

std::optional<StoreProduct> ServerStore::FindProduct(const std::string& productId) const {
  auto it = products_.find(productId);
  if (it == products_.end()) return std::nullopt;
  StoreProduct product = it->second;
  // The stored entry carries the price in the language used at initialisation. The current
  // language's price replaces it in the returned copy when one is known, so a language switch
  // needs no new request.
  const auto& prices = prices_[Lang()];
  if (auto price = prices.find(productId); price != prices.end()) product.priceText = price->second;
  return product;
}

// An id outside the loaded catalogue ends here without a call to the listener, as there is no
// product to report.
void ServerStore::InitiatePurchase(const std::string& productId) {
  auto product = FindProduct(productId);
  if (!product) return;
  if (checkoutOpen_) {
    if (listener_) listener_->OnPurchaseFailed(*product, StorePurchaseFailure::ExistingPurchasePending);
    return;
  }
  if (!checkout) {
    log_.Error("Store: no checkout dialog");
    if (listener_) listener_->OnPurchaseFailed(*product, StorePurchaseFailure::PurchasingUnavailable);
    return;
  }
  // Set before the dialog opens, since it may answer at once and Checkout clears the flag. The
  // flag covers the open dialog, not the purchase request that follows.
  checkoutOpen_ = true;
  checkout(*product, [this, p = *product](bool confirmed) { Checkout(p, confirmed); });
}

void ServerStore::Checkout(const StoreProduct& product, bool confirmed) {
  checkoutOpen_ = false;
  if (!confirmed) {
    if (listener_) listener_->OnPurchaseFailed(product, StorePurchaseFailure::UserCancelled);
    return;
  }
  std::string key = DeviceKey();
  // Checked again here because the connection may have dropped while the dialog was open.
  if (key.empty() || !Reachable()) {
    if (listener_) listener_->OnPurchaseFailed(product, StorePurchaseFailure::PurchasingUnavailable);
    return;
  }
  SendPurchase(product, key, true);
}

void ServerStore::SendPurchase(const StoreProduct& product, const std::string& key, bool withAccount) {
  Send(Post("/v1/store/purchases", {{"device", key}, {"product", product.id}}, withAccount),
       [this, product, key, withAccount](const HttpResult& result) {
         // An account session the server no longer takes: the purchase is the device's alone.
         if (result.status == kUnauthorised && withAccount) {
           log_.Info("Store: the account's session has ended; buying for this device only");
           return SendPurchase(product, key, false);
         }
         PurchaseAnswered(product, result);
       });
}

void ServerStore::PurchaseAnswered(const StoreProduct& product, const HttpResult& result) {
  // With no listener nothing can be granted, so the receipt is left unfinished and comes back
  // through DeliverPending at a later start.
  if (!listener_) return;
  // Tested before the receipt is parsed, so that an owned product is reported as a duplicate and
  // not as an unknown failure.
  if (result.status == kConflict) {
    log_.Info("Store: '" + product.id + "' is already owned");
    listener_->OnPurchaseFailed(product, StorePurchaseFailure::DuplicateTransaction);
    return;
  }
  auto receipt = result.ok ? ParseReceipt(ParseBody(result.body)) : std::nullopt;
  if (!receipt) {
    log_.Info("Store: the purchase of '" + product.id + "' failed (" +
              (result.error.empty() ? std::to_string(result.status) : result.error) + ")");
    listener_->OnPurchaseFailed(product, StorePurchaseFailure::Unknown);
    return;
  }
  Deliver(*receipt, false, &product);
}

// The signature is checked before the device, so the hash compared below is one the server signed.
// A receipt copied from another device verifies but fails that comparison.
bool ServerStore::Trusted(const StoreReceipt& receipt) {
  if (publicKey_.empty()) {
    log_.Error("Store: no trusted store key is set (storePublicKey): transaction " + receipt.transaction +
               " is not granted");
    return false;
  }
  if (!SignatureValid(receipt.SignedText(), receipt.signature, publicKey_)) {
    log_.Error("Store: the receipt of transaction " + receipt.transaction + " does not verify");
    return false;
  }
  std::string key = DeviceKey();
  if (key.empty() || receipt.device != Sha256Hex(key)) {
    log_.Error("Store: the receipt of transaction " + receipt.transaction + " names another device");
    return false;
  }
  return true;
}

void ServerStore::Deliver(const StoreReceipt& receipt, bool restored, const StoreProduct* failing) {
  if (!listener_) return;
  StoreProduct shown = failing ? *failing : StoreProduct{receipt.product, "sandbox." + receipt.product, "", false};
  if (!Trusted(receipt)) {
    listener_->OnPurchaseFailed(shown, StorePurchaseFailure::SignatureInvalid);
    return;
  }
  // A finished receipt is never accepted again, and none is delivered twice in one run.
  if (!restored && (finished_.count(receipt.transaction) || delivered_.count(receipt.transaction))) {
    log_.Info("Store: transaction " + receipt.transaction + " was delivered before");
    return;
  }
  // Recorded before the listener is called, so the same transaction arriving again meanwhile is
  // dropped. If ProcessPurchase returns false, it is not offered again in this run and waits for
  // ConfirmPendingPurchase.
  if (!restored) delivered_.insert(receipt.transaction);
  // A restored receipt is handed over as ad removal, whichever product it names. It skips both
  // sets, so each restore can deliver it again.
  StorePurchase purchase{restored ? kAdRemoval : receipt.product, receipt.transaction, restored};
  if (listener_->ProcessPurchase(purchase)) ConfirmPendingPurchase(purchase);
}

void ServerStore::ConfirmPendingPurchase(const StorePurchase& purchase) {
  // Restored purchases have nothing to finish, so the call from Deliver does nothing for them.
  if (purchase.restored || purchase.transactionId.empty()) return;
  Finish(purchase.transactionId);
}

void ServerStore::Finish(const std::string& transaction) {
  std::string key = DeviceKey();
  if (key.empty() || finished_.count(transaction)) return;
  // Noted before the answer, so a second confirmation sends nothing. A failed request leaves the
  // entry in place: there is no retry in this run.
  finished_.insert(transaction);
  Send(Post("/v1/store/finish", {{"device", key}, {"transaction", transaction}}, false),
       [this, transaction](const HttpResult& result) {
         if (result.ok) return;
         if (result.status == kConflict)
           log_.Info("Store: transaction " + transaction + " was finished before");
         else
           log_.Info("Store: transaction " + transaction + " could not be finished; it comes again next start");
       });
}

void ServerStore::RestoreTransactions(std::function<void(bool)> done) {
  // The key is asked for only when the server can be reached, so an offline restore does not
  // create one.
  std::string key = Reachable() ? DeviceKey() : std::string();
  if (key.empty()) {
    if (done) done(false);
    return;
  }
  Restore(key, true, std::move(done));
}

void ServerStore::Restore(const std::string& key, bool withAccount, std::function<void(bool)> done) {
  Send(Post("/v1/store/entitlements", {{"device", key}}, withAccount),
       [this, key, withAccount, done](const HttpResult& result) {
         // An account session the server no longer takes: the device's entitlements still come back.
         if (result.status == kUnauthorised && withAccount) return Restore(key, false, done);
         json body = ParseBody(result.body);
         // `ok` means the list was received, not that something was restored: an empty list, or
         // one whose receipts are refused, still gives true.
         bool ok = result.ok && body.is_object() && body.contains("receipts") && body["receipts"].is_array();
         if (ok) {
           size_t n = 0;
           for (const json& r : body["receipts"]) {
             if (++n > kMaxReceipts) break;
             if (auto receipt = ParseReceipt(r)) Deliver(*receipt, true, nullptr);
           }
         }
         // Runs after the loop, so the listener has been given the restored purchases by the time
         // `done` hears the result.
         if (done) done(ok);
       });
}

}  // namespace zelvuna
