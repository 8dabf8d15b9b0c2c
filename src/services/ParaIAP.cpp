#include "services/ParaIAP.hpp"

#include <algorithm>
#include <utility>
#include <cstdint>
#include <sstream>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {

constexpr size_t kSatinAlindiYazi = 19;
constexpr size_t kReklamsizYazi = 18;
constexpr size_t kTamamYazi = 3;

const MarketPaketi* Paket(const std::string& urun) {
  for (const MarketPaketi& p : kMarketPaketleri)
    if (urun == p.urun) return &p;
  return nullptr;
}

// A transaction id as stored: letters, digits and - _ . only, not too long.
bool IslemGecerli(const std::string& islem) {
  if (islem.empty() || islem.size() > ParaIAP::kEnUzunIslem) return false;
  return std::all_of(islem.begin(), islem.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

std::string Yazi(const Genel& g, size_t i) { return i < g.sYaz.size() ? g.sYaz[i] : std::string(); }

}  // namespace

ParaIAP::ParaIAP(Store* store) : store_(store) {}

ParaIAP::~ParaIAP() {
  if (store_) store_->Detach(*this);
}

void ParaIAP::Start() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  if (!genelKod) return;
  // The ids granted by earlier launches; a damaged preference yields only the well-formed ones.
  // Only the newest ones are kept, so a huge preference costs one pass over it.
  std::istringstream stored(genelKod->services().prefs.GetString(kIslemlerTercihi));
  std::vector<std::string> okunan;
  for (std::string line; std::getline(stored, line);)
    if (IslemGecerli(line)) okunan.push_back(std::move(line));
  if (okunan.size() > kEnCokIslem) okunan.erase(okunan.begin(), okunan.end() - static_cast<long>(kEnCokIslem));
  for (std::string& islem : okunan)
    if (!Verildi(islem)) islemler_.push_back(std::move(islem));
  IAPGuncelle(genelKod->veri.dilNo);
}

void ParaIAP::Log(const std::string& line) const {
  if (genelKod) genelKod->services().log.Info(line);
}

void ParaIAP::FiyatlariYaz(int dilNo) {
  for (size_t i = 0; i < txFiyat.size(); ++i) {
    if (!txFiyat[i]) continue;
    if (!txFiyat[i]->text) txFiyat[i]->text.emplace();
    txFiyat[i]->text->text = dilNo == 0 ? kMarketPaketleri[i].fiyatTr : kMarketPaketleri[i].fiyatEn;
  }
}

void ParaIAP::IAPGuncelle(int dilNo) {
  FiyatlariYaz(dilNo);
  if (!initialized_) InitializePurchasing();
  RestorePurchases();
}

void ParaIAP::InitializePurchasing() {
  if (initialized_ || initializing_ || !store_) return;
  initializing_ = true;
  std::vector<std::string> ids;
  for (const MarketPaketi& p : kMarketPaketleri) ids.emplace_back(p.urun);
  store_->Initialize(ids, *this);
}

void ParaIAP::RestorePurchases() {
  // Asked while the store is still starting: done once it is ready, not reported as a failure.
  restoreAsked_ = initializing_ && !initialized_;
  if (restoreAsked_) return;
  if (!initialized_ || !store_) {
    Log("RestorePurchases FAIL. Not initialized.");
    return;
  }
  if (store_->CanRestore()) {
    Log("RestorePurchases started ...");
    store_->RestoreTransactions([this](bool ok) {
      Log(std::string("RestorePurchases continuing: ") + (ok ? "True" : "False") +
          ". If no further messages, no purchases available to restore.");
    });
  } else {
    Log("RestorePurchases FAIL. Not supported on this platform. Current = " + store_->PlatformName());
  }
  for (size_t i = 0; i < txFiyat.size(); ++i) {
    auto product = store_->FindProduct(kMarketPaketleri[i].urun);
    if (!product || !txFiyat[i]) continue;
    if (!txFiyat[i]->text) txFiyat[i]->text.emplace();
    txFiyat[i]->text->text = product->priceText;
  }
}

void ParaIAP::Satis(const std::string& productId) {
  BuyProductID(productId);
  if (genelKod) genelKod->SesCal("Düğme");
}

void ParaIAP::BuyProductID(const std::string& productId) {
  if (!initialized_ || !store_) {
    Log("BuyProductID FAIL. Not initialized.");
    return;
  }
  auto product = store_->FindProduct(productId);
  if (!product || !product->availableToPurchase) {
    Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  // Ad removal is held once: buying it again is refused before any payment.
  const MarketPaketi* paket = Paket(productId);
  if (paket && paket->reklamsiz && paket->jeton == 0 && genelKod && genelKod->reklamsizMi) {
    Log("BuyProductID: FAIL. '" + productId + "' is already owned");
    Kaydet(productId, "", "refused: owned");
    return;
  }
  Log("Purchasing product asychronously: '" + productId + "'");
  store_->InitiatePurchase(productId);
}

void ParaIAP::OnInitialized() {
  initializing_ = false;
  initialized_ = true;
  Log("OnInitialized: PASS");
  if (std::exchange(restoreAsked_, false)) RestorePurchases();
}

// With or without the store's message, the same line: the store logs its own details.
void ParaIAP::OnInitializeFailed(StoreInitFailure reason, const std::string& /*message*/) {
  initializing_ = false;
  Log(std::string("OnInitializeFailed InitializationFailureReason:") + StoreInitFailureName(reason));
}

bool ParaIAP::Verildi(const std::string& islem) const {
  return std::find(islemler_.begin(), islemler_.end(), islem) != islemler_.end();
}

void ParaIAP::IslemiHatirla(const std::string& islem) {
  if (!IslemGecerli(islem) || Verildi(islem)) return;
  islemler_.push_back(islem);
  if (islemler_.size() > kEnCokIslem) islemler_.erase(islemler_.begin());
  std::string stored;
  for (const std::string& id : islemler_) stored += id + "\n";
  if (genelKod) genelKod->services().prefs.SetString(kIslemlerTercihi, stored);
}

bool ParaIAP::Ode(const std::string& urun) {
  const MarketPaketi* paket = Paket(urun);
  if (!paket) return false;
  Genel& g = *genelKod;
  Log("ProcessPurchase: PASS. Product: '" + urun + "'");
  if (paket->jeton > 0) {
    // A stored total may hold anything: it stops at the largest count instead of overflowing.
    g.veri.satis = static_cast<int32_t>(std::min<int64_t>(int64_t{g.veri.satis} + paket->jeton, INT32_MAX));
    g.VeriSet("jeton", paket->jeton, true);
  }
  if (paket->reklamsiz) {
    g.reklamsizMi = true;
    g.services().prefs.SetInt("rklmsz", 1);
  }
  if (paket->jeton > 0)
    g.PopupGoster(Yazi(g, kSatinAlindiYazi), "+" + std::to_string(paket->jeton), Yazi(g, kTamamYazi), 1, false);
  else
    g.PopupGoster(Yazi(g, kSatinAlindiYazi), Yazi(g, kReklamsizYazi), Yazi(g, kTamamYazi), 0, false);
  return true;
}

bool ParaIAP::ProcessPurchase(const StorePurchase& purchase) {
  if (!genelKod) return false;
  Genel& g = *genelKod;
  const std::string& urun = purchase.productId;
  // A restore brings back ad removal when it is not held, whether or not its transaction was granted
  // here before (the mark can be lost while the list of transactions is kept); it never pays coins.
  if (purchase.restored) {
    const MarketPaketi* paket = Paket(urun);
    if (!paket || !paket->reklamsiz || paket->jeton != 0) {
      Log("ProcessPurchase: FAIL. Not restorable: '" + urun + "'");
      Kaydet(urun, purchase.transactionId, "unrecognized");
      return true;
    }
    if (g.reklamsizMi) {
      IslemiHatirla(purchase.transactionId);
      return true;  // every restore brings back what is held: nothing to say
    }
  } else if (!purchase.transactionId.empty() && Verildi(purchase.transactionId)) {
    // However often a transaction is delivered, it is granted once; the store may finish it again.
    Log("ProcessPurchase: transaction '" + purchase.transactionId + "' was granted before");
    Kaydet(urun, purchase.transactionId, "duplicate");
    return true;
  }
  if (!Paket(urun)) {
    // Neither applauded nor completed: the store keeps it until the game knows the product.
    Log("ProcessPurchase: FAIL. Unrecognized product: '" + urun + "'");
    Kaydet(urun, purchase.transactionId, "unrecognized");
    g.VeriYaz();
    return false;
  }
  g.SesCal("Alkış");
  Ode(urun);
  IslemiHatirla(purchase.transactionId);
  g.VeriYaz();
  if (Paket(urun)->reklamsiz) g.RekKald();
  Kaydet(urun, purchase.transactionId, purchase.restored ? "restored" : "granted");
  return true;
}

void ParaIAP::OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) {
  Log("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
      "', PurchaseFailureReason: " + StorePurchaseFailureName(reason));
  Kaydet(product.id, "", std::string("failed: ") + StorePurchaseFailureName(reason));
}

void ParaIAP::Kaydet(const std::string& urun, const std::string& islem, const std::string& sonuc) {
  kayitlar_.push_back({urun, islem, sonuc});
}

std::vector<SatisKaydi> ParaIAP::KayitlariAl() { return std::exchange(kayitlar_, {}); }

}  // namespace zelvuna
