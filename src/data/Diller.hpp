#pragma once
// The interface texts of both languages, addressed by index. Entries 0 and 1 are the vowels and the
// consonants from which decoy letters are drawn; entries 33 to 40 are empty and keep their places.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

inline constexpr size_t kSYazBoyu = 41;
inline constexpr int kDilTurkce = 0;
inline constexpr int kDilIngilizce = 1;

// A text in both languages: language 0 shows the Turkish one, any other number the English one.
struct IkiDil {
  const char* tr;
  const char* en;
  constexpr const char* Sec(int dilNo) const { return dilNo == kDilTurkce ? tr : en; }
};

// The texts of language `dilNo` (0 Turkish, 1 English) in index order; nothing for any other number.
const std::array<std::string_view, kSYazBoyu>* SYazTablosu(int dilNo);

// A fresh `sYaz` list for the language, or an empty list for an unknown language.
std::vector<std::string> SYazListesi(int dilNo);

}  // namespace zelvuna
