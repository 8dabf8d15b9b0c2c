#include "data/Anlam.hpp"

#include <algorithm>

#include "data/Diller.hpp"
#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

namespace {
constexpr char kFormu = '=';

// Capitals of the Turkish alphabet beyond A–Z, with their lower-case letters (UTF-8).
struct HarfCifti {
  std::string_view buyuk;
  std::string_view kucuk;
};
constexpr HarfCifti kTurkceHarfler[] = {{"Ç", "ç"}, {"Ğ", "ğ"}, {"İ", "i"}, {"Ö", "ö"}, {"Ş", "ş"},
                                        {"Ü", "ü"}, {"Â", "â"}, {"Î", "î"}, {"Û", "û"}};
}  // namespace

std::optional<Anlam> Anlam::Coz(std::string_view json, std::string& hata) {
  Anlam a;
  DiziHedefi hedef(a.liste_);
  IcerikAlani alanlar[] = {{"anlamlar", &hedef}};
  if (!IcerikOku(json, alanlar, hata)) return std::nullopt;
  if (a.liste_.size() / 2 > UINT32_MAX) {
    hata = "too many meanings";
    return std::nullopt;
  }
  // The file is sorted, but what is read from disk is not trusted to be: the index is sorted here.
  for (size_t i = 0; i + 1 < a.liste_.size(); i += 2) a.sira_.push_back(static_cast<uint32_t>(i));
  std::stable_sort(a.sira_.begin(), a.sira_.end(), [&](uint32_t x, uint32_t y) { return a.liste_[x] < a.liste_[y]; });
  return a;
}

const std::string* Anlam::Deger(std::string_view kelime) const {
  auto it = std::lower_bound(sira_.begin(), sira_.end(), kelime,
                             [&](uint32_t i, std::string_view k) { return liste_[i] < k; });
  if (it == sira_.end() || liste_[*it] != kelime) return nullptr;
  return &liste_[*it + 1];
}

std::optional<KelimeAnlami> Anlam::Bul(std::string_view kelime) const {
  const std::string* deger = Deger(kelime);
  if (!deger || deger->empty()) return std::nullopt;
  if ((*deger)[0] != kFormu) return KelimeAnlami{"", *deger};
  // A pointer leads to a meaning of its own; a second pointer is a damaged file, not a chain.
  const std::string kok = deger->substr(1);
  const std::string* kokAnlami = Deger(kok);
  if (!kokAnlami || kokAnlami->empty() || (*kokAnlami)[0] == kFormu) return std::nullopt;
  return KelimeAnlami{kok, *kokAnlami};
}

std::string KucukYaz(std::string_view kelime, int dilNo) {
  std::string out;
  size_t i = 0;
  while (i < kelime.size()) {
    if (dilNo == kDilTurkce && kelime[i] == 'I') {
      out += "ı";
      ++i;
      continue;
    }
    bool bulundu = false;
    for (const auto& [buyuk, kucuk] : kTurkceHarfler) {
      if (kelime.substr(i, buyuk.size()) == buyuk) {
        out += kucuk;
        i += buyuk.size();
        bulundu = true;
        break;
      }
    }
    if (bulundu) continue;
    const char c = kelime[i++];
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace zelvuna
