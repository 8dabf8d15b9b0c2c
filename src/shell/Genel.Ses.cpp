// Named sounds and the settings' three toggles (sound, music, reminders).

#include "data/Genel.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/Engine.hpp"
#include "shell/SesKaynaklari.hpp"

namespace zelvuna {

namespace {
constexpr int kMuzikKaynagi = 0;
constexpr float kSesDuzeyi = 1.0f;

// The source a name plays, or -1 for a name outside the table (compared exactly).
int SesKaynagi(std::string_view ad) {
  auto it = std::find(kSesKaynaklari.begin(), kSesKaynaklari.end(), ad);
  if (it != kSesKaynaklari.end()) return static_cast<int>(it - kSesKaynaklari.begin());
  for (const SesTakmaAdi& o : kSesTakmaAdlari)
    if (o.ad == ad) return o.kaynak;
  return -1;
}

// The settings' rows beside the three toggles, and the two language buttons with their colours.
constexpr const char* kAyarIkonlari[3] = {"panelGenel/panelAyarlar/goKutu/imSesIkon",
                                         "panelGenel/panelAyarlar/goKutu/imMuzikIkon",
                                         "panelGenel/panelAyarlar/goKutu/imBildirimIkon"};
constexpr Color kKapaliIkonRengi{0.55f, 0.58f, 0.62f, 1};
struct DilDugmesi {
  const char* yol;
  int dilNo;
  Color renk;
};
constexpr DilDugmesi kDilDugmeleri[] = {
    {"panelGenel/panelAyarlar/goKutu/btnTurkce", 0, {0xc0 / 255.0f, 0x39 / 255.0f, 0x2b / 255.0f, 1}},
    {"panelGenel/panelAyarlar/goKutu/btnEnglish", 1, {0x2a / 255.0f, 0x5d / 255.0f, 0xb0 / 255.0f, 1}},
};
// Dark enough for the white label on it to stay readable.
constexpr Color kSecilmeyenDilRengi{0x66 / 255.0f, 0x70 / 255.0f, 0x7b / 255.0f, 1};

constexpr int kToggleSes = 0;
constexpr int kToggleMuzik = 1;
constexpr int kToggleBildirim = 2;
constexpr int kToggleYukle = 99;
constexpr const char* kTogglePrefs[3] = {"ses", "muzik", "bildirim"};
constexpr const char* kSimgeKapali = "sprites/anahtar_kapali";
constexpr const char* kSimgeAcik = "sprites/anahtar_acik";
}  // namespace

void Genel::SesCal(const std::string& sesID) {
  Audio& ses = engine().GetAudio();
  const std::string muzik(kSesKaynaklari[kMuzikKaynagi]);
  if (sesID == muzik) {
    // Follows the music setting alone; music already playing is left to play on.
    if (!muzikAcikMi)
      ses.Stop(muzik);
    else if (!ses.IsPlaying(muzik))
      ses.Play(muzik, true, kSesDuzeyi);
    return;
  }
  if (!sesAcikMi) return;
  int kaynak = SesKaynagi(sesID);
  if (kaynak <= kMuzikKaynagi) return;
  ses.Play(std::string(kSesKaynaklari[static_cast<size_t>(kaynak)]), false, kSesDuzeyi);
}

void Genel::ToggleButon(int iHangisi) {
  // The click comes before the change, so switching the sound off is still heard.
  if (iHangisi <= kToggleBildirim) SesCal("Düğme");
  switch (iHangisi) {
    case kToggleYukle:
      bildirimAcikMi = svc_.prefs.GetInt(kTogglePrefs[kToggleBildirim], 1) == 1;
      sesAcikMi = svc_.prefs.GetInt(kTogglePrefs[kToggleSes], 1) == 1;
      muzikAcikMi = svc_.prefs.GetInt(kTogglePrefs[kToggleMuzik], 1) == 1;
      break;
    case kToggleMuzik:
      muzikAcikMi = !muzikAcikMi;
      svc_.prefs.SetInt(kTogglePrefs[kToggleMuzik], muzikAcikMi ? 1 : 0);
      SesCal("Fon");
      break;
    case kToggleSes:
      sesAcikMi = !sesAcikMi;
      svc_.prefs.SetInt(kTogglePrefs[kToggleSes], sesAcikMi ? 1 : 0);
      SesCal("Düğme");  // heard only when the sound is now on
      break;
    default:
      // The reminders switch themselves (their own component); the icons follow below.
      break;
  }
  ToggleSimgeleri();
}

void Genel::ToggleSimgeleri() {
  const bool acik[3] = {sesAcikMi, muzikAcikMi, bildirimAcikMi};
  for (size_t i = 0; i < imToggle.size(); ++i) {
    if (!imToggle[i]->image) imToggle[i]->image.emplace();
    imToggle[i]->image->picture = acik[i] ? kSimgeAcik : kSimgeKapali;
    AyarIkonunuBoya(kAyarIkonlari[i], acik[i]);
  }
  DilDugmeleriniBoya();
  ErisimSimgeleri();
}

// A setting's row icon: greyed and struck through while it is off.
void Genel::AyarIkonunuBoya(std::string_view yol, bool acikMi) {
  Node* ikon = engine().GetScene().Find(yol);
  if (!ikon || !ikon->image) return;
  ikon->image->color = acikMi ? Color{1, 1, 1, 1} : kKapaliIkonRengi;
  if (Node* cizgi = ikon->Find("imKapali")) cizgi->SetActive(!acikMi);
}

// The language in use carries its colour and a tick; the other one is grey.
void Genel::DilDugmeleriniBoya() {
  for (const DilDugmesi& d : kDilDugmeleri) {
    Node* dugme = engine().GetScene().Find(d.yol);
    if (!dugme || !dugme->image) continue;
    bool seciliMi = veri.dilNo == d.dilNo;
    dugme->image->color = seciliMi ? d.renk : kSecilmeyenDilRengi;
    if (Node* isaret = dugme->Find("imSecili")) isaret->SetActive(seciliMi);
  }
}

}  // namespace zelvuna
