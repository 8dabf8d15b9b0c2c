/*
 * Puts the current language's text from a two-entry array into the node, after long entries have
 * had their triple spaces turned into line breaks in place.
 */
#include "data/DilKod.hpp"

#include "data/Genel.hpp"
#include "data/Sozluk.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

std::string UcBoslukSatir(std::string metin) {
  std::string sonuc;
  sonuc.reserve(metin.size());
  size_t bas = 0;
  for (size_t p = metin.find("   "); p != std::string::npos; p = metin.find("   ", bas)) {
    sonuc.append(metin, bas, p - bas);
    sonuc += '\n';
    // Matches do not overlap: four spaces give a break and one space, six give two breaks.
    bas = p + 3;
  }
  sonuc.append(metin, bas, std::string::npos);
  return sonuc;
}

void DilKod::DilUygula() {
  for (std::string& metin : s)
    if (HarfSayisi(metin) > kSatirKirmaEsigi) metin = UcBoslukSatir(std::move(metin));
  Genel* genel = engine().GetScene().FindFirst<Genel>();
  if (!genel || !node().text) return;
  int dil = genel->veri.dilNo;
  if (dil < 0 || dil >= static_cast<int>(s.size())) return;
  node().text->text = s[static_cast<size_t>(dil)];
}

}  // namespace zelvuna
