// Word feedback: praise, the bad-word banner, the shown-text banner and the wrong-word shake.
// Plain versions that show each banner for a moment; the full effects replace them.

#include "puzzle/Oyun.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {
constexpr double kBannerSuresi = 1.2;
constexpr int kSallamaAdim = 12;
constexpr float kSallamaGenlik = 24;
}  // namespace

Routine Oyun::CokiyiEfekt(int uzunluk) {
  cokiyiEfektMi = true;
  // 0 is the congratulation after an answer; 4 to 7 letters earn one to four praise bars.
  int ilk = uzunluk == 0 ? 4 : 0;
  int son = uzunluk == 0 ? 4 : std::min(uzunluk - 4, 3);
  for (int i = ilk; i <= son; ++i) imCokiyi[static_cast<size_t>(i)]->SetActive(true);
  co_await Wait(kBannerSuresi);
  for (int i = ilk; i <= son; ++i) imCokiyi[static_cast<size_t>(i)]->SetActive(false);
  cokiyiEfektMi = false;
}

Routine Oyun::AyipKelimeEfekt() {
  ayipKelimeEfektMi = true;
  imAyipKelime->SetActive(true);
  co_await Wait(kBannerSuresi);
  imAyipKelime->SetActive(false);
  ayipKelimeEfektMi = false;
}

Routine Oyun::YaziGosterEfekt(std::string sYazi) {
  yaziGosterEfektMi = true;
  txYaziGoster->text->text = std::move(sYazi);
  imYaziGoster->SetActive(true);
  co_await Wait(kBannerSuresi);
  imYaziGoster->SetActive(false);
  yaziGosterEfektMi = false;
}

Routine Oyun::KelimeYanlisEfekt() {
  float x0 = goCevap->localPosition.x;
  for (int i = 0; i < kSallamaAdim; ++i) {
    goCevap->localPosition.x = x0 + (i % 2 == 0 ? kSallamaGenlik : -kSallamaGenlik);
    co_await Wait(0.005);
  }
  goCevap->localPosition.x = x0;
  // A new word may have started meanwhile: only clear what is still the wrong word.
  if (!secimMi) {
    goCevap->SetActive(false);
    cevapHarfleri.clear();
    CevapYazisiniYenile();
  }
}

}  // namespace zelvuna
