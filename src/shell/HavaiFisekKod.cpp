/*
 * Each fixed tick compares the emitter's particle count with the last one seen; a rise or a fall
 * alike plays one sound and advances iSesNo, which wraps from 4 to 0. Without an emitter the tick
 * does nothing.
 */
#include "shell/HavaiFisekKod.hpp"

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

void HavaiFisekKod::FixedUpdate() {
  if (!psPS || psPS->particleCount == iSonSayi) return;
  if (genelKod) genelKod->SesCal("Havaifişek" + std::to_string(iSesNo));
  iSesNo = iSesNo + 1 < kSesSay ? iSesNo + 1 : 0;
  iSonSayi = psPS->particleCount;
}

}  // namespace zelvuna
