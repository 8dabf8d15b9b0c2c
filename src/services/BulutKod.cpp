#include "services/BulutKod.hpp"

#include "platform/engine/Engine.hpp"

namespace zelvuna {

void BulutKod::BaglantiYap() {
  ++baglantiDenemeleri;
  engine().GetLog().Info("BaglantiYap");
}

}  // namespace zelvuna
