#include "services/BildirimKod.hpp"

#include "data/DilKod.hpp"
#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {
constexpr const char* kAcikAnahtari = "bildirim";
constexpr const char* kGunAnahtari = "bldrmtrh";
constexpr const char* kGunBicimi = "dd / MM / yyyy";

constexpr IkiDil kBaslik{"ZLV - İlginç Bilgiler", "Zelvuna (ZLV)"};
constexpr IkiDil kYazi{"Hadi biraz beyin çalıştıralım :-)", "Gear up for a brain workout!"};
// Shown in place of the switch's label where the device can never post reminders.
constexpr IkiDil kGonderemez{"Bu tarayıcı hatırlatma gönderemez", "This browser can't send reminders"};
constexpr const char* kEtiketYolu = "panelGenel/panelAyarlar/goKutu/txBildirim";
constexpr const char* kAnahtarYolu = "panelGenel/panelAyarlar/imToggle2";
// The label spans the switch's place too, in a size that fits the longer text on one line.
constexpr float kGonderemezGenislik = 820;
constexpr float kGonderemezYaziBoyu = 44;
}  // namespace

BildirimKod::BildirimKod(NotificationScheduler* zamanlayici) : zamanlayici_(zamanlayici) {}

void BildirimKod::Start() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  if (zamanlayici_ && !zamanlayici_->CanPost()) GonderemezGoster();
  if (genelKod && genelKod->panelDilSec && genelKod->panelDilSec->ActiveInHierarchy())
    StartRoutine(DilSecilinceYukle());
  else
    BildirimYukle();
}

// The language picker stands open at a first launch: reminders scheduled now would speak the
// device's language, not the one the player is about to choose.
Routine BildirimKod::DilSecilinceYukle() {
  while (genelKod->panelDilSec->ActiveInHierarchy()) co_await NextFrame();
  BildirimYukle();
}

// The switch goes, and its label says why, in both languages (the label's language part follows a
// language switch).
void BildirimKod::GonderemezGoster() {
  Scene& sahne = engine().GetScene();
  if (Node* anahtar = sahne.Find(kAnahtarYolu)) anahtar->SetActive(false);
  Node* etiket = sahne.Find(kEtiketYolu);
  if (!etiket) return;
  if (DilKod* dil = etiket->GetBehaviour<DilKod>()) dil->s = {kGonderemez.tr, kGonderemez.en};
  // Left-aligned: the left edge stays where it was.
  etiket->SetLocalX(etiket->LocalPosition().x + (kGonderemezGenislik - etiket->Size().x) / 2);
  etiket->SetSize({kGonderemezGenislik, etiket->Size().y});
  if (etiket->text) {
    etiket->text->fontSize = kGonderemezYaziBoyu;
    etiket->text->text = kGonderemez.Sec(genelKod ? genelKod->veri.dilNo : 0);
  }
}

std::string BildirimKod::BugununAnahtari() const {
  return FormatDateTime(genelKod->services().device.Now(), kGunBicimi);
}

Notification BildirimKod::Hatirlatma(int dilNo, const SeriGirdisi& girdi) {
  return {kBaslik.Sec(dilNo), kYazi.Sec(dilNo), girdi.saniye, girdi.tekrarSaniye, kOzelVeri};
}

void BildirimKod::BildirimYukle() {
  if (!genelKod) return;
  PreferenceStore& prefs = genelKod->services().prefs;
  const int dilNo = genelKod->veri.dilNo;
  genelKod->bildirimAcikMi = prefs.GetInt(kAcikAnahtari, 1) == 1;
  const std::string bugun = BugununAnahtari();
  if (prefs.GetString(kGunAnahtari, kBosGun) == bugun || !genelKod->bildirimAcikMi) return;
  if (!zamanlayici_ || !zamanlayici_->CanPost()) return;
  Log& log = genelKod->services().log;
  if (!zamanlayici_->Initialize()) {
    log.Error("reminders: the scheduler is not ready; the series is built at the next start");
    return;
  }
  zamanlayici_->CancelAll();
  for (const SeriGirdisi& girdi : kSeri) {
    if (!zamanlayici_->Schedule(Hatirlatma(dilNo, girdi))) {
      log.Error("reminders: the series could not be scheduled whole; it is built again at the next start");
      return;
    }
  }
  // Only a whole series counts for the day: a cut-short one is rebuilt at the next start.
  prefs.SetString(kGunAnahtari, bugun);
}

void BildirimKod::BildirimButon() {
  if (!genelKod) return;
  genelKod->services().log.Info("Bildirim Buton");
  genelKod->bildirimAcikMi = !genelKod->bildirimAcikMi;
  genelKod->ToggleSimgeleri();
  genelKod->SesCal("Düşme");
  PreferenceStore& prefs = genelKod->services().prefs;
  // Stored before BildirimYukle runs, because that reads the flag back from the preferences.
  prefs.SetInt(kAcikAnahtari, genelKod->bildirimAcikMi ? 1 : 0);
  // This text can never equal a formatted date, so the day check in BildirimYukle does not stop
  // the rebuild.
  prefs.SetString(kGunAnahtari, kBosGun);
  if (genelKod->bildirimAcikMi)
    BildirimYukle();
  else if (zamanlayici_)
    zamanlayici_->CancelAll();
}

}  // namespace zelvuna
