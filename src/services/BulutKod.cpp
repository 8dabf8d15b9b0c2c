#include "services/BulutKod.hpp"

#include <string>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

void BulutKod::BaglantiYap() {
  ++baglantiDenemeleri;
  engine().GetLog().Info("BaglantiYap");
}

void BulutKod::SetStats(bool zorlaMi) {
  ++istatistikGonderimleri;
  engine().GetLog().Info(std::string("SetStats ") + (zorlaMi ? "1" : "0"));
}

}  // namespace zelvuna
