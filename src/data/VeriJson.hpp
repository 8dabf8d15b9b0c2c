#pragma once
// The player record as JSON text, for the save tool: the fourteen fields by name, counters in the
// encoded form the record holds them in. Reading requires every field, with its type, and nothing
// else; errors name the field. A null string of the save (the identity, a list entry) is null here
// too, in both directions.

#include <optional>
#include <string>
#include <string_view>

#include "data/Veri.hpp"

namespace zelvuna {

struct VeriJsonSonucu {
  std::optional<Veri> veri;  // set on success
  std::string hata;          // on failure: what is wrong, in one line
};

// One field a line, in declaration order. fotoPerde is written in the shortest form that reads
// back to the same float; a value JSON has no number for is the string "NaN", "Infinity" or
// "-Infinity".
std::string VeriJsonYaz(const Veri& veri);

VeriJsonSonucu VeriJsonOku(std::string_view metin);

}  // namespace zelvuna
