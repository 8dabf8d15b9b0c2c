#pragma once
// The shape of the card catalogue and the rules its content must keep: how many cards and layouts
// there are, what a brick value is worth, and which layouts are fixed. Header-only and free of the
// engine, so the build's catalogue generator (tools/kartgen) checks the data files against exactly
// the rules the game and `zelvuna content check` use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

inline constexpr int kKartSay = 312;               // cards 0..311; 311 holds the marker pair
inline constexpr int kAciklamaSay = 2 * kKartSay;  // Turkish and English alternate
inline constexpr int kPerdeSay = 130;              // curtain layouts
inline constexpr int kPerdeKareSay = 45;           // brick squares per layout
inline constexpr int kSonKare = kPerdeKareSay;     // the final square, broken last
inline constexpr float kSonKareGucu = 1.0f;
inline constexpr int kTekrarBaslangic = 100;  // from this card on the last layouts cycle
inline constexpr int kTekrarUzunluk = kPerdeSay - kTekrarBaslangic;
inline constexpr int kAciklamaEnUzun = 230;  // characters (code points) per fact

inline constexpr std::string_view kIsaretTr = "--->>>TÜRKÇE<<<---";
inline constexpr std::string_view kIsaretEn = "--->>>İNGİLİZCE<<<---";

// The topics a card's fact may have; neighbouring cards should differ.
inline constexpr std::array<std::string_view, 13> kKonular = {
    "hayvan", "insan", "uzay", "dunya", "bitki", "yemek", "icat", "tarih", "dil", "spor", "sayi", "sanat", "bilim"};

using PerdeDizisi = std::array<int32_t, kPerdeKareSay>;

// Hit points of a brick: 1 for a value below 2, otherwise half the value.
constexpr float PerdeGucu(int32_t deger) { return deger < 2 ? 1.0f : static_cast<float>(deger) * 0.5f; }

// Hit points one spark hit removes from a brick: 1 for a value below 2, otherwise 0.5.
constexpr float PerdeBirim(int32_t deger) { return deger < 2 ? 1.0f : 0.5f; }

// The curtain's total: the hit points of the 45 bricks plus the final square.
constexpr float PerdeToplam(std::span<const int32_t, kPerdeKareSay> perde) {
  float toplam = kSonKareGucu;
  for (int32_t deger : perde) toplam += PerdeGucu(deger);
  return toplam;
}

// The largest total a curtain can have: every brick of the strongest kind, and the final square.
inline constexpr float kPerdeEnBuyukToplam = kSonKareGucu + kPerdeKareSay * PerdeGucu(4);

// Layouts whose every value is fixed; the others are free within the rules below.
struct SabitPerde {
  int no;
  PerdeDizisi degerler;
};

namespace kart_kural_detay {
constexpr PerdeDizisi Doldur(int32_t deger) {
  PerdeDizisi p{};
  for (auto& v : p) v = deger;
  return p;
}
// Starts all 1, then writes `parca` from square `bas` on.
template <size_t N>
constexpr PerdeDizisi Yama(size_t bas, const int32_t (&parca)[N]) {
  PerdeDizisi p = Doldur(1);
  for (size_t i = 0; i < N; ++i) p[bas + i] = parca[i];
  return p;
}
inline constexpr int32_t kPerde2Son[] = {4, 4, 1, 1, 1, 4, 4, 4, 1, 1};
inline constexpr int32_t kPerde3Orta[] = {3, 1, 1, 1, 1, 3, 3, 1, 1, 1, 1, 3};
inline constexpr int32_t kPerde4Bant[] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
}  // namespace kart_kural_detay

inline constexpr std::array<SabitPerde, 6> kSabitPerdeler = {{
    {0, kart_kural_detay::Doldur(1)},
    {1, kart_kural_detay::Doldur(1)},
    {2, kart_kural_detay::Yama(35, kart_kural_detay::kPerde2Son)},
    {3, kart_kural_detay::Yama(19, kart_kural_detay::kPerde3Orta)},
    {4, kart_kural_detay::Yama(19, kart_kural_detay::kPerde4Bant)},
    {100, kart_kural_detay::Doldur(4)},
}};

// Totals never fall from this layout up to the last own layout; from kKarisikBaslangic on they
// stay within the late-game band.
inline constexpr int kArtisBaslangic = 4;
inline constexpr int kKarisikBaslangic = 10;
inline constexpr float kKarisikEnAz = 60.0f;
inline constexpr float kKarisikEnCok = 91.0f;

// A total for messages: totals are whole or half units, so "61" or "61.5".
inline std::string ToplamYaz(float toplam) {
  const int yarim = static_cast<int>(toplam * 2.0f + 0.5f);
  return std::to_string(yarim / 2) + (yarim % 2 != 0 ? ".5" : "");
}

struct KuralHatasi {
  int no;  // the layout (or card) the problem is in
  std::string mesaj;
};

// Every broken layout rule, in layout order. Empty when the layouts are fine.
inline std::vector<KuralHatasi> PerdeKuralHatalari(std::span<const PerdeDizisi> perdeler) {
  std::vector<KuralHatasi> hatalar;
  if (perdeler.size() != kPerdeSay) {
    hatalar.push_back({static_cast<int>(perdeler.size()),
                       std::to_string(perdeler.size()) + " layouts, " + std::to_string(kPerdeSay) + " expected"});
  }
  const int say = static_cast<int>(perdeler.size());
  for (int i = 0; i < say; ++i) {
    const PerdeDizisi& p = perdeler[static_cast<size_t>(i)];
    for (int32_t v : p) {
      if (v < 1 || v > 4) {
        hatalar.push_back({i, "value " + std::to_string(v) + " outside 1..4"});
        break;
      }
    }
    for (const SabitPerde& sabit : kSabitPerdeler) {
      if (sabit.no == i && p != sabit.degerler)
        hatalar.push_back({i, "layout " + std::to_string(i) + " must keep its fixed values"});
    }
    const float toplam = PerdeToplam(p);
    if (i > kArtisBaslangic && i <= kTekrarBaslangic) {
      const float onceki = PerdeToplam(perdeler[static_cast<size_t>(i - 1)]);
      if (toplam < onceki) {
        hatalar.push_back({i, "total " + ToplamYaz(toplam) + " is below the previous layout's " + ToplamYaz(onceki)});
      }
    }
    if (i >= kKarisikBaslangic && (toplam < kKarisikEnAz || toplam > kKarisikEnCok)) {
      hatalar.push_back(
          {i, "total " + ToplamYaz(toplam) + " outside " + ToplamYaz(kKarisikEnAz) + ".." + ToplamYaz(kKarisikEnCok)});
    }
  }
  return hatalar;
}

// Number of code points of valid UTF-8, or -1 when `s` is not valid UTF-8 (overlong forms,
// surrogates and values past U+10FFFF count as invalid).
inline int Utf8Uzunluk(std::string_view s) {
  int say = 0;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      n = 1, cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2, cp = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3, cp = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4, cp = b & 0x07u;
    } else {
      return -1;
    }
    if (i + n > s.size()) return -1;
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    constexpr uint32_t kEnAz[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kEnAz[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += n;
    ++say;
  }
  return say;
}

// What is wrong with one fact text, or an empty string. Three spaces mark a line break, so any
// other run of spaces, and spaces at either end, are typing slips.
inline std::string AciklamaHatasi(std::string_view metin) {
  if (metin.empty()) return "empty text";
  const int uzunluk = Utf8Uzunluk(metin);
  if (uzunluk < 0) return "not valid UTF-8";
  for (char c : metin) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control character in text";
  }
  if (metin.front() == ' ' || metin.back() == ' ') return "text starts or ends with a space";
  for (size_t i = 0; i < metin.size();) {
    if (metin[i] != ' ') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < metin.size() && metin[j] == ' ') ++j;
    if (j - i == 2 || j - i > 3)
      return "a run of " + std::to_string(j - i) + " spaces (use one, or three for a line break)";
    i = j;
  }
  if (uzunluk > kAciklamaEnUzun) {
    return std::to_string(uzunluk) + " characters, at most " + std::to_string(kAciklamaEnUzun);
  }
  return {};
}

}  // namespace zelvuna
