/*
 * Shows the sandbox checkout and passes the player's decision to the caller of Ac. The stored
 * answer_ doubles as the sign that a decision is awaited: Ac cancels a pending one before storing
 * its own, and Kapat does nothing without one.
 */
#include "services/SandboxKasa.hpp"

#include <utility>

#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "services/ParaIAP.hpp"

namespace zelvuna {

namespace {

constexpr IkiDil kReklamsiz{"REKLAMSIZ OYUN", "NO ADS"};
constexpr IkiDil kJeton{" JETON", " COINS"};

void Yaz(Node& kok, const char* yol, const std::string& yazi) {
  Node* n = kok.Find(yol);
  if (!n) return;
  if (!n->text) n->text.emplace();
  n->text->text = yazi;
}

}  // namespace

bool SandboxKasa::AcikMi() const { return node().ActiveSelf(); }

std::string SandboxKasa::UrunYazisi(const std::string& urun) const {
  const int dilNo = genel_ ? genel_->veri.dilNo : kDilIngilizce;
  for (const MarketPaketi& p : kMarketPaketleri) {
    if (urun != p.urun) continue;
    std::string reklamsiz = kReklamsiz.Sec(dilNo);
    // A package of 0 coins shows only the no-adverts text; 500 coins with adverts removed would
    // read "+500 COINS" above "NO ADS".
    if (p.jeton == 0) return reklamsiz;
    std::string jeton = "+" + std::to_string(p.jeton) + kJeton.Sec(dilNo);
    return p.reklamsiz ? jeton + "\n" + reklamsiz : jeton;
  }
  return urun;
}

void SandboxKasa::Ac(const StoreProduct& product, Answer answer) {
  if (!genel_) genel_ = engine().GetScene().FindFirst<Genel>();
  if (answer_) Kapat(false);
  answer_ = std::move(answer);
  Yaz(node(), "goKutu/txKasaUrun", UrunYazisi(product.id));
  Yaz(node(), "goKutu/txKasaFiyat", product.priceText);
  node().SetActive(true);
  if (genel_) genel_->services().log.Info("Store: sandbox checkout of '" + product.id + "' (no payment is taken)");
}

void SandboxKasa::Kapat(bool onay) {
  if (!answer_) return;
  if (genel_) genel_->SesCal("Düğme");
  node().SetActive(false);
  // answer_ is emptied before the call, so a callback that opens the dialog again keeps its new
  // answer.
  Answer answer = std::exchange(answer_, {});
  answer(onay);
}

}  // namespace zelvuna
