/*
 * Parses question JSON through IcerikOku into a local list, handed over only on success.
 */
#include "data/Soru.hpp"

#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

std::optional<Soru> Soru::Coz(std::string_view json, std::string& hata) {
  Soru s;
  std::vector<std::string> liste;
  DiziHedefi hedef(liste);
  IcerikAlani alanlar[] = {{"liste", &hedef}};
  if (!IcerikOku(json, alanlar, hata)) return std::nullopt;
  // Without a "liste" member the default question stays.
  if (alanlar[0].bulundu) s.liste = std::move(liste);
  return s;
}

}  // namespace zelvuna
