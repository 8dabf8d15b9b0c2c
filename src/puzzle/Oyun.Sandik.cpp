// Extra words: the list of the question's extra words and what an extra word pays into the chest.
// The chest itself (its coins' flight, the opening) comes with the chest's own work; until then
// the chest points are added at once.

#include "puzzle/Oyun.hpp"

#include <algorithm>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Harfler.hpp"

namespace zelvuna {

namespace {
constexpr const char* kSifirla = "#Sıfırla";
constexpr int kSandikDolu = 100;

std::string ListeYazisi(const std::string& kayit) {
  std::string s;
  for (size_t i = 0; i < kayit.size(); ++i) {
    if (kayit.compare(i, 2, "**") == 0) {
      s += '\n';
      ++i;
    } else if (kayit[i] != '*') {
      s += kayit[i];
    }
  }
  return s;
}
}  // namespace

void Oyun::ExtraKelimeListesiGuncelle(const std::string& sEklenecek) {
  Veri& veri = genelKod->veri;
  int d = std::clamp(veri.dilNo, 0, kDilListeBoyu - 1);
  if (veri.extKelime.size() < static_cast<size_t>(kDilListeBoyu)) veri.extKelime.resize(kDilListeBoyu);
  std::string& kayit = veri.extKelime[static_cast<size_t>(d)];
  std::string anahtar = "extklm" + std::to_string(d);
  if (sEklenecek == kSifirla) {
    kayit.clear();
    genelKod->services().prefs.SetString(anahtar, "");
  } else if (HarfSayisi(sEklenecek) > 2) {
    kayit = "*" + sEklenecek + "*" + kayit;
    genelKod->services().prefs.SetString(anahtar, kayit);
  }
  if (HarfSayisi(kayit) >= 3)
    txExtraKelimeler->text->text = ListeYazisi(kayit);
  else
    txExtraKelimeler->text->text = veri.dilNo == 0 ? "<  B O Ş  >" : "<  E M P T Y  >";
  genelKod->VeriYaz();
}

void Oyun::ExtraKelimeOde(const std::string& kelime) {
  Veri& veri = genelKod->veri;
  int d = std::clamp(veri.dilNo, 0, kDilListeBoyu - 1);
  const std::string& kayit =
      veri.extKelime.size() > static_cast<size_t>(d) ? veri.extKelime[static_cast<size_t>(d)] : "";
  if (kayit.find("*" + kelime + "*") != std::string::npos) {
    genelKod->StartRoutine(genelKod->EfektBuyutKucult(panelSandikAc[5], 2));
  } else {
    ExtraKelimeListesiGuncelle(kelime);
    genelKod->SesCal("Puff");
    Node* patlama = psHarfPatlama[8];
    patlama->SetWorldPosition(goCevap->WorldPosition());
    patlama->particles->startColor = genelKod->butonRengi;
    patlama->particles->Play();
    int l = static_cast<int>(HarfSayisi(kelime));
    int sandik = genelKod->VeriGet("sandık");
    int puan = std::clamp(kSandikDolu - sandik, 0, std::max(l - 2, 0));
    if (puan > 0) genelKod->VeriSet("sandık", puan, true);
    UIGuncelle();
    genelKod->SesCal("Extra");
    if (l >= 4) StartRoutine(CokiyiEfekt(l));
  }
  goCevap->SetActive(false);
  SecimiTemizle(false);
}

}  // namespace zelvuna

namespace zelvuna {

void Oyun::ExtraKelimeListesiButon() {}
Routine Oyun::SandikExtraYaziGoster() { co_return; }
Routine Oyun::SandikAcEfekt() { co_return; }
void Oyun::SandikOduluAlButon() {}
void Oyun::SandikReklamButon() {}
void Oyun::SandikJetonuVardi() {}
bool Oyun::SandikPaneliAcikMi() const { return panelSandikAc[0]->ActiveSelf(); }
void Oyun::DoluSandigiAc() {}

}  // namespace zelvuna
