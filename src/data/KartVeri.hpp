#pragma once
// The card catalogue's raw data, generated at build time from content/cards/ by tools/kartgen.

#include <cstdint>

#include "data/KartKural.hpp"

namespace zelvuna {

// Entry 2n is the Turkish fact of card n, 2n + 1 the English one; card 311 holds the markers.
extern const char* const kKartAciklama[kAciklamaSay];
// The topic of each card (one of kKonular).
extern const char* const kKartKonu[kKartSay];
extern const int8_t kKartPerde[kPerdeSay][kPerdeKareSay];

}  // namespace zelvuna
