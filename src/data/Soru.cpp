#include "data/Soru.hpp"

#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

namespace {
class SoruHedefi : public MetinHedefi {
 public:
  explicit SoruHedefi(std::vector<std::string>& liste) : liste_(liste) {}
  void Bosalt() override { liste_.clear(); }
  void Ekle(std::string_view metin) override { liste_.emplace_back(metin); }

 private:
  std::vector<std::string>& liste_;
};
}  // namespace

std::optional<Soru> Soru::Coz(std::string_view json, std::string& hata) {
  Soru s;
  std::vector<std::string> liste;
  SoruHedefi hedef(liste);
  IcerikAlani alanlar[] = {{"liste", &hedef}};
  if (!IcerikOku(json, alanlar, hata)) return std::nullopt;
  if (alanlar[0].bulundu) s.liste = std::move(liste);
  return s;
}

}  // namespace zelvuna
