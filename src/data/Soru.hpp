#pragma once
// The questions of one language in play order: entry 2n is the answer of question n, 2n+1 its clue.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

struct Soru {
  std::vector<std::string> liste{"BLUE", "A color"};

  // Number of questions; an odd last entry is ignored.
  int Sayi() const { return static_cast<int>(liste.size() / 2); }

  // Parses a question file. On failure returns nothing and sets `hata`.
  static std::optional<Soru> Coz(std::string_view json, std::string& hata);
};

}  // namespace zelvuna
