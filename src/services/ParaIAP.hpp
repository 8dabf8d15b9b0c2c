#pragma once
// The purchases component. For now the market's side of it: the six packs with their built-in price
// labels, and a buy operation that only records what was asked for; its own issue talks to the store.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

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

class ParaIAP : public Behaviour {
 public:
  // The price labels of the market's buttons, in the order of kMarketPaketleri (scene references).
  std::array<Node*, kMarketPaketleri.size()> txFiyat{};

  // Refreshes the prices on the labels: the built-in ones of the language until a store answers.
  void IAPGuncelle(int dilNo) {
    ++guncellemeler;
    for (size_t i = 0; i < txFiyat.size(); ++i) {
      if (!txFiyat[i]) continue;
      if (!txFiyat[i]->text) txFiyat[i]->text.emplace();
      txFiyat[i]->text->text = dilNo == 0 ? kMarketPaketleri[i].fiyatTr : kMarketPaketleri[i].fiyatEn;
    }
  }
  // Starts buying a product (a stand-in until the store is built: it only records the product id).
  void SatinAl(const std::string& urun) { satinAlmalar.push_back(urun); }

  int guncellemeler = 0;
  std::vector<std::string> satinAlmalar;
};

}  // namespace zelvuna
