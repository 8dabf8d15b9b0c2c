#pragma once
// The word lists of one language: valid words by length, rude words, circumflex pairs and
// misspelling pairs. Lookups are exact and case-sensitive; the first matching entry counts. An index
// built at load makes every lookup cost the same for ten words and for a hundred thousand.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvuna {

class Sozluk {
 public:
  // The built-in contents before any file is read: two placeholder entries in every list.
  Sozluk();
  // The index points into the lists: a copy builds its own, a move keeps the lists' storage.
  Sozluk(const Sozluk& o);
  Sozluk& operator=(const Sozluk& o);
  Sozluk(Sozluk&&) noexcept = default;
  Sozluk& operator=(Sozluk&&) noexcept = default;

  std::vector<std::string> harf3, harf4, harf5, harf6, harf7;
  std::vector<std::string> harfSapkaAtilmis;  // pairs: show form (with circumflex), typed form
  std::vector<std::string> ayipKelimeler;
  std::vector<std::string> yanlisKelimeler;  // pairs: misspelt form, one leading character + correct form

  // Parses a word-list file. On failure returns nothing and sets `hata`.
  static std::optional<Sozluk> Coz(std::string_view json, std::string& hata);

  // Rebuilds the lookup index; call after changing a list by hand.
  void IndeksKur();

  bool AyipMi(std::string_view kelime) const;
  // Found in the list of its length (3 to 7 letters); longer and shorter words are never valid.
  bool GecerliMi(std::string_view kelime) const;
  // Index i > 0 of the first entry of `harfSapkaAtilmis` equal to the word; a first match at 0 counts as none.
  std::optional<size_t> SapkaBul(std::string_view kelime) const;
  // Index i of the first entry of `yanlisKelimeler` equal to the word, when entry i + 1 exists.
  std::optional<size_t> YanlisBul(std::string_view kelime) const;

  // The list of valid words of this many letters, or nullptr.
  const std::vector<std::string>* UzunlukListesi(size_t harfSayisi) const;

 private:
  using Indeks = std::unordered_map<std::string_view, size_t>;
  static Indeks Kur(const std::vector<std::string>& liste);
  static std::optional<size_t> Ilk(const Indeks& indeks, std::string_view kelime);

  Indeks ayip_, sapka_, yanlis_;
  Indeks harf_[5];
};

// Number of letters (Unicode code points) in a UTF-8 word.
size_t HarfSayisi(std::string_view utf8);

}  // namespace zelvuna
