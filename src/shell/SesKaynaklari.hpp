#pragma once
// The game's audio sources, in source order: the name each one plays by. Source 0 is the music,
// the rest are the sound effects; source 10 also answers to a second name.

#include <array>
#include <string_view>

namespace zelvuna {

inline constexpr std::array<std::string_view, 33> kSesKaynaklari = {
    "Fon",      "Kırılma",     "Extra",       "Havaifişek0", "Vaav",        "Alkış",   "Düğme",
    "Geçersiz", "Puff",        "Jeton",       "Jeton Kazan", "Pırtlama",    "Harf Aç", "İpucu",
    "Seç0",     "Seç1",        "Seç2",        "Seç3",        "Seç4",        "Seç5",    "Seç6",
    "Seç7",     "Havaifişek1", "Havaifişek2", "Havaifişek3", "Havaifişek4", "Roket",   "Rüzgar",
    "Kart Aç",  "Çekiç",       "Çokiyi0",     "Çokiyi1",     "Çokiyi2"};

struct SesTakmaAdi {
  std::string_view ad;
  int kaynak;
};
// Names that play another source's clip.
inline constexpr SesTakmaAdi kSesTakmaAdlari[] = {{"Extra Harf", 10}};

}  // namespace zelvuna
