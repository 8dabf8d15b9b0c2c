// The market window with its coin warning, its buy buttons and the entry to the 50-coin rewarded
// advert. While the market is open the coin counter button sits on the market window, over its dimmed
// background, so that the player sees the coins arrive; it goes back to the shared buttons on closing.

#include "data/Genel.hpp"

#include <string>

#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"
#include "services/ParaIAP.hpp"
#include "services/ReklamKod.hpp"

namespace zelvuna {

namespace {
constexpr int kAzJeton = 50;
constexpr float kMarketGenislik = 1340;
constexpr float kMarketYuksekReklamli = 1870;
constexpr float kMarketYuksek = 1620;
constexpr size_t kBaglantiYokYazi = 16;
constexpr const char* kOrtakButonlar = "panelGenel/goOrtakButonlar";
// The price labels of the packs under rtMarketPopup, in the order of kMarketPaketleri. The
// ad-removal price is the offer goFreeAdsButon, which gives way to its mark once adverts are removed.
constexpr std::array<const char*, kMarketPaketleri.size()> kFiyatYollari{"goPaket0/goFreeAdsButon/imFiyat/txFiyat",
                                                                         "goPaket1/imFiyat/txFiyat",
                                                                         "goPaket2/imFiyat/txFiyat",
                                                                         "goPaket3/imFiyat/txFiyat",
                                                                         "goPaket4/imFiyat/txFiyat",
                                                                         "goPaket5/imFiyat/txFiyat"};
}  // namespace

void Genel::MarketBagla() {
  if (marketBagliMi) return;
  marketBagliMi = true;
  goOrtakButonlar = Bul(kOrtakButonlar);
  if (!paraIAP) return;
  for (size_t i = 0; i < paraIAP->txFiyat.size(); ++i) {
    paraIAP->txFiyat[i] = rtMarketPopup->Find(kFiyatYollari[i]);
    if (!paraIAP->txFiyat[i]) svc_.log.Error(std::string("scene: missing market label ") + kFiyatYollari[i]);
  }
}

void Genel::MarketButon(bool jetonIkazMi) {
  if (panelMarket->ActiveSelf()) return;
  MarketBagla();
  bool az = VeriGet("jeton") < kAzJeton || jetonIkazMi;
  if (az) SesCal("Geçersiz");
  PopupKapat(false);
  goJetonIkaz->SetActive(az);
  bool reklamBtn = az || (oyunKod && oyunKod->goReklamButon->ActiveInHierarchy());
  goMarketReklamBtn->SetActive(reklamBtn);
  rtMarketPopup->SetSize({kMarketGenislik, reklamBtn ? kMarketYuksekReklamli : kMarketYuksek});
  if (btnMarket->Parent() == goOrtakButonlar) iMarketBtnSira = btnMarket->SiblingIndex();
  btnMarket->SetParent(panelMarket);
  if (paraIAP) paraIAP->IAPGuncelle(veri.dilNo);
  SesCal("Düğme");
  panelMarket->SetActive(true);
  popupVarMi = PopupDurumu();
}

void Genel::MarketiKapat() {
  bool ikazliMi = panelMarket->ActiveSelf() && goJetonIkaz->ActiveSelf();
  panelMarket->SetActive(false);
  goJetonIkaz->SetActive(false);
  MarketButonunuYerlestir();
  popupVarMi = PopupDurumu();
  // Short of coins and leaving the market: the advert that pays coins is offered instead.
  if (ikazliMi) ReklamButon(true);
}

// The card and chest overlays dim all of the game screen, the coin counter too: while one is shown
// the counter sits just under it, where the overlay's backdrop also takes its taps; otherwise it is
// among the shared buttons. The open market holds it itself.
void Genel::MarketButonunuYerlestir() {
  if (panelMarket->ActiveSelf()) return;
  if (!goOrtakButonlar) goOrtakButonlar = Bul(kOrtakButonlar);
  Node* ortu = oyunKod ? oyunKod->AcikOrtu() : nullptr;
  Node* yeniEbeveyn = ortu ? ortu->Parent() : goOrtakButonlar;
  if (btnMarket->Parent() == yeniEbeveyn) return;
  if (btnMarket->Parent() == goOrtakButonlar) iMarketBtnSira = btnMarket->SiblingIndex();
  if (btnMarket->Parent() != goOrtakButonlar) btnMarket->SetParent(goOrtakButonlar, iMarketBtnSira);
  if (ortu) btnMarket->SetParent(yeniEbeveyn, ortu->SiblingIndex());
}

void Genel::MarketPaketButon(int iPaket) {
  if (iPaket < 0 || static_cast<size_t>(iPaket) >= kMarketPaketleri.size()) {
    svc_.log.Error("MarketPaketButon: no pack " + std::to_string(iPaket));
    return;
  }
  if (paraIAP) paraIAP->BuyProductID(kMarketPaketleri[static_cast<size_t>(iPaket)].urun);
  SesCal("Düğme");
}

void Genel::ReklamButon(bool balonMu) {
  goJetonIkaz->SetActive(false);
  PopupKapat(true);
  if (!svc_.device.InternetReachable()) {
    svc_.log.Info("ReklamButon: no connection");
    if (kBaglantiYokYazi < sYaz.size()) IkazBalonGoster(sYaz[kBaglantiYokYazi]);
    return;
  }
  SesCal("Düğme");
  if (!balonMu) {
    if (reklamKod) reklamKod->OdulluReklamGoster(0);
  } else {
    goReklamBalon->SetActive(true);
    popupVarMi = PopupDurumu();
  }
}

}  // namespace zelvuna
