// The market window with its coin warning, and the entry to the 50-coin rewarded advert.

#include "data/Genel.hpp"

#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"
#include "services/ReklamKod.hpp"

namespace zelvuna {

namespace {
constexpr int kAzJeton = 50;
constexpr float kMarketGenislik = 1340;
constexpr float kMarketYuksekReklamli = 1870;
constexpr float kMarketYuksek = 1620;
constexpr size_t kBaglantiYokYazi = 16;
}  // namespace

void Genel::MarketButon(bool jetonIkazMi) {
  if (panelMarket->ActiveSelf()) return;
  bool az = VeriGet("jeton") < kAzJeton || jetonIkazMi;
  if (az) SesCal("Geçersiz");
  PopupKapat(false);
  popupVarMi = true;
  goJetonIkaz->SetActive(az);
  bool reklamBtn = az || (oyunKod && oyunKod->goReklamButon->ActiveInHierarchy());
  goMarketReklamBtn->SetActive(reklamBtn);
  rtMarketPopup->size = {kMarketGenislik, reklamBtn ? kMarketYuksekReklamli : kMarketYuksek};
  SesCal("Düğme");
  panelMarket->SetActive(true);
}

void Genel::ReklamButon(bool balonMu) {
  goJetonIkaz->SetActive(false);
  PopupKapat(true);
  if (!svc_.device.InternetReachable()) {
    svc_.log.Info("ReklamButon: no connection");
    if (Node* yazi = goIkazBalon->FindDeep("txIkaz"); yazi && yazi->text && sYaz.size() > kBaglantiYokYazi)
      yazi->text->text = sYaz[kBaglantiYokYazi];
    goIkazBalon->SetActive(true);
    return;
  }
  SesCal("Düğme");
  if (!balonMu) {
    if (reklamKod) reklamKod->OdulluReklamGoster(0);
  } else {
    goReklamBalon->SetActive(true);
    popupVarMi = true;
  }
}

}  // namespace zelvuna

namespace zelvuna {

void Genel::MarketiKapat() {}

}  // namespace zelvuna
