// The meanings of the words: read when the player first asks for one, not at start, because the
// file is the largest content file and most sessions never open it.

#include "data/Genel.hpp"

#include "platform/engine/Engine.hpp"

namespace zelvuna {

std::optional<KelimeAnlami> Genel::KelimeAnlamiBul(const std::string& kelime) {
  const int d = veri.dilNo;
  if (anlamDilNo_ != d) {
    anlamDilNo_ = d;
    anlamlar_.reset();
    svc_.log.Info("AnlamDosyaOku=" + std::to_string(d));
    const bool var = d >= 0 && static_cast<size_t>(d) < sahne.dosyaAnlamlar.size();
    auto metin = var ? svc_.resources.Text(sahne.dosyaAnlamlar[static_cast<size_t>(d)]) : std::nullopt;
    std::string hata = "no resource for language " + std::to_string(d);
    if (metin) anlamlar_ = Anlam::Coz(*metin, hata);
    // A failed read is said once per language; the words then have no meaning known.
    if (!anlamlar_) {
      svc_.log.Error("AnlamDosyaOku-HATA");
      svc_.log.Error("AnlamDosyaOku: " + hata);
    } else {
      svc_.log.Info("AnlamDosyaOku: " + std::to_string(anlamlar_->Sayi()) + " words");
    }
  }
  if (!anlamlar_) return std::nullopt;
  return anlamlar_->Bul(kelime);
}

}  // namespace zelvuna
