#include "shell/HareketKod.hpp"

#include "platform/engine/Node.hpp"

namespace zelvuna {

void HareketKod::Start() { Guncelle(); }

void HareketKod::FixedUpdate() {}

void HareketKod::Guncelle() {
  ilkX = node().localScale.x;
  ilkY = node().localScale.y;
  ilkXmevki = node().localPosition.x;
  ilkYmevki = node().localPosition.y;
}

}  // namespace zelvuna
