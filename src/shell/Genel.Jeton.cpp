// Coin showers: won coins rise around a point and fly one after another to the coin counter.

#include "data/Genel.hpp"

#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

void Genel::JetonOlustur(int jetonAdet, int toplamDeger, bool sandikaGitMi, Vec3 vPosition) {
  // Until the coins fly, they arrive at once.
  (void)jetonAdet;
  (void)vPosition;
  if (sandikaGitMi) return;
  VeriSet("jeton", toplamDeger, true);
  SesCal("Jeton");
  if (oyunKod) oyunKod->UIGuncelle();
}

}  // namespace zelvuna
