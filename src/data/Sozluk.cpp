/*
 * Fills eight word lists from JSON text and answers lookups in them. Coz pairs each name in
 * kAlanlar with a list builder, has IcerikOku fill the builders, then puts the finished lists over
 * a placeholder dictionary. A lookup picks its list by purpose or by letter count and leaves the
 * matching to KelimeListesi::Bul.
 */
#include "data/Sozluk.hpp"

#include <array>

#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

const Sozluk::Alan Sozluk::kAlanlar[8] = {
    {"harf3", &Sozluk::harf3},
    {"harf4", &Sozluk::harf4},
    {"harf5", &Sozluk::harf5},
    {"harf6", &Sozluk::harf6},
    {"harf7", &Sozluk::harf7},
    {"harfSapkaAtilmis", &Sozluk::harfSapkaAtilmis},
    {"ayipKelimeler", &Sozluk::ayipKelimeler},
    {"yanlisKelimeler", &Sozluk::yanlisKelimeler},
};

namespace {

KelimeListesi YerTutucu() {
  static const KelimeListesi liste{"ğKelime", "ğAnlamı"};
  return liste;
}

class ListeHedefi : public MetinHedefi {
 public:
  void Bosalt() override { kurucu.Bosalt(); }
  void Ekle(std::string_view metin) override { kurucu.Ekle(metin); }
  KelimeListesi::Kurucu kurucu;
};

}  // namespace

Sozluk::Sozluk()
    : harf3(YerTutucu()),
      harf4(YerTutucu()),
      harf5(YerTutucu()),
      harf6(YerTutucu()),
      harf7(YerTutucu()),
      harfSapkaAtilmis(YerTutucu()),
      ayipKelimeler(YerTutucu()),
      yanlisKelimeler(YerTutucu()) {}

std::optional<Sozluk> Sozluk::Coz(std::string_view json, std::string& hata) {
  std::array<ListeHedefi, std::size(kAlanlar)> hedefler;
  std::array<IcerikAlani, std::size(kAlanlar)> alanlar;
  // One index ties a name, its builder and its member together. The pointers stay good because
  // hedefler is a fixed array that outlives the reading.
  for (size_t i = 0; i < alanlar.size(); ++i) alanlar[i] = {kAlanlar[i].ad, &hedefler[i]};
  if (!IcerikOku(json, alanlar, hata)) return std::nullopt;
  Sozluk s;
  for (size_t i = 0; i < alanlar.size(); ++i)
    if (alanlar[i].bulundu) s.*kAlanlar[i].liste = hedefler[i].kurucu.Bitir();  // a missing list keeps its placeholders
  return s;
}

bool Sozluk::AyipMi(std::string_view kelime) const { return ayipKelimeler.Bul(kelime).has_value(); }

bool Sozluk::GecerliMi(std::string_view kelime) const {
  const KelimeListesi* liste = UzunlukListesi(HarfSayisi(kelime));
  return liste && liste->Bul(kelime).has_value();
}

std::optional<size_t> Sozluk::SapkaBul(std::string_view kelime) const {
  auto i = harfSapkaAtilmis.Bul(kelime);
  if (!i || *i == 0) return std::nullopt;
  return i;
}

std::optional<size_t> Sozluk::YanlisBul(std::string_view kelime) const {
  auto i = yanlisKelimeler.Bul(kelime);
  // An entry needs its partner at i + 1: with 10 entries a match at 8 passes, one at 9 gives
  // nothing.
  if (!i || *i + 1 >= yanlisKelimeler.size()) return std::nullopt;
  return i;
}

const KelimeListesi* Sozluk::UzunlukListesi(size_t n) const {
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
  // UTF-8 continuation bytes look like 10xxxxxx and are skipped. "şeker" is six bytes, but the
  // second byte of "ş" is 0x9F, and 0x9F & 0xC0 is 0x80, so n ends at 5.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace zelvuna
