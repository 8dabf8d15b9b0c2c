// The tutorial hand, the booster intros and the reward-ad button: plain versions that show and
// hide their objects; the tutorial's own work animates them.

#include "puzzle/Oyun.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

Routine Oyun::ReklamButonGoster(bool ikireklamarasiMi) {
  (void)ikireklamarasiMi;
  co_return;
}

void Oyun::ReklamButonGosterBaslat(bool ikireklamarasiMi) { StartRoutine(ReklamButonGoster(ikireklamarasiMi)); }

void Oyun::ReklamButonGizle() { goReklamButon->SetActive(false); }

void Oyun::IntroGoster(int introNo) {
  int iNo = introNo;
  const auto& sYaz = genelKod->sYaz;
  size_t metin = static_cast<size_t>(10 + iNo);  // hint, hammer and rocket intros follow entry 10
  if (iNo < 1 || iNo > 3 || metin >= sYaz.size()) return;
  txBilgiBalon->text->text = sYaz[metin];
  goIntro->SetActive(true);
}

Routine Oyun::ParmakHareketEttir() {
  parmakHareketBitirMi = false;
  goParmak->SetActive(true);
  while (!parmakHareketBitirMi) co_await Wait(0.1);
  goParmak->SetActive(false);
}

}  // namespace zelvuna
