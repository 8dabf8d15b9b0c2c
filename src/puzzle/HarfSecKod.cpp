/*
 * Turns presses and drags on one letter into the puzzle's shared selection. Basildi starts a
 * selection, Girdi extends it or takes back the last letter, and Birakildi ends it through
 * SecimBitti. SeciliOl and NormalOl keep three lists on oyunKod in step: seciliHarfler with the
 * newest letter first, cevapHarfleri with the newest last, and the line's points, one more than
 * the selected letters.
 */
#include "puzzle/HarfSecKod.hpp"

#include <cstdio>

#include "data/Genel.hpp"
#include "platform/engine/Node.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {

std::string MevkiYazisi(Vec3 canvas) {
  // Written in world units, as the log has always shown letter positions.
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(canvas.x / kCanvasPerWorld),
                static_cast<double>(canvas.y / kCanvasPerWorld), static_cast<double>(canvas.z / kCanvasPerWorld));
  return buf;
}

}  // namespace

// True for the letter chosen just before the newest. After letter 4 and then letter 2 the list is
// {2, 4}, so letter 4 answers true.
bool HarfSecKod::IkinciSonMu() const {
  const auto& secili = oyunKod->seciliHarfler;
  return secili.size() >= 2 && secili[1] == iHarf;
}

void HarfSecKod::Basildi() {
  if (genelKod->PopupDurumu() || oyunKod->cozulduMu) return;
  oyunKod->SecimHalkalariniGuncelle(true);
  if (!zatenSeciliMi) {
    oyunKod->cevapHarfleri.clear();
    if (oyunKod->txCevap->text) oyunKod->txCevap->text->text.clear();
    oyunKod->seciliHarfler.clear();
    oyunKod->cizgi->polyline->points.clear();
    SeciliOl();
    return;
  }
  // A selection that was never closed.
  if (oyunKod->seciliHarfler.size() < 2) {
    oyunKod->SecimBitti();
  } else if (IkinciSonMu()) {
    oyunKod->harfSecKodlar[static_cast<size_t>(oyunKod->seciliHarfler[0])]->NormalOl();
  }
}

void HarfSecKod::Girdi() {
  if (genelKod->PopupDurumu() || oyunKod->kelimeBulunduEfektMi || oyunKod->cozulduMu) return;
  if (zatenSeciliMi) {
    if (oyunKod->seciliHarfler.empty()) {
      oyunKod->SecimBitti();
    } else if (IkinciSonMu()) {
      // Dragging back onto the letter before undoes the last one.
      oyunKod->harfSecKodlar[static_cast<size_t>(oyunKod->seciliHarfler[0])]->NormalOl();
    }
    return;
  }
  // With no selection open, passing over a letter selects nothing.
  if (oyunKod->secimMi) SeciliOl();
}

void HarfSecKod::Birakildi() {
  oyunKod->SecimHalkalariniGuncelle(false);
  if (oyunKod->cozulduMu) return;
  oyunKod->SecimBitti();
}

void HarfSecKod::SeciliOl() {
  if (zatenSeciliMi || genelKod->PopupDurumu() || oyunKod->kelimeBulunduEfektMi || oyunKod->cozulduMu) return;
  auto& cizgi = oyunKod->cizgi->polyline->points;
  if (cizgi.size() < 2) {
    cizgi.resize(2);
    int n = static_cast<int>(oyunKod->harfler.size());
    // With 5 letters tur is 4, so the offset cycles through 0 to 3 and the highest sound number
    // below is 5 + 3 - 1 = 7. With 9 or more letters the offset stays 0, which also avoids a
    // modulo by zero.
    int tur = 9 - n;
    oyunKod->iSecSesSay = tur > 0 ? (oyunKod->iSecSesSay + 1) % tur : 0;
  } else {
    cizgi.emplace_back();
  }
  RenkVer(true);
  Vec3 mevki = node().WorldPosition();
  mevki.z = 0;
  cizgi[cizgi.size() - 1] = mevki;
  cizgi[cizgi.size() - 2] = mevki;
  genelKod->services().log.Info("HarfMevki: " + MevkiYazisi(node().WorldPosition()));

  oyunKod->secimMi = true;
  oyunKod->goCevap->SetActive(true);
  oyunKod->seciliHarfler.insert(oyunKod->seciliHarfler.begin(), iHarf);
  if (static_cast<size_t>(iHarf) < oyunKod->harfler.size())
    oyunKod->cevapHarfleri.push_back(oyunKod->harfler[static_cast<size_t>(iHarf)]);
  zatenSeciliMi = true;
  oyunKod->CevapYazisiniYenile();
  int ses = static_cast<int>(oyunKod->cevapHarfleri.size()) + oyunKod->iSecSesSay - 1;
  genelKod->SesCal("Seç" + std::to_string(ses));
}

// Drops the newest entries from the shared lists, whichever letter it is called on, so the callers
// above pick the object at seciliHarfler[0] and not themselves.
void HarfSecKod::NormalOl() {
  zatenSeciliMi = false;
  RenkVer(false);
  auto& cizgi = oyunKod->cizgi->polyline->points;
  // Points {A, B, B} become {A, B}: the first letter and a loose end. With only two points the
  // last letter is going, so the whole line is cleared.
  if (cizgi.size() >= 3)
    cizgi.pop_back();
  else
    cizgi.clear();
  if (!oyunKod->seciliHarfler.empty()) {
    oyunKod->seciliHarfler.erase(oyunKod->seciliHarfler.begin());
    if (!oyunKod->cevapHarfleri.empty()) oyunKod->cevapHarfleri.pop_back();
    oyunKod->CevapYazisiniYenile();
  }
  genelKod->SesCal("Seç" + std::to_string(static_cast<int>(oyunKod->cevapHarfleri.size()) - 1));
}

// The palette holds the background colours at 0 (normal) and 1 (selected), and the text colours at
// 2 and 3 in the same order.
void HarfSecKod::RenkVer(bool seciliMi) {
  const auto& renkler = oyunKod->renkler;
  if (imZemin && imZemin->image) imZemin->image->color = renkler[seciliMi ? 1 : 0].ToColor();
  if (txHarf && txHarf->text) txHarf->text->color = renkler[seciliMi ? 3 : 2].ToColor();
}

}  // namespace zelvuna
