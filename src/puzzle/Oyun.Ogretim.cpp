// The guiding aids of the game screen: the tutorial hand that traces the answer on the first
// questions, the bubbles that introduce the boosters, and the reward-ad button that pops up later.

#include "puzzle/Oyun.hpp"

#include <algorithm>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "puzzle/Harfler.hpp"
#include "services/ReklamKod.hpp"
#include "shell/HareketKod.hpp"

namespace zelvuna {

namespace {

// ---- The hand. Distances and speeds in world units (kCanvasPerWorld canvas units each).
constexpr int kParmakTur = 99;
constexpr int kEkMevki = 9;        // waypoints besides the answer's letters
constexpr float kCizgiYarim = 3;   // half an underline
constexpr float kUstCizgi = 0.1f;  // under the first line of a text
constexpr float kAltCizgi = 0.8f;  // under the question's second line
constexpr float kHarfHizi = 6;     // tracing the answer
constexpr float kYavasHiz = 7;     // underlining
constexpr float kHizliHiz = 15;    // jumping back
constexpr float kVaris = 0.001f;
constexpr double kAdim = 0.005;      // one movement step: one frame
constexpr double kDuraklama = 0.1;   // the drag pause's step, and a rest's
constexpr int kSonHarfBekleme = 15;  // rests on the last letter
constexpr double kIzliVaris = 0.2;
constexpr double kIzsizVaris = 0.1;
constexpr float kIzSuresi = 7;

Vec3 Kaydir(Vec3 p, float dx, float dy) { return {p.x + dx * kCanvasPerWorld, p.y + dy * kCanvasPerWorld, p.z}; }

// ---- The intros: the booster each one introduces. Where its bubble and arrow go is scene data
// (goIntroYeri<n> and its goIntroOkYeri<n>): clear of every wheel letter, the answer boxes and the
// spelled word.
struct IntroYeri {
  Node* Oyun::*hedef;
  bool hedefGorunmeli;  // shown only when the target button is
};
constexpr IntroYeri kIntrolar[] = {
    {&Oyun::goIpucuButon, false},
    {&Oyun::goCekicButon, true},
    {&Oyun::goRoketButon, true},
};
constexpr int kIntroYazilari = 10;  // intro n is interface text n + 10

// ---- The reward-ad button.
constexpr int kIlkSoru = 5;
constexpr double kReklamSonrasi = 5;
constexpr double kEnKisaAra = 1;
constexpr float kJetonBasinaSaniye = 0.1f;
constexpr float kEnUzunBekleme = 300;
constexpr double kJetonBeklemeAdim = 2;
constexpr double kKosulAdim = 1;
constexpr double kGorunmeBekle = 5;
constexpr float kIlkOlcek = 0.1f;
constexpr float kBuyume = 0.1f;
constexpr double kBuyumeAdim = 0.05;
constexpr int kSallanma = 40;
constexpr int kSallanmaSiniri = 15;  // whole canvas units 0..14
constexpr float kSallanmaZ = 0.1f;
constexpr double kSallanmaAdim = 0.05;

}  // namespace

// ---- Tutorial hand ----

std::vector<Vec3> Oyun::ParmakMevkileri() const {
  Vec3 q = txSoru->WorldPosition();
  Vec3 o = goOgretim->WorldPosition();
  Node* ikinci = goOgretim->Child(0);
  Vec3 c = ikinci ? ikinci->WorldPosition() : o;
  size_t l = std::min(HarfleriAyir(sKelime).size(), static_cast<size_t>(kHarfSay));
  std::vector<Vec3> m{Kaydir(q, -kCizgiYarim, -kUstCizgi), Kaydir(q, kCizgiYarim, -kUstCizgi),
                      Kaydir(q, -kCizgiYarim, -kAltCizgi), Kaydir(q, kCizgiYarim, -kAltCizgi)};
  for (size_t j = 0; j < l; ++j) m.push_back(goHarfSec[j]->WorldPosition());
  for (Vec3 p : {o, c}) {
    m.push_back(Kaydir(p, -kCizgiYarim, -kUstCizgi));
    m.push_back(Kaydir(p, kCizgiYarim, -kUstCizgi));
  }
  m.push_back(Kaydir(q, -kCizgiYarim, -kUstCizgi));
  return m;
}

void Oyun::ParmakIzi(bool acikMi) {
  TrailPart& iz = goParmak->AddTrail();
  iz.time = acikMi ? kIzSuresi : 0;
  iz.emitting = acikMi;
}

Routine Oyun::ParmakBekle() {
  while (secimMi) co_await Wait(kDuraklama);
  parmakBitsin_ = !genelKod->panelOyun->ActiveInHierarchy() || parmakHareketBitirMi;
}

Routine Oyun::ParmakGit(Vec3 hedef, float hiz) {
  while ((hedef - goParmak->WorldPosition()).Length() / kCanvasPerWorld > kVaris) {
    co_await ParmakBekle();
    if (parmakBitsin_) co_return;
    float adim = hiz * static_cast<float>(engine().DeltaTime()) * kCanvasPerWorld;
    goParmak->SetWorldPosition(MoveTowards(goParmak->WorldPosition(), hedef, adim));
    co_await Wait(kAdim);
  }
}

Routine Oyun::ParmakHareketEttir() {
  goKaristirButon->SetActive(false);
  goParmak->SetActive(true);
  parmakHareketBitirMi = false;
  parmakBitsin_ = false;
  mevkiler = ParmakMevkileri();
  const int l = static_cast<int>(mevkiler.size()) - kEkMevki;
  ParmakIzi(false);
  for (int tur = 0; tur < kParmakTur; ++tur) {
    goParmak->SetWorldPosition(mevkiler[0]);
    for (int i = 1; i <= l + 8; ++i) {
      // From the first letter to the last the hand leaves its trail; elsewhere slow strokes
      // underline and fast ones jump back.
      bool iz = i >= 5 && i <= l + 3;
      float hiz = kHarfHizi;
      if (!iz) {
        if (i == l + 4) {
          for (int k = 0; k < kSonHarfBekleme; ++k) {
            co_await ParmakBekle();
            if (parmakBitsin_) co_return;
            co_await Wait(kDuraklama);
          }
        }
        bool hizli = i == l + 4 || (i <= 4 ? i % 2 == 0 : (i - l) % 2 == 0);
        hiz = hizli ? kHizliHiz : kYavasHiz;
      }
      ParmakIzi(iz);
      co_await ParmakGit(mevkiler[static_cast<size_t>(i)], hiz);
      if (parmakBitsin_) co_return;
      co_await ParmakBekle();
      if (parmakBitsin_) co_return;
      co_await Wait(iz ? kIzliVaris : kIzsizVaris);
    }
    goParmak->SetWorldPosition(mevkiler[0]);
  }
  goKaristirButon->SetActive(true);
  ParmakIzi(false);
  goParmak->SetActive(false);
}

void Oyun::ParmakBaslat() {
  if (parmakId_ && engine().GetScheduler().IsRunning(parmakId_)) StopRoutine(parmakId_);
  parmakId_ = StartRoutine(ParmakHareketEttir());
}

// ---- Intros ----

void Oyun::IntroGoster(int introNo) {
  const auto& sYaz = genelKod->sYaz;
  long metin = static_cast<long>(introNo) + kIntroYazilari;
  if (metin >= 0 && static_cast<size_t>(metin) < sYaz.size())
    txBilgiBalon->text->text = sYaz[static_cast<size_t>(metin)];
  goIntroOk->SetActive(false);
  bool goster = true;
  if (introNo >= 1 && introNo <= static_cast<int>(std::size(kIntrolar))) {
    const size_t i = static_cast<size_t>(introNo - 1);
    const IntroYeri& y = kIntrolar[i];
    const Vec3 balon = goIntroYeri[i]->LocalPosition();
    goIntro->SetLocalPosition({balon.x, balon.y, 1});
    goIntroOk->SetLocalPosition(goIntroOkYeri[i]->LocalPosition());
    goIntroOk->SetLocalRotation(goIntroOkYeri[i]->LocalRotation());
    goster = !y.hedefGorunmeli || (this->*(y.hedef))->ActiveSelf();
  }
  if (!goster) return;
  if (auto* hareket = goIntroOk->GetBehaviour<HareketKod>()) hareket->Guncelle();
  goIntroOk->SetActive(true);
  goIntro->SetActive(true);
}

// ---- Reward-ad button ----

bool Oyun::ReklamButonuGosterilebilirMi() const {
  return genelKod->panelOyun->ActiveInHierarchy() && goKaristirButon->ActiveInHierarchy() && !genelKod->PopupDurumu();
}

Routine Oyun::ReklamButonGoster(bool ikireklamarasiMi) {
  if (rekBtnGosterEfektMi || genelKod->VeriGet("soru") < kIlkSoru) co_return;
  rekBtnGosterEfektMi = true;
  goReklamButon->SetActive(false);
  if (ikireklamarasiMi) {
    // Right after an advert, and at start: a while longer the more coins the player has.
    co_await Wait(kReklamSonrasi);
    double t = engine().Time() - (reklamKod ? reklamKod->fSonRekTime : 0.0f);
    if (t > kEnKisaAra) co_await Wait(t);
    float w = std::min(static_cast<float>(genelKod->VeriGet("jeton")) * kJetonBasinaSaniye, kEnUzunBekleme);
    for (double beklenen = 0; beklenen < w; beklenen += kJetonBeklemeAdim) co_await Wait(kJetonBeklemeAdim);
  }
  while (!ReklamButonuGosterilebilirMi()) co_await Wait(kKosulAdim);
  co_await Wait(kGorunmeBekle);
  while (!ReklamButonuGosterilebilirMi()) co_await Wait(kKosulAdim);

  goReklamButon->SetLocalScale({kIlkOlcek, kIlkOlcek, kIlkOlcek});
  goReklamButon->SetActive(true);
  if (genelKod->azHareketMi) goReklamButon->SetLocalScale({1, 1, 1});
  while (goReklamButon->LocalScale().x < 1) {
    co_await Wait(kBuyumeAdim);
    goReklamButon->SetLocalScale(goReklamButon->LocalScale() + Vec3{kBuyume, kBuyume, kBuyume});
  }

  reklamButonYeri_ = goReklamButon->LocalPosition();
  reklamButonSallaniyorMu_ = true;
  Random& rastgele = genelKod->services().random;
  for (int i = 0; i < kSallanma && !genelKod->azHareketMi; ++i) {
    float r1 = static_cast<float>(rastgele.Range(0, kSallanmaSiniri));
    float r2 = static_cast<float>(rastgele.Range(0, kSallanmaSiniri));
    goReklamButon->SetLocalPosition(reklamButonYeri_ + Vec3{r1, r2, kSallanmaZ});
    co_await Wait(kSallanmaAdim);
  }
  goReklamButon->SetLocalPosition(reklamButonYeri_);
  reklamButonSallaniyorMu_ = false;
  rekBtnGosterEfektMi = false;
}

void Oyun::ReklamButonGosterBaslat(bool ikireklamarasiMi) {
  // A request while one runs ends at once: the running one keeps its id.
  RoutineId id = StartRoutine(ReklamButonGoster(ikireklamarasiMi));
  if (engine().GetScheduler().IsRunning(id)) reklamButonId_ = id;
}

void Oyun::ReklamButonGizle() {
  if (reklamButonId_ && engine().GetScheduler().IsRunning(reklamButonId_)) StopRoutine(reklamButonId_);
  reklamButonId_ = {};
  // A shake cut short leaves the button off its place.
  if (reklamButonSallaniyorMu_) goReklamButon->SetLocalPosition(reklamButonYeri_);
  reklamButonSallaniyorMu_ = false;
  rekBtnGosterEfektMi = false;
  goReklamButon->SetActive(false);
}

}  // namespace zelvuna
