#pragma once
// The card catalogue: the fun fact of every card in both languages and the curtain layouts, built
// into the game. Read-only after construction; the lookups below are the only way the game turns a
// card number into a fact, a picture or a layout.
//
// Guarding the card number: a card number comes from the counter store, so a damaged counter may
// hand us a negative value. Every lookup treats a negative card number as card 0, so the game shows
// the first card rather than reading outside the lists.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/KartKural.hpp"

namespace zelvuna {

class Kart {
 public:
  Kart();

  std::vector<std::string> aciklama;                        // 624 texts, Turkish and English alternate
  std::vector<std::array<int32_t, kPerdeKareSay>> perdeNo;  // 130 layouts
};

// The picture (and fact pair) number of card n: n mod (iToplamKartSay + 1). iToplamKartSay comes
// from the scene; it is held to 0..311 so the result always addresses an existing fact.
int KartResimNo(int n, int iToplamKartSay);

// The fact of card n in language d (0 Turkish, 1 English; any other value reads as Turkish).
const std::string& KartAciklama(const Kart& kart, int n, int d, int iToplamKartSay);

// The layout number of card n: n itself up to 100, then 100 + (n - 100) mod 30.
int KartPerdeNo(int n);
const std::array<int32_t, kPerdeKareSay>& KartPerde(const Kart& kart, int n);

}  // namespace zelvuna
