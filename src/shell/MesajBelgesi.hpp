#pragma once
// The message-board document, read from untrusted text. Only the part between the first
// "#BASLANGIC#" and the first "#BiTiS#" counts; it splits into fields at every "\n==":
//   0 flags ("Mesaj:VAR", "Link:VAR"), 1 message number, 2 title, 3 text, 4 link caption,
//   5 link button label, 6 link, 7 card threshold, 8 current version, 9-13 unused.
// Lengths are counted in letters (UTF-8 code points; a stray byte counts as one). Nothing here
// logs or touches the game: the controller turns each outcome into its log line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

inline constexpr size_t kMesajAlanSayisi = 14;
// A shown field longer than this is cut (at a letter): the panel has room for far less.
inline constexpr size_t kMesajAlanAzamiHarf = 1000;

// The fields while no document has been read.
std::vector<std::string> MesajVarsayilanlari();

enum class GovdeDurumu {
  Tamam,
  Bolme1,    // a marker is missing, or the whole text is under 101 letters
  Bolme2,    // the body is under 51 letters or has no field separator
  SiraHata,  // the end marker stands before the start marker ends
};

struct BelgeGovdesi {
  GovdeDurumu durum = GovdeDurumu::Bolme1;
  std::string govde;
};

// The body of a downloaded document.
BelgeGovdesi GovdeAyir(std::string_view metin);

enum class AlanDurumu {
  Tamam,
  BolmeHata,  // too short, or without a separator, "Mesaj:" or "Link:"
  VeriHata,   // fewer than nine fields, or a number that is not a 32-bit decimal integer
};

struct MesajAlanlari {
  AlanDurumu durum = AlanDurumu::BolmeHata;
  std::vector<std::string> alanlar;  // kMesajAlanSayisi fields when Tamam (missing ones at their defaults)
  int mesajNo = 0;
  int kartLimit = 0;
  int versiyon = 0;
};

MesajAlanlari AlanlariAyir(std::string_view govde);

// A decimal integer as an operator writes it: optional spaces (and a line end) around, an optional sign.
std::optional<int> MesajSayisi(std::string_view metin);

size_t MesajHarfSayisi(std::string_view utf8);

// A text from outside fit for one log line: line breaks, backslashes and control characters written
// as escapes (so nothing reaches the terminal as a command and no text can forge a line), cut after
// `azamiHarf` letters with "...".
inline constexpr size_t kGunlukAzamiHarf = 200;
std::string GunlukIcin(std::string_view metin, size_t azamiHarf = kGunlukAzamiHarf);

}  // namespace zelvuna
