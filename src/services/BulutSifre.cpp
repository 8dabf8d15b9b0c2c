/*
 * Draws new passwords, groups them for display and turns typed text back into the password.
 * UretilmisMi decides in both directions, so whatever Gruplu splits, Yazilandan can join again;
 * text of an unknown shape passes through unchanged.
 */
#include "services/BulutSifre.hpp"

#include <algorithm>

#include "platform/engine/SecureRandom.hpp"

namespace zelvuna {

namespace {
constexpr size_t kEskiSifreUzunlugu = 6;

bool EskiSifreMi(std::string_view s) {
  return s.size() == kEskiSifreUzunlugu && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string BulutSifre::Uret() {
  std::string sifre;
  sifre.reserve(kUzunluk);
  for (size_t i = 0; i < kUzunluk; ++i) sifre += kAlfabe[SecureUniform(static_cast<uint32_t>(kAlfabe.size()))];
  return sifre;
}

bool BulutSifre::UretilmisMi(std::string_view sifre) {
  return sifre.size() == kUzunluk &&
         std::all_of(sifre.begin(), sifre.end(), [](char c) { return kAlfabe.find(c) != std::string_view::npos; });
}

std::string BulutSifre::Gruplu(const std::string& sifre) {
  if (!UretilmisMi(sifre)) return sifre;
  std::string gruplu;
  for (size_t i = 0; i < sifre.size(); ++i) {
    // In a ten-character password the separators fall before indexes 4 and 8, giving groups of 4,
    // 4 and 2.
    if (i > 0 && i % kGrup == 0) gruplu += kAyrac;
    gruplu += sifre[i];
  }
  return gruplu;
}

std::string BulutSifre::Yazilandan(const std::string& yazilan) {
  std::string sade;
  for (char c : yazilan)
    if (c != kAyrac && c != ' ' && c != '\t') sade += c;
  // Stripping counts only if a known shape results: "123 456" becomes "123456", but "my-pass"
  // keeps its dash.
  return UretilmisMi(sade) || EskiSifreMi(sade) ? sade : yazilan;
}

}  // namespace zelvuna
