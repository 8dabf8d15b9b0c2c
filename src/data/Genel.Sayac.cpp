// The counter store: named counters held encoded in the record and mirrored into preferences,
// and the hidden counter editor of the menu.

#include "data/Genel.hpp"

#include <charconv>
#include <sstream>
#include <utility>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {

// Each counter name resolves through a fixed table to two homes, a field of the record and a
// preference key. Reads decode the record's field and turn to the preference only when that field
// is positive; writes put the same encoded number in both, without saving the file or flushing.
// The editor sits on top: repeated presses open a field filled from the counters, and confirming
// it parses the text and writes through the same setter.
constexpr float kHileAdim = 560;
constexpr float kHileUstSinir = 600;
// Three steps of 560, so the button cycles through three heights: from 0 to 560, then 1120 exceeds
// 600 and becomes -560, then 0 again.
constexpr float kHileGeriDonus = 1680;
constexpr int kHileAcmaDokunusu = 10;

enum class Yer { Kart, Jeton, Soru, Sandik };

}  // namespace

struct Genel::SayacYeri {
  std::string_view ad;
  Yer yer;
  int dil;  // -1: the current language
  // The whole preference key for Kart and Jeton; for the per-language counters a prefix that gets
  // the language number appended.
  std::string_view anahtar;
};

namespace {
constexpr int kGuncelDil = -1;
}

const Genel::SayacYeri* Genel::SayacBul(std::string_view sAd) const {
  static constexpr SayacYeri kSayaclar[] = {
      {"kart", Yer::Kart, 0, "zlvkrt"},         {"jeton", Yer::Jeton, 0, "zlvjtn"},
      {"soru", Yer::Soru, kGuncelDil, "zlvsr"}, {"soru0", Yer::Soru, 0, "zlvsr"},
      {"soru1", Yer::Soru, 1, "zlvsr"},         {"sandık", Yer::Sandik, kGuncelDil, "zlvsndk"},
      {"sandık0", Yer::Sandik, 0, "zlvsndk"},   {"sandık1", Yer::Sandik, 1, "zlvsndk"},
  };
  for (const SayacYeri& s : kSayaclar)
    if (s.ad == sAd) return &s;
  return nullptr;
}

// The record's place of a counter; nullptr when the language has no entry (a damaged record).
const int32_t* Genel::SayacKaydi(const SayacYeri& yer) const {
  if (yer.yer == Yer::Kart) return &veri.kart;
  if (yer.yer == Yer::Jeton) return &veri.jeton;
  int dil = yer.dil == kGuncelDil ? veri.dilNo : yer.dil;
  const auto& liste = yer.yer == Yer::Soru ? veri.soru : veri.sandik;
  if (dil < 0 || static_cast<size_t>(dil) >= liste.size()) return nullptr;
  return &liste[static_cast<size_t>(dil)];
}

// as_const selects the const overload; without it this would call itself endlessly.
int32_t* Genel::SayacKaydi(const SayacYeri& yer) { return const_cast<int32_t*>(std::as_const(*this).SayacKaydi(yer)); }

std::string Genel::SayacAnahtari(const SayacYeri& yer) const {
  if (yer.yer == Yer::Kart || yer.yer == Yer::Jeton) return std::string(yer.anahtar);
  int dil = yer.dil == kGuncelDil ? veri.dilNo : yer.dil;
  // Has to match the keys VeriYaz writes: soru in language 1 gives zlvsr1.
  return std::string(yer.anahtar) + std::to_string(dil);
}

// Encodes v as -2v - 1: 0 becomes -1 and 500 becomes -1001, which decodes as (-1001 + 1) / -2 =
// 500. The shift drops the top bit, so only -2^30 to 2^30 - 1 survive the round trip.
int Genel::SayiDonustur(int iSayi, bool sifreleMi) {
  if (sifreleMi) return static_cast<int>(~(static_cast<uint32_t>(iSayi) << 1));
  // (e + 1) / -2 with the quotient truncated toward zero, in 64 bits so that no value overflows.
  return static_cast<int>((static_cast<int64_t>(iSayi) + 1) / -2);
}

int Genel::VeriGet(std::string_view sAd) const {
  const SayacYeri* yer = SayacBul(sAd);
  if (!yer) return 0;
  const int32_t* kayit = SayacKaydi(*yer);
  if (!kayit) return 0;
  int32_t e = *kayit;
  // A positive code stands for a negative count, so the preference copy is asked instead; a
  // missing key yields -1, which decodes to 0.
  if (e > 0) e = svc_.prefs.GetInt(SayacAnahtari(*yer), -1);
  return SayiDonustur(e, false);
}

void Genel::VeriSet(std::string_view sAd, int iDeger, bool ustuneEkleMi) {
  const SayacYeri* yer = SayacBul(sAd);
  if (!yer) return;
  int32_t* kayit = SayacKaydi(*yer);
  if (!kayit) return;
  // Sums wrap in 32 bits, as the stored form does.
  if (ustuneEkleMi) iDeger = static_cast<int>(static_cast<uint32_t>(iDeger) + static_cast<uint32_t>(VeriGet(sAd)));
  int e = SayiDonustur(iDeger, true);
  *kayit = e;
  svc_.prefs.SetInt(SayacAnahtari(*yer), e);
}

// ---- The counter editor ----

void Genel::HileButon(bool okButonMu) {
  if (okButonMu) {
    if (inHile->inputField) HileOnayla(inHile->inputField->text);
    inHile->SetActive(false);
    return;
  }
  goHileBtn->SetLocalY(goHileBtn->LocalPosition().y + kHileAdim);
  if (goHileBtn->LocalPosition().y > kHileUstSinir) goHileBtn->SetLocalY(goHileBtn->LocalPosition().y - kHileGeriDonus);
  // The first ten presses only move the button; the eleventh opens the editor.
  if (++iHile <= kHileAcmaDokunusu) return;
  std::ostringstream alan;
  alan << VeriGet("kart") << '*' << VeriGet("soru") << '*' << VeriGet("jeton");
  inHile->AddInputField();
  inHile->inputField->text = alan.str();
  inHile->SetActive(true);
  iHile = 0;
}

namespace {

std::optional<int> OndalikSayi(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // from_chars stops at a bad character without an error once it has digits, so 12a is caught only
  // by the end check.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Applies "cards*question*coins". Any part that is not a decimal integer, or fewer than three
// parts, changes nothing.
bool Genel::HileOnayla(const std::string& metin) {
  if (metin.find('*') == std::string::npos) return false;
  std::vector<int> sayilar;
  size_t bas = 0;
  for (;;) {
    size_t yildiz = metin.find('*', bas);
    auto sayi = OndalikSayi(
        std::string_view(metin).substr(bas, yildiz == std::string::npos ? std::string::npos : yildiz - bas));
    // Returning before any VeriSet keeps the update all or nothing: 5*12* fails here on its empty
    // last part.
    if (!sayi) return false;
    sayilar.push_back(*sayi);
    if (yildiz == std::string::npos) break;
    bas = yildiz + 1;
  }
  if (sayilar.size() < 3) return false;
  VeriSet("kart", sayilar[0], false);
  VeriSet("soru", sayilar[1], false);
  VeriSet("jeton", sayilar[2], false);
  return true;
}

}  // namespace zelvuna
