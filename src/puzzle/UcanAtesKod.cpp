/*
 * Flies a spark in up to two legs, each ended by the distance test in Yaklas: the letter leg opens
 * the box, then fotoyaMi and a fresh wait hand the same spark over to the curtain leg. The
 * rocket's spark starts on the curtain leg. Hits on the curtain go through KareyeVur, and Indir
 * takes that same exit without flying.
 */
#include "puzzle/UcanAtesKod.hpp"

#include <cmath>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {
constexpr int kAcikHarfAlfa = 230;
constexpr float kSonrakiBekleme = 0.2f;
constexpr float kSiraBekleme = 0.1f;

// Compared as a rounded byte: 230 / 255 held in a float still comes back as 230. A node without
// text counts as closed.
bool AcikMi(const Node& harf) { return harf.text && std::lround(harf.text->color.a * 255.0f) == kAcikHarfAlfa; }
}  // namespace

bool UcanAtesKod::UcuyorMu() const { return node().ActiveSelf(); }

void UcanAtesKod::Ucus(float dt) {
  if (!UcuyorMu()) return;
  if (ffBekle > 0) {
    ffBekle -= dt;
    return;
  }
  if (fotoyaMi || roketMi)
    PerdeEvresi();
  else
    HarfEvresi();
}

// The tick that jumps onto the target still returns false; the next one measures a distance of 0
// and returns true. With reduced motion both happen in one tick. The spark keeps its own z
// throughout.
bool UcanAtesKod::Yaklas(Vec3 hedef, float varis, float atlama, float adim) {
  Vec3 mevki = node().WorldPosition();
  // Distances in the plane of the screen, in world units.
  Vec2 fark = (hedef.XY() - mevki.XY()) * (1.0f / kCanvasPerWorld);
  float uzaklik2 = fark.x * fark.x + fark.y * fark.y;
  if (std::sqrt(uzaklik2) < varis) return true;
  if (genelKod && genelKod->azHareketMi) {  // reduced motion: the spark is at once where it goes
    node().SetWorldPosition({hedef.x, hedef.y, mevki.z});
    return true;
  }
  Vec3 yeni = uzaklik2 <= atlama * atlama ? Vec3{hedef.x, hedef.y, mevki.z}
                                          : MoveTowards(mevki, {hedef.x, hedef.y, mevki.z}, adim * kCanvasPerWorld);
  node().SetWorldPosition(yeni);
  return false;
}

void UcanAtesKod::PerdeEvresi() {
  if (iFotoKareNo < 0 || iFotoKareNo >= Oyun::kKareSay) {
    Yokol();
    return;
  }
  Node* kare = oyunKod->imFotoKareler[static_cast<size_t>(iFotoKareNo)];
  if (!Yaklas(kare->WorldPosition(), kPerdeVurusMesafe, 0.4f, kPerdeAdim)) return;
  // The final square opens the card: its hit waits until the word's other sparks have landed.
  if (iFotoKareNo == Oyun::kSonKare && oyunKod->BaskaKivilcimUcuyorMu(this)) return;
  KareyeVur();
}

// The spark is put away first, so its UcuyorMu is already false while KareVur runs.
void UcanAtesKod::KareyeVur() {
  int kare = iFotoKareNo;
  Yokol();
  oyunKod->KareVur(kare, *this);
}

void UcanAtesKod::HarfEvresi() {
  if (iHedefNo < 0 || iHedefNo >= Oyun::kHarfSay) {
    Yokol();
    return;
  }
  Node* harf = oyunKod->txHarfKelime[static_cast<size_t>(iHedefNo)];
  if (!Yaklas(harf->WorldPosition(), kHarfVarisMesafe, 0.3f, kHarfAdim)) return;
  HarfiAc();
  if (iFotoKareNo == Oyun::kHedefYok) {
    fotoyaMi = false;
    Yokol();
    return;
  }
  fotoyaMi = true;
  // Box 0 waits 0.2 s and box 3 waits 0.5 s, so a word's sparks leave one by one in letter order.
  ffBekle = kSonrakiBekleme + kSiraBekleme * static_cast<float>(iHedefNo);
}

void UcanAtesKod::HarfiAc() {
  Node* harf = oyunKod->txHarfKelime[static_cast<size_t>(iHedefNo)];
  if (AcikMi(*harf)) return;
  if (!harf->ActiveSelf()) genelKod->SesCal("Harf Aç");
  harf->SetActive(true);
  if (harf->text) harf->text->color.a = kAcikHarfAlfa / 255.0f;
  genelKod->StartRoutine(genelKod->EfektBuyutKucult(harf, 0));
}

void UcanAtesKod::Yokol() {
  node().SetActive(false);
  node().SetLocalPosition({0, 0, 0});
  fotoyaMi = false;
}

void UcanAtesKod::Indir() {
  if (!UcuyorMu()) return;
  // The range is tested here because HarfiAc indexes the boxes with iHedefNo unchecked.
  if (!fotoyaMi && !roketMi && iHedefNo >= 0 && iHedefNo < Oyun::kHarfSay) HarfiAc();
  if (!roketMi && !fotoyaMi && iFotoKareNo == Oyun::kHedefYok) {
    Yokol();
    return;
  }
  KareyeVur();
}

}  // namespace zelvuna
