/*
 * Runs the sandbox store over transactions kept in storage. Buy signs a new transaction, stores it
 * and returns its receipt; Finish closes it; Pending and Entitlements are two queries through the
 * shared List. A device is known to storage and in receipts by the hash of its store key. UseKey
 * has to supply a signing key before Buy can succeed, and that key stays owned by the caller and
 * must outlive its use here.
 */
#include "Purchases.hpp"

#include <array>
#include <utility>

#include "Secrets.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

constexpr size_t kDeviceKeyBytes = 32;
constexpr size_t kTransactionBytes = 16;

// The two flags are adRemoval and onlyOnce. They are independent: satis25 brings ad removal but is
// not once-only, so Buy does not ask storage to refuse a repeat of it.
constexpr std::array<Purchases::Product, 6> kProducts{{
    {"free_ads", true, true, "99,99 TL", "$9,99"},
    {"satis2", false, false, "19,99 TL", "$1,99"},
    {"satis4", false, false, "39,99 TL", "$3,99"},
    {"satis8", false, false, "79,99 TL", "$7,99"},
    {"satis14", false, false, "129,99 TL", "$12,99"},
    {"satis25", true, false, "249,99 TL", "$24,99"},
}};

// The match is exact. The pointer leads into the constant table, so it stays valid for the whole
// run; an unknown id gives null.
const Purchases::Product* FindProduct(std::string_view id) {
  for (const Purchases::Product& p : kProducts)
    if (id == p.id) return &p;
  return nullptr;
}

Outcome Failed() { return {500, "Server error"}; }

}  // namespace

Purchases::Purchases(Storage& storage, std::function<int64_t()> now) : storage_(storage), now_(std::move(now)) {}

nlohmann::json Purchases::Catalogue(int64_t language) {
  nlohmann::json products = nlohmann::json::array();
  for (const Product& p : kProducts)
    products.push_back({{"id", p.id}, {"price", language == 0 ? p.priceTr : p.priceEn}});
  return {{"products", products}, {"sandbox", true}};
}

// Whoever checks a signature must rebuild this text byte for byte, so changing the first line, the
// order or the separators invalidates receipts signed before. The five parts stand on separate
// lines, with no newline after the time.
std::string Purchases::SignedText(const StoreTransaction& t) {
  return "zelvuna-receipt\n" + t.id + "\n" + t.product + "\n" + t.device + "\n" + std::to_string(t.issuedAt);
}

// The store key itself goes no further than this function; later steps use the hash. A key of the
// wrong shape gives nullopt, which the callers answer with 400.
std::optional<std::string> Purchases::Device(std::string_view deviceKey) {
  if (!Secrets::TokenShape(deviceKey, kDeviceKeyBytes)) return std::nullopt;
  return Secrets::TokenHash(deviceKey);
}

nlohmann::json Purchases::Receipt(const StoreTransaction& t) {
  return {{"transaction", t.id},  {"product", t.product},     {"device", t.device},
          {"issued", t.issuedAt}, {"signature", t.signature}, {"sandbox", true}};
}

Outcome Purchases::Buy(std::string_view deviceKey, int64_t accountId, std::string_view product,
                       nlohmann::json& receipt) {
  const auto device = Device(deviceKey);
  if (!device) return {400, "Invalid input: device must be a store key"};
  const Product* p = FindProduct(product);
  if (!p) return {404, "No such product"};
  if (!key_) return {503, "The store has no receipt key"};
  StoreTransaction t;
  // The id keeps at most 32 characters of a fresh token, two for each of kTransactionBytes.
  t.id = Secrets::NewRecoveryToken().substr(0, kTransactionBytes * 2);
  t.device = *device;
  t.accountId = accountId;
  t.product = p->id;
  t.issuedAt = now_();
  t.adRemoval = p->adRemoval;
  // Signed after id, product, device and time are set, because the signature covers all four;
  // changing one afterwards would make it fail.
  t.signature = key_->Sign(SignedText(t));
  // Storage decides whether a once-only product is refused. The receipt is handed out only after
  // the transaction is stored, so a refused purchase yields none.
  const StoreStatus added = storage_.AddStoreTransaction(t, p->onlyOnce);
  if (added == StoreStatus::Conflict) return {409, "Already owned"};
  if (added != StoreStatus::Ok) return Failed();
  ServerLog::Info("store: sandbox purchase of " + t.product + " (transaction " + t.id + ")");
  receipt = Receipt(t);
  return {};
}

Outcome Purchases::Finish(std::string_view deviceKey, std::string_view transaction) {
  const auto device = Device(deviceKey);
  if (!device) return {400, "Invalid input: device must be a store key"};
  // Each status is named and there is no default, so a compiler can warn when StoreStatus gains a
  // value.
  switch (storage_.FinishStoreTransaction(*device, transaction)) {
    case StoreStatus::Ok:
      return {};
    case StoreStatus::NotFound:
      return {404, "No such transaction"};
    case StoreStatus::Conflict:
      return {409, "The transaction is finished already"};
    case StoreStatus::Failed:
      break;
  }
  return Failed();
}

Outcome Purchases::List(std::string_view deviceKey, int64_t accountId, bool entitlements, nlohmann::json& out) {
  const auto device = Device(deviceKey);
  if (!device) return {400, "Invalid input: device must be a store key"};
  std::vector<StoreTransaction> found;
  // Only entitlements look at the account. Unfinished purchases are read by device alone, which is
  // why Pending can pass 0 for it.
  const StoreStatus read = entitlements ? storage_.AdRemovalTransactions(*device, accountId, found)
                                        : storage_.UnfinishedStoreTransactions(*device, found);
  if (read != StoreStatus::Ok) return Failed();
  nlohmann::json receipts = nlohmann::json::array();
  for (StoreTransaction& t : found) {
    // Ad removal held through the account was bought on another device: the receipt is signed again
    // for the device asking, which trusts only receipts that name it.
    if (entitlements && t.device != *device) {
      // Without a key this receipt cannot be signed for the asking device, so it is left out and
      // the others are still returned.
      if (!key_) continue;
      // The device must be replaced before signing, since the signed text includes it. The id and
      // issue time stay those of the purchase, and only this local copy changes.
      t.device = *device;
      t.signature = key_->Sign(SignedText(t));
    }
    receipts.push_back(Receipt(t));
  }
  out = {{"receipts", receipts}};
  return {};
}

Outcome Purchases::Pending(std::string_view deviceKey, nlohmann::json& out) { return List(deviceKey, 0, false, out); }

Outcome Purchases::Entitlements(std::string_view deviceKey, int64_t accountId, nlohmann::json& out) {
  return List(deviceKey, accountId, true, out);
}

}  // namespace zelvuna::server
