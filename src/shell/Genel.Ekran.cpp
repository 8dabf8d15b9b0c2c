// Switching between the menu and the game screen.

#include "data/Genel.hpp"

#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"
#include "services/ReklamKod.hpp"

namespace zelvuna {

namespace {
constexpr float kMenuMarketOlcek = 0.7f;
}

void Genel::PlayButon() {
  panelMenu->SetActive(false);
  panelOyun->SetActive(true);
  if (oyunKod) oyunKod->OyunEkraninaGir();
  SesCal("Düğme");
}

void Genel::MenuButon() {
  if (oyunKod) oyunKod->OyunEkranindanCik();
  panelMenu->SetActive(true);
  panelOyun->SetActive(false);
  btnMarket->localScale = {kMenuMarketOlcek, kMenuMarketOlcek, kMenuMarketOlcek};
  SesCal("Düğme");
  iMenuGorunenKartNo = VeriGet("kart");
  MenuKartlariGuncelle();
  if (oyunKod) oyunKod->UIGuncelle();
  VeriYaz();
  if (reklamKod) reklamKod->GecisReklamGoster();
}

}  // namespace zelvuna

namespace zelvuna {

void Genel::AyarlarButon() {}
void Genel::KapatButon() {}
void Genel::KartCevirButon(bool sagButonMu) { (void)sagButonMu; }
Routine Genel::KartCevir(bool sagMi) {
  (void)sagMi;
  co_return;
}
void Genel::KartPopupButon(int iKartFark) { (void)iKartFark; }

}  // namespace zelvuna
