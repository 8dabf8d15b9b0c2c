#pragma once
// The short meanings of the words of one language, read from the meanings file: entry 2k a word as
// the wheel spells it, entry 2k+1 its meaning, or "=" and the word whose meaning it shows (a form
// names its lemma: EVLERDE → "=EV").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

struct KelimeAnlami {
  std::string kok;    // the lemma whose meaning this is, as the list spells it; empty: the word's own
  std::string anlam;  // one line
};

class Anlam {
 public:
  // Parses a meanings file. On failure returns nothing and sets `hata`.
  static std::optional<Anlam> Coz(std::string_view json, std::string& hata);

  // The meaning of `kelime` (capitals, as spelled on the wheel), following one pointer to the
  // lemma; nothing when the file knows no meaning for it.
  std::optional<KelimeAnlami> Bul(std::string_view kelime) const;
  size_t Sayi() const { return sira_.size(); }

 private:
  // The value of `kelime`, or nullptr.
  const std::string* Deger(std::string_view kelime) const;

  std::vector<std::string> liste_;
  std::vector<uint32_t> sira_;  // indexes of the words in `liste_`, sorted by word
};

// A word of the list in lower case, as a lemma is named in running text (Turkish casing for
// language 0: İ → i, I → ı).
std::string KucukYaz(std::string_view kelime, int dilNo);

}  // namespace zelvuna
