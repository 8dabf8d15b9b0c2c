#include "puzzle/UcanIpucuKod.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {
// World units: the landing distance and the longest step of one fixed tick.
constexpr float kVarisMesafe = 0.01f;
constexpr float kAdim = 0.3f;
}  // namespace

void UcanIpucuKod::Start() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  oyunKod = engine().GetScene().FindFirst<Oyun>();
}

void UcanIpucuKod::FixedUpdate() {
  if (!oyunKod || !genelKod || iHedefNo < 0 || iHedefNo >= Oyun::kHarfSay) {
    Yokol();
    return;
  }
  Node* hedef = oyunKod->txHarfKelime[static_cast<size_t>(iHedefNo)];
  Vec3 mevki = node().WorldPosition();
  Vec3 varis = hedef->WorldPosition();
  // Reduced motion: the hint is at once where it goes.
  if (genelKod->azHareketMi || (varis - mevki).Length() / kCanvasPerWorld < kVarisMesafe) {
    Vardi(*hedef);
    return;
  }
  node().SetWorldPosition(MoveTowards(mevki, varis, kAdim * kCanvasPerWorld));
}

// The hint opens its letter; the last letter of the answer counts as the answer found.
void UcanIpucuKod::Vardi(Node& hedef) {
  if (!hedef.ActiveSelf()) {
    hedef.SetActive(true);
    genelKod->SesCal("Harf Aç");
    genelKod->StartRoutine(genelKod->EfektBuyutKucult(&hedef, 0));
  }
  if (oyunKod->AcilacakHarfNo() < 0 && !oyunKod->cozulduMu) {
    if (oyunKod->secimMi) oyunKod->SecimiTemizle(false);
    oyunKod->KelimeBulunduBaslat();
  }
  Yokol();
}

void UcanIpucuKod::Yokol() {
  node().SetActive(false);
  node().SetLocalPosition({0, 0, 0});
}

}  // namespace zelvuna
