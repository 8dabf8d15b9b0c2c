#pragma once
// The player record. Written whole to the save file; counters are held in their encoded form
// (see Genel::SayiDonustur) and are only read and written through the counter store.

#include <cstdint>
#include <string>
#include <vector>

namespace zelvuna {

// Every per-language list has this many entries, although only 0 (Turkish) and 1 (English) are used.
inline constexpr int kDilListeBoyu = 10;

struct Veri {
  int32_t kart = -1;    // encoded: 0 cards
  int32_t jeton = -1001;  // encoded: 500 coins
  int32_t satis = 0;
  int32_t dakika = 0;
  int32_t dilNo = 0;
  int32_t acikHarfSay = 0;
  int32_t aktifKart = -1;  // encoded
  float fotoPerde = 0.0f;
  std::string oyuncuID;
  std::vector<int32_t> soru = std::vector<int32_t>(kDilListeBoyu, -1);       // encoded
  std::vector<int32_t> aktifSoru = std::vector<int32_t>(kDilListeBoyu, -1);  // encoded
  std::vector<int32_t> sandik = std::vector<int32_t>(kDilListeBoyu, -1);     // encoded
  std::vector<std::string> extKelime = std::vector<std::string>(kDilListeBoyu);
  std::vector<std::string> ekHarfler = std::vector<std::string>(kDilListeBoyu);

  friend bool operator==(const Veri&, const Veri&) = default;
};

}  // namespace zelvuna
