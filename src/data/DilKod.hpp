#pragma once
// A scene text in both languages: applies the current language's text when it starts and each time
// its node becomes active.

#include <array>
#include <string>

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class DilKod : public Behaviour {
 public:
  DilKod() = default;
  DilKod(std::string turkce, std::string ingilizce) : s{std::move(turkce), std::move(ingilizce)} {}

  void Start() override { DilUygula(); }
  void OnEnable() override { DilUygula(); }
  void DilUygula();

  std::array<std::string, 2> s{"0", "0"};
};

// Texts longer than this use a run of three spaces for a line break.
inline constexpr size_t kSatirKirmaEsigi = 20;

// Replaces every run of three spaces by a line break.
std::string UcBoslukSatir(std::string metin);

}  // namespace zelvuna
