// The binary form of a word-list file: every list's entries and index laid out as KelimeListesi
// uses them, so opening it costs the same for any length of list. The format is in docs/content.md.

#include "data/Sozluk.hpp"

#include <array>
#include <cstring>

#include "data/IcerikOzet.hpp"

namespace zelvuna {

namespace {

constexpr std::array<char, 8> kImza{'Z', 'L', 'V', 'S', 'O', 'Z', 'L', 'K'};
// IkiliAc refuses any other number, so a change of layout needs a new one here.
constexpr uint32_t kSurum = 1;
constexpr size_t kBasBoyu = 32;    // signature, version, list count, source size, source hash
constexpr size_t kListeBoyu = 40;  // one row of the list table
constexpr size_t kListeSayisi = std::size(Sozluk::kAlanlar);
// End of the fixed part; the first list's bytes begin here, already a multiple of 8.
constexpr size_t kTabloSonu = kBasBoyu + kListeSayisi * kListeBoyu;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays.
size_t Hizala(size_t n) { return (n + 7) & ~size_t{7}; }

// Appends one part and pads it with zeros, so the next part also starts on a multiple of 8.
void Ekle(std::vector<uint8_t>& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
  out.resize(Hizala(out.size()), 0);
}

}  // namespace

// "a.json" gives "a.bin"; a name without that exact ending just gets ".bin" added.
std::string Sozluk::IkiliAdi(const std::string& jsonAdi) {
  constexpr std::string_view kJson = ".json";
  const std::string govde = jsonAdi.ends_with(kJson) ? jsonAdi.substr(0, jsonAdi.size() - kJson.size()) : jsonAdi;
  return govde + ".bin";
}

// Header and table get their room first, as zeros; each table row is filled in once its list's
// parts are appended and their places known.
std::vector<uint8_t> Sozluk::IkiliBicim(std::string_view kaynakJson) const {
  std::vector<uint8_t> out(kTabloSonu, 0);
  std::memcpy(out.data(), kImza.data(), kImza.size());
  Yaz32(out.data() + 8, kSurum);
  Yaz32(out.data() + 12, static_cast<uint32_t>(kListeSayisi));
  Yaz64(out.data() + 16, kaynakJson.size());
  Yaz64(out.data() + 24, IcerikOzet(kaynakJson));
  for (size_t i = 0; i < kListeSayisi; ++i) {
    const KelimeListesi& l = this->*kAlanlar[i].liste;
    const size_t sonlarYeri = out.size();
    Ekle(out, l.SonlarBaytlari().data(), l.SonlarBaytlari().size());
    const size_t metinYeri = out.size();
    Ekle(out, l.Metin().data(), l.Metin().size());
    const size_t yuvalarYeri = out.size();
    Ekle(out, l.YuvaBaytlari().data(), l.YuvaBaytlari().size());
    // Taken only after the three appends, since growing `out` may move its storage and leave an
    // earlier pointer dangling.
    uint8_t* satir = out.data() + kBasBoyu + i * kListeBoyu;
    Yaz32(satir, static_cast<uint32_t>(l.size()));
    // The length without padding, so the reader never takes padding for text.
    Yaz32(satir + 4, static_cast<uint32_t>(l.Metin().size()));
    Yaz32(satir + 8, l.YuvaSayisi());
    // Bytes 12 to 15 of the row stay zero, which puts the 64-bit places on multiples of 8.
    Yaz64(satir + 16, sonlarYeri);
    Yaz64(satir + 24, metinYeri);
    Yaz64(satir + 32, yuvalarYeri);
  }
  return out;
}

std::optional<Sozluk> Sozluk::IkiliAc(const FileBytes& ikili, std::string_view kaynakJson, std::string& hata) {
  const std::span<const uint8_t> d = ikili.bytes;
  // The size check comes first because the header and table reads below rely on those bytes being
  // there.
  if (d.size() < kTabloSonu || std::memcmp(d.data(), kImza.data(), kImza.size()) != 0) {
    hata = "not a binary word list";
    return std::nullopt;
  }
  if (Oku32(d.data() + 8) != kSurum || Oku32(d.data() + 12) != kListeSayisi) {
    hata = "binary word list of another version";
    return std::nullopt;
  }
  // Sizes are compared before hashes, so a source of another length is refused without hashing it.
  if (Oku64(d.data() + 16) != kaynakJson.size() || Oku64(d.data() + 24) != IcerikOzet(kaynakJson)) {
    hata = "binary word list made from another text";
    return std::nullopt;
  }
  Sozluk s;
  for (size_t i = 0; i < kListeSayisi; ++i) {
    const uint8_t* satir = d.data() + kBasBoyu + i * kListeBoyu;
    KelimeListesi::Bolumler b{Oku32(satir),      Oku32(satir + 4),  Oku32(satir + 8),
                              Oku64(satir + 16), Oku64(satir + 24), Oku64(satir + 32)};
    // Each list is given the owner of the bytes, as its views point straight into them and nothing
    // is copied.
    auto liste = KelimeListesi::Ustune(d, b, ikili.owner);
    if (!liste) {
      // One list that does not fit drops the whole result, so the caller never gets a partly
      // filled Sozluk.
      hata = std::string("binary word list: ") + kAlanlar[i].ad + " does not fit in the file";
      return std::nullopt;
    }
    s.*kAlanlar[i].liste = std::move(*liste);
  }
  return s;
}

}  // namespace zelvuna
