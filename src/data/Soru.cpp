/*
 * Builds a question list from JSON text; an object without `liste` succeeds and keeps the default
 * pair.
 */
#include "data/Soru.hpp"

#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

std::optional<Soru> Soru::Coz(std::string_view json, std::string& hata) {
  Soru s;
  auto doc = IcerikAyristir(json, hata);
  if (!doc || !MetinListesiAl(*doc, "liste", s.liste, hata)) return std::nullopt;
  return s;
}

}  // namespace zelvuna
