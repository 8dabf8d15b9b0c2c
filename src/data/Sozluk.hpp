#pragma once
// The word lists of one language: valid words by length, rude words, circumflex pairs and
// misspelling pairs. Lookups are exact and case-sensitive; the first matching entry counts. Each list
// carries its own index, so every lookup costs the same for ten words and for a hundred thousand.
//
// Read from the JSON word-list file (Sozluk.cpp) or from its binary form, made from that file by
// the build and laid over the mapped file as it is (Sozluk.Ikili.cpp; docs/content.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/KelimeListesi.hpp"
#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

class Sozluk {
 public:
  // The built-in contents before any file is read: two placeholder entries in every list.
  Sozluk();

  KelimeListesi harf3, harf4, harf5, harf6, harf7;
  KelimeListesi harfSapkaAtilmis;  // pairs: show form (with circumflex), typed form
  KelimeListesi ayipKelimeler;
  KelimeListesi yanlisKelimeler;  // pairs: misspelt form, one leading character + correct form

  // Parses a word-list file. On failure returns nothing and sets `hata`.
  static std::optional<Sozluk> Coz(std::string_view json, std::string& hata);

  // The binary form of this dictionary, tied to the JSON text it was read from.
  std::vector<uint8_t> IkiliBicim(std::string_view kaynakJson) const;
  // The dictionary laid over a binary form without copying it; nothing (and the reason) when it is
  // not one, is of another version, or was made from another text than `kaynakJson`.
  static std::optional<Sozluk> IkiliAc(const FileBytes& ikili, std::string_view kaynakJson, std::string& hata);
  // The binary form's name beside the word-list file's ("content/tr/sozluk.json" -> ".../sozluk.bin").
  static std::string IkiliAdi(const std::string& jsonAdi);

  bool AyipMi(std::string_view kelime) const;
  // Found in the list of its length (3 to 7 letters); longer and shorter words are never valid.
  bool GecerliMi(std::string_view kelime) const;
  // Index i > 0 of the first entry of `harfSapkaAtilmis` equal to the word; a first match at 0 counts as none.
  std::optional<size_t> SapkaBul(std::string_view kelime) const;
  // Index i of the first entry of `yanlisKelimeler` equal to the word, when entry i + 1 exists.
  std::optional<size_t> YanlisBul(std::string_view kelime) const;

  // The list of valid words of this many letters, or nullptr.
  const KelimeListesi* UzunlukListesi(size_t harfSayisi) const;

  // The lists in file order with their member names.
  struct Alan {
    const char* ad;
    KelimeListesi Sozluk::*liste;
  };
  static const Alan kAlanlar[8];
};

// Number of letters (Unicode code points) in a UTF-8 word.
size_t HarfSayisi(std::string_view utf8);

}  // namespace zelvuna
