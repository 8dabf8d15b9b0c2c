/*
 * Splits UTF-8 text into letters and joins them again, raises single letters to upper case, and
 * turns runs of spaces into line breaks. It works on bytes without checking the encoding, and what
 * it does not recognise passes through unchanged.
 */
#include "puzzle/Harfler.hpp"

#include <array>
#include <utility>

namespace zelvuna {

std::vector<std::string> HarfleriAyir(std::string_view metin) {
  std::vector<std::string> harfler;
  for (unsigned char c : metin) {
    // Continuation bytes have the form 10xxxxxx. For "ş", bytes C5 9F, C5 opens a new string and
    // 9F joins it.
    bool devam = (c & 0xC0) == 0x80;
    if (!devam || harfler.empty()) harfler.emplace_back();
    harfler.back().push_back(static_cast<char>(c));
  }
  return harfler;
}

std::string HarfleriBirlestir(const std::vector<std::string>& harfler) {
  std::string s;
  for (const auto& h : harfler) s += h;
  return s;
}

namespace {

// Lower-case letters outside ASCII that the two alphabets (and circumflex forms) use.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kKucukBuyuk{{
    {"ç", "Ç"},
    {"ğ", "Ğ"},
    {"ı", "I"},
    {"ö", "Ö"},
    {"ş", "Ş"},
    {"ü", "Ü"},
    {"â", "Â"},
    {"î", "Î"},
    {"û", "Û"},
    {"ê", "Ê"},
}};

}  // namespace

std::string BuyukHarf(std::string_view harf, int dilNo) {
  if (harf.size() == 1) {
    char c = harf[0];
    if (c == 'i') return dilNo == 0 ? "İ" : "I";
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    return std::string(harf);
  }
  for (auto [kucuk, buyuk] : kKucukBuyuk)
    if (harf == kucuk) return std::string(buyuk);
  return std::string(harf);
}

std::string SatirSonlariniCoz(std::string metin) {
  std::string sonuc;
  sonuc.reserve(metin.size());
  for (size_t i = 0; i < metin.size();) {
    // Runs are taken from the left without overlap, so five spaces give one line break and two
    // spaces.
    if (metin.compare(i, 3, "   ") == 0) {
      sonuc += '\n';
      i += 3;
    } else {
      sonuc += metin[i++];
    }
  }
  return sonuc;
}

}  // namespace zelvuna
