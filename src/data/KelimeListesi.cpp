/*
 * Word lists as views over three byte parts: entry ends, joined text and index slots. Kurucu
 * gathers words and Bitir builds the parts in a shared Depo, while Ustune points the same views
 * into bytes someone else holds. From then on reading, searching and comparing take one path for
 * both, and sahip_ keeps the bytes alive for every copy.
 */
#include "data/KelimeListesi.hpp"

#include "data/IcerikOzet.hpp"

namespace zelvuna {

// A list built in memory owns its parts.
struct KelimeListesi::Depo {
  std::string metin;
  std::vector<uint8_t> sonlar;
  std::vector<uint8_t> yuvalar;
};

// Three entries need six slots and get 8; none still get 2, so the mask `slots - 1` works.
uint32_t KelimeYuvaSayisi(size_t sayi) {
  uint32_t n = 2;
  while (n < 2 * sayi && n < (1u << 31)) n <<= 1;
  return n;
}

namespace {
// The index of an empty list: two free slots.
constexpr uint8_t kBosYuvalar[8] = {};
}  // namespace

// Pointing at static free slots lets Bul probe an empty list like any other, with no owner needed.
KelimeListesi::KelimeListesi() : yuvalar_(kBosYuvalar), yuvaSayisi_(2) {}

KelimeListesi::KelimeListesi(std::initializer_list<std::string_view> kelimeler) {
  Kurucu k;
  for (std::string_view w : kelimeler) k.Ekle(w);
  *this = k.Bitir();
}

KelimeListesi::KelimeListesi(const std::vector<std::string>& kelimeler) {
  Kurucu k;
  for (const std::string& w : kelimeler) k.Ekle(w);
  *this = k.Bitir();
}

void KelimeListesi::Kurucu::Bosalt() {
  metin_.clear();
  sonlar_.clear();
}

// Only the running text length is stored: "ab" then "cde" give ends 2 and 5. Ends are 32-bit, so
// the joined text must stay below 4 GiB.
void KelimeListesi::Kurucu::Ekle(std::string_view kelime) {
  metin_.append(kelime);
  const size_t at = sonlar_.size();
  sonlar_.resize(at + 4);
  Yaz32(sonlar_.data() + at, static_cast<uint32_t>(metin_.size()));
}

KelimeListesi KelimeListesi::Kurucu::Bitir() {
  auto depo = std::make_shared<Depo>();
  depo->metin = std::move(metin_);
  depo->sonlar = std::move(sonlar_);
  // A moved-from string or vector has no promised content; clearing both makes the builder ready
  // for another list.
  Bosalt();
  KelimeListesi l;
  l.metin_ = depo->metin.data();
  l.metinBoyu_ = depo->metin.size();
  l.sonlar_ = depo->sonlar.data();
  l.sayi_ = depo->sonlar.size() / 4;
  // The index: each entry goes to the first free slot from its hash on; a word already there keeps
  // its slot, so the first of equal entries is the one found.
  l.yuvaSayisi_ = KelimeYuvaSayisi(l.sayi_);
  // Zero marks a free slot, which is why entry i is stored as i + 1.
  depo->yuvalar.assign(4 * l.yuvaSayisi_, 0);
  l.yuvalar_ = depo->yuvalar.data();
  const size_t maske = l.yuvaSayisi_ - 1;
  for (size_t i = 0; i < l.sayi_; ++i) {
    const std::string_view w = l[i];
    // Probing wraps at the end through the mask, and ends because there are more slots than
    // entries.
    for (size_t y = IcerikOzet(w) & maske;; y = (y + 1) & maske) {
      uint8_t* yuva = depo->yuvalar.data() + 4 * y;
      const uint32_t v = Oku32(yuva);
      if (v == 0) {
        Yaz32(yuva, static_cast<uint32_t>(i + 1));
        break;
      }
      if (l[v - 1] == w) break;
    }
  }
  // The views point into the heap Depo, which stays put when its pointer moves.
  l.sahip_ = std::move(depo);
  return l;
}

std::optional<KelimeListesi> KelimeListesi::Ustune(std::span<const uint8_t> dosya, const Bolumler& b,
                                                   std::shared_ptr<const void> sahip) {
  // Subtracting instead of adding keeps a huge stored offset from wrapping: in 100 bytes, offset
  // 96 with length 8 fails as 8 > 4.
  auto sigar = [&](uint64_t yer, uint64_t boy) { return yer <= dosya.size() && boy <= dosya.size() - yer; };
  const bool ikininKuvveti = b.yuvaSayisi >= 2 && (b.yuvaSayisi & (b.yuvaSayisi - 1)) == 0;
  if (!ikininKuvveti || b.yuvaSayisi <= b.sayi || !sigar(b.sonlarYeri, 4ull * b.sayi) ||
      !sigar(b.metinYeri, b.metinBoyu) || !sigar(b.yuvalarYeri, 4ull * b.yuvaSayisi))
    return std::nullopt;
  KelimeListesi l;
  l.sahip_ = std::move(sahip);
  l.sonlar_ = dosya.data() + b.sonlarYeri;
  l.metin_ = reinterpret_cast<const char*>(dosya.data() + b.metinYeri);
  l.yuvalar_ = dosya.data() + b.yuvalarYeri;
  l.sayi_ = b.sayi;
  l.metinBoyu_ = b.metinBoyu;
  l.yuvaSayisi_ = b.yuvaSayisi;
  return l;
}

uint32_t KelimeListesi::Son(size_t i) const { return Oku32(sonlar_ + 4 * i); }

std::string_view KelimeListesi::operator[](size_t i) const {
  if (i >= sayi_) return {};
  // An entry begins where the one before it ends, the first at 0.
  const uint32_t bas = i == 0 ? 0 : Son(i - 1);
  const uint32_t son = Son(i);
  if (bas > son || son > metinBoyu_) return {};
  return {metin_ + bas, son - bas};
}

std::optional<size_t> KelimeListesi::Bul(std::string_view kelime) const {
  const size_t maske = yuvaSayisi_ - 1;
  size_t y = IcerikOzet(kelime) & maske;
  // A damaged stored index may have no free slot: never probe more than all of them.
  for (size_t adim = 0; adim < yuvaSayisi_; ++adim, y = (y + 1) & maske) {
    const uint32_t v = Oku32(yuvalar_ + 4 * y);
    // A free slot ends the search: building would have put the word here at the latest.
    if (v == 0) return std::nullopt;
    // Different words may share a probe path, so the bytes decide; a slot number past the list is
    // stepped over.
    if (v <= sayi_ && (*this)[v - 1] == kelime) return v - 1;
  }
  return std::nullopt;
}

std::vector<std::string> KelimeListesi::Kopya() const { return {begin(), end()}; }

// Entries are compared, not storage, so a built list can equal a mapped one.
bool KelimeListesi::operator==(const KelimeListesi& o) const {
  if (sayi_ != o.sayi_) return false;
  for (size_t i = 0; i < sayi_; ++i)
    if ((*this)[i] != o[i]) return false;
  return true;
}

bool KelimeListesi::operator==(const std::vector<std::string>& o) const {
  if (sayi_ != o.size()) return false;
  for (size_t i = 0; i < sayi_; ++i)
    if ((*this)[i] != o[i]) return false;
  return true;
}

}  // namespace zelvuna
