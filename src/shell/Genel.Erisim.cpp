// The settings' two reading aids: larger text (clues, facts and popup texts grow within their
// panels) and reduced motion (shakes, pulses and flights go straight to their end states). Both are
// off unless the player switches them on; off, every size and timing is the layout's own.

#include "data/Genel.hpp"

#include <string>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {
constexpr const char* kBuyukYaziAnahtari = "buyukYazi";
constexpr const char* kAzHareketAnahtari = "azHareket";
constexpr int kBuyukYazi = 0;
constexpr int kAzHareket = 1;
constexpr float kBuyukYaziCarpani = 1.3f;

// The texts that grow, each found by its name (one node carries it). They shrink back inside their
// box when a long text would run over it, never below the layout's size, and then are cut.
constexpr const char* kBuyuyenYazilar[] = {"txSoru",  "txKartAciklama", "txKartPopupAciklama",
                                           "txPopup1", "txIkaz",         "txMsjAciklama"};

constexpr const char* kErisimSatirlari[2][2] = {
    {"panelGenel/panelAyarlar/imToggleBuyukYazi", "panelGenel/panelAyarlar/goKutu/imBuyukYaziIkon"},
    {"panelGenel/panelAyarlar/imToggleAzHareket", "panelGenel/panelAyarlar/goKutu/imAzHareketIkon"}};
constexpr const char* kSimgeAcik = "sprites/anahtar_acik";
constexpr const char* kSimgeKapali = "sprites/anahtar_kapali";
}  // namespace

void Genel::ErisimAyarlariniYukle() {
  // A stored value of another version counts as on only when it is exactly 1.
  buyukYaziMi = svc_.prefs.GetInt(kBuyukYaziAnahtari, 0) == 1;
  azHareketMi = svc_.prefs.GetInt(kAzHareketAnahtari, 0) == 1;
  BuyukYaziUygula();
  ErisimSimgeleri();
}

void Genel::ErisimButon(int iHangisi) {
  if (iHangisi != kBuyukYazi && iHangisi != kAzHareket) return;
  SesCal("Düğme");
  bool& acik = iHangisi == kBuyukYazi ? buyukYaziMi : azHareketMi;
  acik = !acik;
  svc_.prefs.SetInt(iHangisi == kBuyukYazi ? kBuyukYaziAnahtari : kAzHareketAnahtari, acik ? 1 : 0);
  if (iHangisi == kBuyukYazi) BuyukYaziUygula();
  ErisimSimgeleri();
}

void Genel::BuyukYaziUygula() {
  for (const char* ad : kBuyuyenYazilar) {
    Node* n = engine().GetScene().Root().FindDeep(ad);
    if (!n || !n->text) continue;
    auto it = yaziBoylari_.find(n);
    if (it == yaziBoylari_.end()) it = yaziBoylari_.emplace(n, YaziBoyu{n->text->fontSize, n->text->fitMinSize}).first;
    const YaziBoyu& asil = it->second;
    n->text->fontSize = buyukYaziMi ? asil.boy * kBuyukYaziCarpani : asil.boy;
    n->text->fitMinSize = buyukYaziMi && asil.taban <= 0 ? asil.boy : asil.taban;
  }
}

void Genel::ErisimSimgeleri() {
  const bool acik[2] = {buyukYaziMi, azHareketMi};
  for (int i = 0; i < 2; ++i) {
    if (Node* anahtar = engine().GetScene().Find(kErisimSatirlari[i][0]); anahtar && anahtar->image)
      anahtar->image->picture = acik[i] ? kSimgeAcik : kSimgeKapali;
    if (Node* ikon = engine().GetScene().Find(kErisimSatirlari[i][1]))
      if (Node* cizgi = ikon->Find("imKapali")) cizgi->SetActive(!acik[i]);
  }
}

}  // namespace zelvuna
