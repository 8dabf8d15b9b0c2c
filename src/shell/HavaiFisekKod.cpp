#include "shell/HavaiFisekKod.hpp"

#include <algorithm>
#include <string>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

void HavaiFisekKod::Awake() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  oyunKod = engine().GetScene().FindFirst<Oyun>();
}

void HavaiFisekKod::Start() {
  if (!node().particles) engine().GetLog().Error("HavaiFisekKod: no emitter on " + node().Path());
  psPS = node().particles ? &*node().particles : nullptr;
}

// The stream after a burst adds a particle or two a frame, so the count changes on almost every
// tick: only a rise of at least half a burst is a firework going off.
int HavaiFisekKod::PatlamaEsigi() const { return std::max(psPS->count / 2, 1); }

void HavaiFisekKod::FixedUpdate() {
  if (!psPS) return;
  const int sayi = psPS->particleCount;
  const bool patladi = sayi - iSonSayi >= PatlamaEsigi();
  iSonSayi = sayi;
  if (!patladi) return;
  if (genelKod) genelKod->SesCal("Havaifişek" + std::to_string(iSesNo));
  iSesNo = iSesNo + 1 < kSesSay ? iSesNo + 1 : 0;
}

}  // namespace zelvuna
