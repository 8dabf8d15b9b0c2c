// The shell's shared services as start-up needs them: the popup, closing overlays, named sounds,
// the toggles and the gallery refresh. Their own issues complete them.

#include "data/Genel.hpp"

#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {
constexpr float kOdulIcerikOlcek = 0.8f;
constexpr const char* kTogglePrefs[3] = {"ses", "muzik", "bildirim"};

void MetinYaz(Node* n, const std::string& metin) {
  if (!n->text) n->text.emplace();
  n->text->text = metin;
}
}  // namespace

// A bHangisi of 1 puts the text in txPopup[3] and shrinks panelPopup[4] to 0.8; other values use
// txPopup[1] at full size.
void Genel::PopupGoster(const std::string& sBaslik, const std::string& sYazi, const std::string& sButon,
                        uint8_t bHangisi, bool kapatBtnMi) {
  MetinYaz(txPopup[0], sBaslik);
  MetinYaz(txPopup[2], sButon);
  bool odulMu = bHangisi == 1;
  MetinYaz(odulMu ? txPopup[3] : txPopup[1], sYazi);
  panelPopup[1]->SetActive(odulMu);
  float olcek = odulMu ? kOdulIcerikOlcek : 1.0f;
  panelPopup[4]->localScale = {olcek, olcek, 1};
  panelPopup[2]->SetActive(kapatBtnMi);
  panelPopup[0]->SetActive(true);
  popupVarMi = true;
}

// The popup keeps no record of its purpose: the update request is recognised by its button label,
// sYaz[5], while panelPopup[1] is hidden.
void Genel::PopupButon() {
  // The update request's button leads to the game's store page.
  if (!panelPopup[1]->ActiveSelf() && txPopup[2]->text && txPopup[2]->text->text == sYaz.at(5)) UrlAc(sYaz.at(6));
  PopupKapat(true);
}

// Hides the whole list at once, so a caller opening one of these calls this first, as MarketButon
// does.
void Genel::PopupKapat(bool sesliMi) {
  if (sesliMi) SesCal("Düğme");
  for (Node* n : {panelPopup[0], panelDilSec, panelAyarlar, panelDestekYorum, panelMarket, goJetonIkaz, goIkazBalon,
                  goReklamBalon})
    n->SetActive(false);
  popupVarMi = false;
}

void Genel::SesCal(const std::string& sesID) {
  Audio& ses = engine().GetAudio();
  // The looping music follows muzikAcikMi, not sesAcikMi; asking again while it plays does not
  // restart it.
  if (sesID == "Fon") {
    if (muzikAcikMi && !ses.IsPlaying(sesID)) ses.Play(sesID, true, 1.0f);
    if (!muzikAcikMi) ses.Stop(sesID);
    return;
  }
  if (sesAcikMi) ses.Play(sesID, false, 1.0f);
}

// An index outside 0 .. 2 flips nothing and only reloads the flags and icons from the preferences.
void Genel::ToggleButon(int iHangisi) {
  bool* bayraklar[3] = {&sesAcikMi, &muzikAcikMi, &bildirimAcikMi};
  if (iHangisi >= 0 && iHangisi < 3) {
    // Played before the flag changes, so switching sounds off still clicks and switching them on
    // is silent.
    SesCal("Düğme");
    bool yeni = !*bayraklar[iHangisi];
    svc_.prefs.SetInt(kTogglePrefs[iHangisi], yeni ? 1 : 0);
  }
  for (int i = 0; i < 3; ++i) {
    *bayraklar[i] = svc_.prefs.GetInt(kTogglePrefs[i], 1) == 1;
    if (imToggle[static_cast<size_t>(i)]->image)
      imToggle[static_cast<size_t>(i)]->image->picture = *bayraklar[i] ? "sprites/acik" : "sprites/kapali";
  }
  if (iHangisi == 1) SesCal("Fon");
}

void Genel::MenuKartlariGuncelle() {
  // The gallery carousel comes with the menu screen; start-up only records the card shown.
  svc_.log.Info("MenuKartlariGuncelle=" + std::to_string(iMenuGorunenKartNo));
}

Routine Genel::EfektBuyutKucult(Node* tfNesne, int iCesit) {
  if (!tfNesne) co_return;
  if (iCesit > 0) {
    // A second pulse on the same node would take the enlarged scale as its ilk; kind 0 bypasses
    // this flag.
    if (efektBKaktifMi) co_return;
    efektBKaktifMi = true;
  }
  Vec3 ilk = tfNesne->localScale;
  // Five steps of 0.07 and 0.04 bring kind 0 to 1.35 times its width and 1.2 times its height;
  // other kinds reach 1.15.
  float dx = (iCesit == 0 ? 0.07f : 0.03f) * ilk.x;
  float dy = (iCesit == 0 ? 0.04f : 0.03f) * ilk.y;
  int tekrar = iCesit == 2 ? 2 : 1;
  for (int t = 0; t < tekrar; ++t) {
    if (iCesit == 2) SesCal("Geçersiz");
    for (int i = 0; i < 5; ++i) {
      tfNesne->localScale = tfNesne->localScale + Vec3{dx, dy, 0};
      co_await Wait(0.005);
    }
    co_await Wait(0.1);
    for (int i = 0; i < 5; ++i) {
      tfNesne->localScale = tfNesne->localScale - Vec3{dx, dy, 0};
      co_await Wait(0.005);
    }
    // Writing the saved scale back removes rounding left by the steps.
    tfNesne->localScale = {ilk.x, ilk.y, ilk.z};
  }
  if (iCesit > 0) efektBKaktifMi = false;
}

}  // namespace zelvuna

namespace zelvuna {

void Genel::IkazBalonGoster(const std::string& sYazi) { (void)sYazi; }

}  // namespace zelvuna
