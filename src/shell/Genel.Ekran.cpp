// Switching between the menu and the game screen, the settings panel and quitting.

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
  // The puzzle screen puts its question panel off screen, redraws its counters and starts loading
  // the card and asking the question (unless a solve still running asks it itself).
  if (oyunKod) oyunKod->OyunEkraninaGir();
  SesCal("Düğme");
}

void Genel::MenuButon() {
  if (oyunKod) oyunKod->OyunEkranindanCik();
  panelMenu->SetActive(true);
  panelOyun->SetActive(false);
  btnMarket->SetLocalScale({kMenuMarketOlcek, kMenuMarketOlcek, kMenuMarketOlcek});
  SesCal("Düğme");
  iMenuGorunenKartNo = VeriGet("kart");
  MenuKartlariGuncelle();
  if (oyunKod) oyunKod->UIGuncelle();
  // Coins still flying to the game screen's counter are paid before the record is written.
  JetonlariIndir();
  VeriYaz();
  if (reklamKod) reklamKod->GecisReklamGoster();
}

void Genel::AyarlarButon() {
  bool acilsinMi = !panelAyarlar->ActiveSelf();
  SesCal("Düğme");
  if (acilsinMi) ToggleSimgeleri();
  panelAyarlar->SetActive(acilsinMi);
  popupVarMi = PopupDurumu();
}

void Genel::KapatButon() {
  svc_.log.Info("KAPAT BUTON");
  SesCal("Düğme");
  // Nothing in flight is lost: sparks and coins land, then the record and preferences are written
  // before the platform ends the process.
  if (oyunKod) oyunKod->UcanlariIndir();
  JetonlariIndir();
  VeriYaz();
  svc_.device.Quit();
}

}  // namespace zelvuna
