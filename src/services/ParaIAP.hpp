#pragma once
// The purchases component: sells the five coin packs and the removal of adverts through the
// platform's purchase service. It shows a price on each market button, starts a purchase when one is
// pressed and, when the store confirms one, grants it once (the transaction ids it granted are
// remembered), saves, and only then lets the store finish the transaction.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Node.hpp"
#include "platform/engine/Store.hpp"

namespace zelvuna {

class Genel;

// One product of the market, in the store's order.
struct MarketPaketi {
  const char* urun;     // the store's product id
  int jeton;            // coins it grants (0: ad removal only)
  bool reklamsiz;       // it removes the adverts
  const char* fiyatTr;  // the label before the store answers
  const char* fiyatEn;
};

inline constexpr std::array<MarketPaketi, 6> kMarketPaketleri{{
    {"free_ads", 0, true, "99,99 TL", "$9,99"},
    {"satis2", 950, false, "19,99 TL", "$1,99"},
    {"satis4", 2100, false, "39,99 TL", "$3,99"},
    {"satis8", 4550, false, "79,99 TL", "$7,99"},
    {"satis14", 8650, false, "129,99 TL", "$12,99"},
    {"satis25", 16150, true, "249,99 TL", "$24,99"},
}};

// What became of one purchase the store delivered (or one the game refused to start).
struct SatisKaydi {
  std::string urun;
  std::string islem;  // the transaction id ("" when none was started)
  std::string sonuc;  // granted, restored, duplicate, unrecognized, refused, failed: REASON
};

class ParaIAP : public Behaviour, public StoreListener {
 public:
  // The preference holding the transaction ids already granted, one a line.
  static constexpr const char* kIslemlerTercihi = "iapIslemler";
  // Ids kept (the oldest go first) and the longest id taken from the preference.
  static constexpr size_t kEnCokIslem = 512;
  static constexpr size_t kEnUzunIslem = 64;

  // `store` may be null (a build without a store): every buy only logs then.
  explicit ParaIAP(Store* store);
  ~ParaIAP() override;
  ParaIAP(const ParaIAP&) = delete;
  ParaIAP& operator=(const ParaIAP&) = delete;

  void Start() override;

  // At start and at each market opening: puts the built-in price labels of the language, initialises
  // the store when it is not, then restores and puts the store's prices.
  void IAPGuncelle(int dilNo);
  void InitializePurchasing();
  void RestorePurchases();
  // The market's buy buttons.
  void SatisFreeAds() { Satis("free_ads"); }
  void Satis2Birim() { Satis("satis2"); }
  void Satis4Birim() { Satis("satis4"); }
  void Satis8Birim() { Satis("satis8"); }
  void Satis14Birim() { Satis("satis14"); }
  void Satis25Birim() { Satis("satis25"); }
  void BuyProductID(const std::string& productId);
  bool IsInitialized() const { return initialized_; }

  // The store's answers.
  void OnInitialized() override;
  void OnInitializeFailed(StoreInitFailure reason, const std::string& message) override;
  bool ProcessPurchase(const StorePurchase& purchase) override;
  void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) override;

  // What became of the purchases since the last call (for a scripted session's dump).
  std::vector<SatisKaydi> KayitlariAl();

  Genel* genelKod = nullptr;
  // The price labels of the market's buttons, in the order of kMarketPaketleri (scene references).
  std::array<Node*, kMarketPaketleri.size()> txFiyat{};

 private:
  void Satis(const std::string& productId);
  void FiyatlariYaz(int dilNo);
  void Log(const std::string& line) const;
  bool Verildi(const std::string& islem) const;
  void IslemiHatirla(const std::string& islem);
  // Pays a recognised product; false when the id is none of the market's.
  bool Ode(const std::string& urun);
  void Kaydet(const std::string& urun, const std::string& islem, const std::string& sonuc);

  Store* store_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool restoreAsked_ = false;  // a restore waits for the store to be ready
  std::vector<std::string> islemler_;  // granted transaction ids, oldest first
  std::vector<SatisKaydi> kayitlar_;
};

}  // namespace zelvuna
