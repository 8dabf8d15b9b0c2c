/*
 * Loads word lists from JSON and answers word queries through hash maps from each text to its
 * first position. The map keys are views into the strings of the lists, so an index holds only
 * while those strings stay put. Coz therefore fills the lists first and builds the index last. The
 * word queries go through Ilk, and the two pair lists add a position rule on top.
 */
#include "data/Sozluk.hpp"

#include <nlohmann/json.hpp>

#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

namespace {
const std::vector<std::string> kYerTutucu{"ğKelime", "ğAnlamı"};
}  // namespace

Sozluk::Sozluk()
    : harf3(kYerTutucu),
      harf4(kYerTutucu),
      harf5(kYerTutucu),
      harf6(kYerTutucu),
      harf7(kYerTutucu),
      harfSapkaAtilmis(kYerTutucu),
      ayipKelimeler(kYerTutucu),
      yanlisKelimeler(kYerTutucu) {
  IndeksKur();
}

Sozluk::Sozluk(const Sozluk& o)
    : harf3(o.harf3),
      harf4(o.harf4),
      harf5(o.harf5),
      harf6(o.harf6),
      harf7(o.harf7),
      harfSapkaAtilmis(o.harfSapkaAtilmis),
      ayipKelimeler(o.ayipKelimeler),
      yanlisKelimeler(o.yanlisKelimeler) {
  IndeksKur();
}

Sozluk& Sozluk::operator=(const Sozluk& o) {
  if (this != &o) {
    // The copy indexes its own strings, and the move then takes lists and index together. Copying
    // the maps directly would leave views into the strings of `o`.
    Sozluk kopya(o);
    *this = std::move(kopya);
  }
  return *this;
}

std::optional<Sozluk> Sozluk::Coz(std::string_view json, std::string& hata) {
  Sozluk s;
  auto doc = IcerikAyristir(json, hata);
  if (!doc) return std::nullopt;
  const std::pair<const char*, std::vector<std::string>*> alanlar[] = {
      {"harf3", &s.harf3},
      {"harf4", &s.harf4},
      {"harf5", &s.harf5},
      {"harf6", &s.harf6},
      {"harf7", &s.harf7},
      {"harfSapkaAtilmis", &s.harfSapkaAtilmis},
      {"ayipKelimeler", &s.ayipKelimeler},
      {"yanlisKelimeler", &s.yanlisKelimeler},
  };
  for (auto& [ad, liste] : alanlar)
    if (!MetinListesiAl(*doc, ad, *liste, hata)) return std::nullopt;
  // The constructor indexed the placeholders; lookups need this rebuild to see the loaded words.
  s.IndeksKur();
  return s;
}

Sozluk::Indeks Sozluk::Kur(const std::vector<std::string>& liste) {
  Indeks ix;
  ix.reserve(liste.size());
  for (size_t i = 0; i < liste.size(); ++i) ix.try_emplace(liste[i], i);  // keeps the first
  return ix;
}

void Sozluk::IndeksKur() {
  ayip_ = Kur(ayipKelimeler);
  sapka_ = Kur(harfSapkaAtilmis);
  yanlis_ = Kur(yanlisKelimeler);
  const std::vector<std::string>* uzunluk[] = {&harf3, &harf4, &harf5, &harf6, &harf7};
  for (int i = 0; i < 5; ++i) harf_[i] = Kur(*uzunluk[i]);
}

std::optional<size_t> Sozluk::Ilk(const Indeks& indeks, std::string_view kelime) {
  auto it = indeks.find(kelime);
  if (it == indeks.end()) return std::nullopt;
  return it->second;
}

bool Sozluk::AyipMi(std::string_view kelime) const { return Ilk(ayip_, kelime).has_value(); }

bool Sozluk::GecerliMi(std::string_view kelime) const {
  size_t n = HarfSayisi(kelime);
  if (n < 3 || n > 7) return false;
  // "ağaç" is six bytes but four letters, so it is looked up in harf_[1], the index of harf4.
  return Ilk(harf_[n - 3], kelime).has_value();
}

std::optional<size_t> Sozluk::SapkaBul(std::string_view kelime) const {
  auto i = Ilk(sapka_, kelime);
  // A typed form has its shown form at i - 1, and nothing stands before index 0.
  if (!i || *i == 0) return std::nullopt;
  return i;
}

std::optional<size_t> Sozluk::YanlisBul(std::string_view kelime) const {
  auto i = Ilk(yanlis_, kelime);
  // The correction stands at i + 1, so in a list of four a match at 3 is refused.
  if (!i || *i + 1 >= yanlisKelimeler.size()) return std::nullopt;
  return i;
}

const std::vector<std::string>* Sozluk::UzunlukListesi(size_t n) const {
  switch (n) {
    case 3:
      return &harf3;
    case 4:
      return &harf4;
    case 5:
      return &harf5;
    case 6:
      return &harf6;
    case 7:
      return &harf7;
    default:
      return nullptr;
  }
}

size_t HarfSayisi(std::string_view s) {
  size_t n = 0;
  // Continuation bytes (10xxxxxx) are skipped: "ğ" is C4 9F and adds one.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace zelvuna
