#include "shell/UcanJeton.hpp"

#include <cmath>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

void UcanJeton::OnEnable() { UcanJetonGuncelle(); }

void UcanJeton::Start() {
  if (!genelKod) genelKod = engine().GetScene().FindFirst<Genel>();
  if (!oyunKod) oyunKod = engine().GetScene().FindFirst<Oyun>();
  UcanJetonGuncelle();
}

void UcanJeton::UcanJetonGuncelle() {
  psHedef = sandikaMi ? psSandik : psJetonSayi;
  tfHedef = psHedef;
  fHiz = kUcusHizi;
}

bool UcanJeton::UcuyorMu() const { return node().ActiveSelf(); }

void UcanJeton::FixedUpdate() {
  Vec3 mevki = node().WorldPosition();
  mevki.z = 0;
  if (!tfHedef) {
    node().SetWorldPosition(mevki);
    return;
  }
  Vec3 hedef = tfHedef->WorldPosition();
  hedef.z = 0;
  const bool azHareket = genelKod && genelKod->azHareketMi;
  if (ffBekle > 0) {
    ffBekle -= static_cast<float>(engine().FixedDeltaTime());
    if (!azHareket) node().SetWorldPosition(MoveTowards(mevki, hedef, kBeklemeAdimi * kCanvasPerWorld));
    return;
  }
  // Reduced motion: the flight is only its end, the coin lands in its turn at once.
  if (azHareket) {
    node().SetWorldPosition(hedef);
    Indir();
    return;
  }
  Vec2 fark = hedef.XY() - mevki.XY();
  if (std::sqrt(fark.x * fark.x + fark.y * fark.y) < kVarisMesafe * kCanvasPerWorld) {
    Indir();
    return;
  }
  node().SetWorldPosition(MoveTowards(mevki, hedef, fHiz * kCanvasPerWorld));
}

void UcanJeton::Indir() {
  if (!UcuyorMu() || !genelKod) return;
  // Hidden first: the landing's own checks ("is another coin still flying?") must not count it.
  node().SetActive(false);
  Oyun* oyun = oyunKod ? oyunKod : genelKod->oyunKod;
  if (sandikaMi) {
    if (oyun) oyun->SandikJetonuVardi();
  } else {
    genelKod->VeriSet("jeton", iDeger, true);
    genelKod->AlacakJetonEkle(-iDeger);
    // The coin named with a 9 ends a batch; the last coin on its way to the counter ends any batch,
    // so the cover never stays up over a shower that took other coins of the pool.
    if (node().name.find('9') != std::string::npos || !genelKod->SayacaJetonUcuyorMu(this)) {
      if (genelKod->goJetonPerde) genelKod->goJetonPerde->SetActive(false);
      genelKod->VeriYaz();
    }
  }
  if (oyun) oyun->UIGuncelle();
  genelKod->SesCal("Jeton");
  if (psHedef && psHedef->particles) psHedef->particles->Play();
}

}  // namespace zelvuna
