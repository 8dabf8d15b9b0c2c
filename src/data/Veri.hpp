#pragma once
// The player record. Written whole to the save file; counters are held in their encoded form
// (see Genel::SayiDonustur) and are only read and written through the counter store.

#include <cstddef>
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

  // Strings the save file held as null rather than as text. .NET tells the two apart and the game
  // reads both as empty; the marks let a record go back out as it came in. A string is written as
  // null while it is marked and still empty, so any text the game puts there wins. A list's marks
  // are empty when none of its entries is null, else one per entry; marks past a list's end count
  // for nothing.
  bool oyuncuIDNull = false;
  std::vector<bool> extKelimeNull;
  std::vector<bool> ekHarflerNull;

  friend bool operator==(const Veri&, const Veri&) = default;
};

// Whether entry `i` of `liste` goes to the file as null, by the marks `nuller`.
inline bool VeriDizeNullMu(const std::vector<bool>& nuller, const std::vector<std::string>& liste, size_t i) {
  return i < nuller.size() && nuller[i] && i < liste.size() && liste[i].empty();
}
inline bool VeriOyuncuIDNullMu(const Veri& v) { return v.oyuncuIDNull && v.oyuncuID.empty(); }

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
  std::vector<bool> Veri::*nuller;  // its null marks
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
inline constexpr VeriDizeListeAlani kVeriDizeListeleri[] = {{"extKelime", &Veri::extKelime, &Veri::extKelimeNull},
                                                            {"ekHarfler", &Veri::ekHarfler, &Veri::ekHarflerNull}};

}  // namespace zelvuna
