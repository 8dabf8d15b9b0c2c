/*
 * Copies the built-in tables into a Kart, then turns any card number into a valid index by raising
 * negatives to 0 and wrapping large ones.
 */
#include "data/Kart.hpp"

#include <algorithm>

#include "data/KartVeri.hpp"

namespace zelvuna {

Kart::Kart() {
  aciklama.assign(std::begin(kKartAciklama), std::end(kKartAciklama));
  perdeNo.resize(kPerdeSay);
  for (int i = 0; i < kPerdeSay; ++i) {
    std::copy(std::begin(kKartPerde[i]), std::end(kKartPerde[i]), perdeNo[static_cast<size_t>(i)].begin());
  }
}

int KartResimNo(int n, int iToplamKartSay) {
  // The clamp keeps the divisor within 1..312, so it is never zero; with 311, card 312 wraps to
  // picture 0.
  const int kartSay = std::clamp(iToplamKartSay, 0, kKartSay - 1) + 1;
  return std::max(n, 0) % kartSay;
}

const std::string& KartAciklama(const Kart& kart, int n, int d, int iToplamKartSay) {
  const int dil = d == 1 ? 1 : 0;
  return kart.aciklama[static_cast<size_t>(dil + 2 * KartResimNo(n, iToplamKartSay))];
}

int KartPerdeNo(int n) {
  n = std::max(n, 0);
  if (n <= kTekrarBaslangic) return n;
  // Card 135 gives 100 + 35 % 30 = 105.
  return kTekrarBaslangic + (n - kTekrarBaslangic) % kTekrarUzunluk;
}

const std::array<int32_t, kPerdeKareSay>& KartPerde(const Kart& kart, int n) {
  return kart.perdeNo[static_cast<size_t>(KartPerdeNo(n))];
}

}  // namespace zelvuna
