// Whether a blocking overlay is open. The flag popupVarMi follows from what is shown: every code
// that shows or hides an overlay sets it from here, so it can never disagree with the screen.

#include "data/Genel.hpp"

#include "platform/engine/Node.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {
bool Gorunur(const Node* n) { return n && n->ActiveSelf(); }
}  // namespace

bool Genel::PopupDurumu() const {
  for (const Node* n : {panelPopup[0], panelMarket, panelAyarlar, panelDilSec, panelDestekYorum, panelKartPopup,
                        panelMesajVar, goIkazBalon, goReklamBalon, panelEMailKayit, panelRekor})
    if (Gorunur(n)) return true;
  if (!oyunKod) return false;
  return Gorunur(oyunKod->panelExtraKelimeListesi) || Gorunur(oyunKod->panelSandikAc[0]) ||
         Gorunur(oyunKod->panelKartGoster[0]);
}

}  // namespace zelvuna
