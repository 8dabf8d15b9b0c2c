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
  int32_t kart = -1;      // encoded: 0 cards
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

// The members by name, in declaration order, which is the order the save file lists them in: seven
// integers, then fotoPerde, oyuncuID, three integer lists and two text lists.
struct VeriIntAlani {
  const char* ad;
  int32_t Veri::*alan;
};
struct VeriIntListeAlani {
  const char* ad;
  std::vector<int32_t> Veri::*alan;
};
struct VeriDizeListeAlani {
  const char* ad;
  std::vector<std::string> Veri::*alan;
};

inline constexpr VeriIntAlani kVeriIntAlanlari[] = {
    {"kart", &Veri::kart},           {"jeton", &Veri::jeton}, {"satis", &Veri::satis},
    {"dakika", &Veri::dakika},       {"dilNo", &Veri::dilNo}, {"acikHarfSay", &Veri::acikHarfSay},
    {"aktifKart", &Veri::aktifKart},
};
inline constexpr const char* kVeriFotoPerde = "fotoPerde";
inline constexpr const char* kVeriOyuncuID = "oyuncuID";
inline constexpr VeriIntListeAlani kVeriIntListeleri[] = {
    {"soru", &Veri::soru}, {"aktifSoru", &Veri::aktifSoru}, {"sandik", &Veri::sandik}};
inline constexpr VeriDizeListeAlani kVeriDizeListeleri[] = {{"extKelime", &Veri::extKelime},
                                                            {"ekHarfler", &Veri::ekHarfler}};

}  // namespace zelvuna
