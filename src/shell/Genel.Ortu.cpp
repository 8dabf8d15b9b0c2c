// Whether a blocking overlay is open. The flag popupVarMi follows from what is shown: every code
// that shows or hides an overlay sets it from here, and every tap that the flag guards asks here
// afresh, so a panel closed without updating the flag can never leave the wheel deaf.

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
