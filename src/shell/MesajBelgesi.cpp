#include "shell/MesajBelgesi.hpp"

#include <charconv>
#include <cstdint>

namespace zelvuna {

namespace {

constexpr std::string_view kBaslangic = "#BASLANGIC#";
constexpr std::string_view kBitis = "#BiTiS#";
constexpr std::string_view kAyrac = "\n==";
constexpr size_t kBelgeEnAzHarf = 101;
constexpr size_t kGovdeEnAzHarf = 51;
constexpr size_t kEnAzAlan = 9;
// Fields shown in the panel (title, text, link caption, link label) are cut; the others are
// numbers, flags or the link, which is never cut (a shortened address is another address).
constexpr size_t kKesilenAlanlar[] = {2, 3, 4, 5};

bool Icerir(std::string_view s, std::string_view parca) { return s.find(parca) != std::string_view::npos; }

bool Bosluk(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// UTF-8 continuation bytes have the form 10xxxxxx, so skipping them counts the two-byte "ş" as one
// letter.
bool DevamBayti(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The first `azami` letters of `s`.
std::string HarfleKes(std::string s, size_t azami) {
  size_t harf = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (DevamBayti(s[i])) continue;
    // The cut falls on the first byte of the letter after the limit, so no letter is split: "aşk"
    // with a limit of 2 is cut at byte 3 and leaves "aş".
    if (harf++ == azami) {
      s.resize(i);
      break;
    }
  }
  return s;
}

// A shown text without control characters: a NUL would end it for the text drawer, a tab or a
// carriage return draws as a box. Line breaks stay.
std::string Gosterilir(const std::string& s) {
  std::string g;
  g.reserve(s.size());
  for (char c : s) {
    auto b = static_cast<uint8_t>(c);
    if (c == '\n' || (b >= 0x20 && b != 0x7F))
      g += c;
    else if (c == '\t')
      g += ' ';
  }
  return g;
}

std::vector<std::string> Bol(std::string_view govde) {
  std::vector<std::string> alanlar;
  size_t bas = 0;
  for (;;) {
    size_t ayrac = govde.find(kAyrac, bas);
    std::string_view alan = govde.substr(bas, ayrac == std::string_view::npos ? std::string_view::npos : ayrac - bas);
    // A document saved with CRLF line ends reads as one with LF.
    if (!alan.empty() && alan.back() == '\r') alan.remove_suffix(1);
    alanlar.emplace_back(alan);
    // The rest after the last separator is a field even when empty, so n separators give n + 1
    // fields.
    if (ayrac == std::string_view::npos) return alanlar;
    bas = ayrac + kAyrac.size();
  }
}

}  // namespace

std::vector<std::string> MesajVarsayilanlari() {
  return {"Mesaj:YOK - Link:YOK",
          "0000",
          "BAŞLIK",
          "Açıklama",
          "LnkAçklm",
          "LnkButonYazı",
          "Link",
          "30",
          "0",
          "0",
          "0",
          "0",
          "0",
          "0"};
}

size_t MesajHarfSayisi(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8)
    if (!DevamBayti(c)) ++n;
  return n;
}

std::optional<int> MesajSayisi(std::string_view metin) {
  while (!metin.empty() && Bosluk(metin.front())) metin.remove_prefix(1);
  while (!metin.empty() && Bosluk(metin.back())) metin.remove_suffix(1);
  // from_chars accepts a minus but no plus, so the plus is removed here; "+-5" would otherwise
  // pass as -5.
  if (!metin.empty() && metin.front() == '+') {
    metin.remove_prefix(1);
    if (!metin.empty() && metin.front() == '-') return std::nullopt;
  }
  if (metin.empty()) return std::nullopt;
  int deger = 0;
  auto [son, hata] = std::from_chars(metin.data(), metin.data() + metin.size(), deger, 10);
  // Parsing must use up the whole text: "12a" is refused, and so is a value too large for int.
  if (hata != std::errc() || son != metin.data() + metin.size()) return std::nullopt;
  return deger;
}

std::string GunlukIcin(std::string_view metin, size_t azamiHarf) {
  static constexpr char kOnaltilik[] = "0123456789abcdef";
  std::string s;
  size_t harf = 0;
  for (size_t i = 0; i < metin.size(); ++i) {
    auto b = static_cast<uint8_t>(metin[i]);
    if (!DevamBayti(metin[i]) && harf++ == azamiHarf) return s + "...";
    if (b == '\n') {
      s += "\\n";
    } else if (b == '\r') {
      s += "\\r";
    } else if (b == '\\') {
      s += "\\\\";
    } else if (b < 0x20 || b == 0x7F) {
      s += "\\x";
      s += kOnaltilik[b >> 4];
      s += kOnaltilik[b & 0xF];
    } else if (b == 0xC2 && i + 1 < metin.size() && static_cast<uint8_t>(metin[i + 1]) >= 0x80 &&
               static_cast<uint8_t>(metin[i + 1]) <= 0x9F) {
      // The C1 controls (U+0080..U+009F) are terminal commands too.
      auto c1 = static_cast<uint8_t>(metin[++i]);
      s += "\\u00";
      s += kOnaltilik[c1 >> 4];
      s += kOnaltilik[c1 & 0xF];
    } else {
      s += metin[i];
    }
  }
  return s;
}

BelgeGovdesi GovdeAyir(std::string_view metin) {
  size_t a = metin.find(kBaslangic);
  size_t b = metin.find(kBitis);
  if (a == std::string_view::npos || b == std::string_view::npos || MesajHarfSayisi(metin) < kBelgeEnAzHarf)
    return {GovdeDurumu::Bolme1, {}};
  size_t bas = a + kBaslangic.size();
  // This also keeps b - bas below from wrapping around, as both are unsigned.
  if (b < bas) return {GovdeDurumu::SiraHata, {}};
  std::string_view govde = metin.substr(bas, b - bas);
  if (MesajHarfSayisi(govde) < kGovdeEnAzHarf || !Icerir(govde, kAyrac)) return {GovdeDurumu::Bolme2, {}};
  return {GovdeDurumu::Tamam, std::string(govde)};
}

MesajAlanlari AlanlariAyir(std::string_view govde) {
  MesajAlanlari m;
  if (MesajHarfSayisi(govde) < kBelgeEnAzHarf || !Icerir(govde, kAyrac) || !Icerir(govde, "Mesaj:") ||
      !Icerir(govde, "Link:"))
    return m;
  m.durum = AlanDurumu::VeriHata;
  std::vector<std::string> alanlar = Bol(govde);
  if (alanlar.size() < kEnAzAlan) return m;
  std::optional<int> no = MesajSayisi(alanlar[1]);
  std::optional<int> limit = MesajSayisi(alanlar[7]);
  std::optional<int> versiyon = MesajSayisi(alanlar[8]);
  if (!no || !limit || !versiyon) return m;
  // Fields past the last one used are dropped; missing unused ones keep their defaults.
  std::vector<std::string> varsayilan = MesajVarsayilanlari();
  size_t gelen = alanlar.size();
  alanlar.resize(kMesajAlanSayisi);
  for (size_t i = gelen; i < kMesajAlanSayisi; ++i) alanlar[i] = varsayilan[i];
  for (size_t i : kKesilenAlanlar) alanlar[i] = HarfleKes(Gosterilir(alanlar[i]), kMesajAlanAzamiHarf);
  m = {AlanDurumu::Tamam, std::move(alanlar), *no, *limit, *versiyon};
  return m;
}

}  // namespace zelvuna
