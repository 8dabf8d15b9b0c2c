// Boosters. The hint's choice of letter is here because a question shown again reopens the
// letters its hints had opened.

#include "puzzle/Oyun.hpp"

#include <algorithm>

#include "platform/engine/Node.hpp"
#include "puzzle/Harfler.hpp"

namespace zelvuna {

int Oyun::AcilacakHarfNo() const {
  int l = std::min(static_cast<int>(HarfleriAyir(sKelime).size()), kHarfSay);
  if (l <= 0) return -1;
  auto acikMi = [this](int i) { return txHarfKelime[static_cast<size_t>(i)]->ActiveSelf(); };
  int m = (l - 1) / 2;
  int c = acikMi(m) ? 0 : m;
  if (acikMi(c)) c = l - 1;
  if (!acikMi(c)) return c;
  for (int k = l - 1; k >= 1; --k)
    if (!acikMi(k)) return k;
  return -1;
}

}  // namespace zelvuna

namespace zelvuna {

void Oyun::IpucuButon() {}
void Oyun::CekicButon() {}
Routine Oyun::CekicButonislemleri() { co_return; }
void Oyun::KaristirButon() {}
Routine Oyun::GOYerDegistir(Node* go1, Node* go2) {
  (void)go1;
  (void)go2;
  co_return;
}
void Oyun::RoketButon() {}

}  // namespace zelvuna
