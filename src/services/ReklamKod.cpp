/*
 * Links the game to the advert service through events. Start launches a delayed initialisation
 * when the device is online; the service's answer then prepares the banner, the interstitial and
 * the rewarded advert, each subscribing to its events once. Showing a full-screen advert stores
 * the id the service returns, and later events are matched against that id before coins are
 * offered. The time of the last interstitial is shared: showing one sets it, and a paid reward can
 * move it forward. When an advert ends or can't be displayed, the next one is requested.
 */
#include "services/ReklamKod.hpp"

#include <algorithm>
#include <exception>
#include <sstream>
#include <utility>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {

constexpr const char* kBannerZemin = "panelGenel/rtBannerZemin";
constexpr const char* kYukleniyor = "panelGenel/goReklam/panelReklamYukleniyor";
constexpr uint8_t kOdulPopup = 1;
constexpr int kYazTesekkur = 20;
constexpr int kYazOdulAl = 2;
constexpr int kYazJetonOdulu = 7;
constexpr int kYazBaglantiYok = 16;
constexpr int kYazVideoYok = 17;
constexpr int kYorumSoruSiniri = 55;
constexpr double kYorumSaatSiniri = 120;
constexpr double kHazirlamaBekleme = 5;
// These values are the argument of OdulluReklamGoster and also the index into odulIstekleri, so
// the numbering has to match in both places.
constexpr int kOdulJeton = 0;
constexpr int kOdulSandik = 1;
constexpr int kOdulKart = 2;

// The banner's strip by the game area's shape: backdrop size, bottom offset of the interface, and
// whether the banner is stretched to the area's width.
struct BannerSatiri {
  float oranAlt;
  Vec2 zemin;
  float altKayma;
  bool tamGenislik;
};
constexpr BannerSatiri kBannerSatirlari[] = {
    {2.1f, {2600, 345}, 110, true},
    {1.99f, {2600, 315}, 75, true},
    {0.0f, {2600, 230}, 0, false},
};

const BannerSatiri& BannerSatiriBul(float oran) {
  for (const BannerSatiri& s : kBannerSatirlari)
    if (oran >= s.oranAlt) return s;
  // Reached when no comparison holds, as with a negative ratio or NaN.
  return kBannerSatirlari[std::size(kBannerSatirlari) - 1];
}

}  // namespace

ReklamKod::ReklamKod(AdService* servis, ReklamBirimleri birimler) : servis_(servis), birimler_(std::move(birimler)) {}

void ReklamKod::Start() {
  Scene& sahne = engine().GetScene();
  oyunKod = sahne.FindFirst<Oyun>();
  genelKod = sahne.FindFirst<Genel>();
  // A node assigned beforehand is kept; the scene is searched only for a missing one.
  if (!goBannerZemin) goBannerZemin = sahne.Find(kBannerZemin);
  if (!panelReklamYukleniyor) panelReklamYukleniyor = sahne.Find(kYukleniyor);
  bannerID = birimler_.banner;
  gecisID = birimler_.gecis;
  odulluID = birimler_.odullu;
  // Being online implies that genelKod was found, which the routine relies on when it logs.
  if (Cevrimici())
    StartRoutine(ReklamHazirlamaIslemi());
  else
    internetYoktuMu = true;
  if (!genelKod) return;
  if (genelKod->goFreeAdsButon) genelKod->goFreeAdsButon->SetActive(!ReklamsizMi());
  if (genelKod->goFreeAdsAlindi) genelKod->goFreeAdsAlindi->SetActive(ReklamsizMi());
}

// Without genelKod the device counts as offline, so callers that pass this test can use the
// pointer.
bool ReklamKod::Cevrimici() const { return genelKod && genelKod->services().device.InternetReachable(); }
bool ReklamKod::ReklamsizMi() const { return genelKod && genelKod->reklamsizMi; }
float ReklamKod::Saat() const { return static_cast<float>(engine().Time()); }

Routine ReklamKod::ReklamHazirlamaIslemi() {
  genelKod->services().log.Info("ReklamHazirlamaYuklemeIslemi()");
  // The wait alone is not enough: the loop after it also holds the start back until the game clock
  // itself has reached 5 seconds.
  co_await Wait(kHazirlamaBekleme);
  while (engine().Time() < kHazirlamaBekleme) co_await Wait(1);
  ReklamSdkHazirla();
}

// Wraps a member function as a listener that holds this component's address. The service must not
// be null here.
void ReklamKod::Abone(AdEvent olay, void (ReklamKod::*islem)(AdShowId)) {
  servis_->Subscribe(olay, [this, islem](AdShowId reklam) { (this->*islem)(reklam); });
}

void ReklamKod::ReklamSdkHazirla() {
  if (!servis_) {
    internetYoktuMu = true;
    return;
  }
  try {
    // Listening comes before Initialise, so an answer given during that call is not missed. The
    // flag lets this method run again after an offline spell without doubling the handlers.
    if (!baslatmaAbone_) {
      Abone(AdEvent::Initialised, &ReklamKod::Baslatildi);
      Abone(AdEvent::InitialiseFailed, &ReklamKod::Baslatilamadi);
      baslatmaAbone_ = true;
    }
    servis_->Initialise();
  } catch (const std::exception& e) {
    internetYoktuMu = true;
    if (genelKod) genelKod->services().log.Error(std::string("ReklamSdkHazirla: ") + e.what());
  }
}

void ReklamKod::Baslatildi(AdShowId) {
  // Removing the adverts drops the banner and the interstitials; rewarded adverts, which the
  // player asks for, are still prepared.
  if (!ReklamsizMi()) {
    BannerReklamHazirla();
    GecisReklamHazirla();
  }
  OdulluReklamHazirla();
}

void ReklamKod::Baslatilamadi(AdShowId) {
  internetYoktuMu = true;
  genelKod->services().log.Info("Reklam servisi başlatılamadı");
}

// ---- Banner ----

void ReklamKod::BannerReklamHazirla() {
  Log& log = genelKod->services().log;
  log.Info("BannerReklamHazirla()");
  std::ostringstream satir;
  satir << "fEkranOran = " << engine().GetInput().AreaRatio();
  log.Info(satir.str());
  // The service can report its initialisation more than once, and a second banner must not be
  // created under the same id.
  if (bannerVar_) return;  // the banner, once created, stays
  servis_->CreateBanner(bannerID);
  // Has to be set before the placement, which returns at once while no banner exists.
  bannerVar_ = true;
  BannerYerlestir();
  if (!bannerAbone_) {
    Abone(AdEvent::BannerLoaded, &ReklamKod::BannerYuklendi);
    Abone(AdEvent::BannerLoadFailed, &ReklamKod::BannerYuklenemedi);
    bannerAbone_ = true;
  }
}

void ReklamKod::BannerYerlestir() {
  if (!bannerVar_) return;
  const Input& ekran = engine().GetInput();
  const BannerSatiri& yer = BannerSatiriBul(ekran.AreaRatio());
  if (goBannerZemin) goBannerZemin->SetSize(yer.zemin);
  if (genelKod->panelGenel) {
    // Only the lower offset is replaced, so the other edges of the interface keep their values.
    // The last row's offset of 0 gives back the room that a taller shape had reserved.
    Stretch s = genelKod->panelGenel->GetStretch().value_or(Stretch{});
    s.offsetMin = {0, yer.altKayma};
    genelKod->panelGenel->SetStretch(s);
  }
  if (yer.tamGenislik) servis_->SetBannerWidth(bannerID, ekran.AreaSize().x);
}

void ReklamKod::BannerYuklendi(AdShowId) {
  // Loading takes time: the adverts may have been removed or the banner hidden meanwhile, and then
  // it must not appear.
  if (ReklamsizMi() || bannerGizliMi) return;
  genelKod->services().log.Info("Banner Reklam Yüklendi");
  servis_->ShowBanner(bannerID);
}

void ReklamKod::BannerYuklenemedi(AdShowId) { genelKod->services().log.Info("Banner Reklam Yüklenemedi"); }

void ReklamKod::BannerGizle() {
  // Remembered even when no banner exists yet, so one that loads later stays hidden too.
  bannerGizliMi = true;
  if (servis_ && bannerVar_) servis_->HideBanner(bannerID);
}

// ---- Interstitial ----

void ReklamKod::GecisReklamHazirla() {
  if (!gecisAbone_) {
    Abone(AdEvent::InterstitialHidden, &ReklamKod::GecisKapandi);
    Abone(AdEvent::InterstitialDisplayFailed, &ReklamKod::GecisGosterilemedi);
    gecisAbone_ = true;
  }
  GecisReklamYukle();
}

void ReklamKod::GecisReklamYukle() {
  if (!ReklamsizMi() && servis_) servis_->LoadInterstitial(gecisID);
}

void ReklamKod::GecisReklamGoster() {
  if (!genelKod) return;
  // The last time starts at -150, so the first interstitial becomes possible once the game clock
  // passes 30 seconds: 31 + 150 = 181, which is more than 180.
  float gecen = Saat() - fSonRekTime;
  std::ostringstream satir;
  satir << "GecisReklamGoster( 180 >> " << gecen << ")";
  genelKod->services().log.Info(satir.str());
  if (!Cevrimici()) {
    internetYoktuMu = true;
    return;
  }
  // Counted before the ad removal is tested, so requests of players without adverts are included.
  ++gecisIstekleri;
  if (ReklamsizMi()) return;
  // After an offline spell this request is spent on starting the service again and shows nothing;
  // a later one can bring an advert.
  if (internetYoktuMu) {
    ReklamSdkHazirla();
    internetYoktuMu = false;
    return;
  }
  if (gecen > kGecisAraligi) {
    if (servis_ && servis_->InterstitialReady(gecisID)) {
      fSonRekTime = Saat();
      gosterilenGecis_ = servis_->ShowInterstitial(gecisID);
    } else {
      // The time of the last interstitial is left alone, so the next request can show the advert
      // as soon as it has loaded, without another 180 seconds of waiting.
      GecisReklamYukle();
    }
    return;
  }
  // Reached only while the pacing holds an interstitial back, so the support panel doesn't compete
  // with an advert. With the last one at 100 seconds, a request at 200 finds 100 elapsed and may
  // open the panel, provided the "soru" value is at least 56.
  if (genelKod->VeriGet("soru") > kYorumSoruSiniri && genelKod->iDestekiste <= 0 &&
      engine().Time() > kYorumSaatSiniri && genelKod->panelDestekYorum) {
    genelKod->panelDestekYorum->SetActive(true);
    genelKod->popupVarMi = true;
  }
}

// The thanks are for an interstitial that was seen: offered when it closes, never when it failed.
void ReklamKod::GecisKapandi(AdShowId reklam) {
  // An id of 0 means that nothing is on screen; testing for it keeps an event carrying 0 from
  // counting as a seen advert.
  bool gosterildiMi = gosterilenGecis_ != 0 && reklam == gosterilenGecis_;
  gosterilenGecis_ = 0;
  if (gosterildiMi)
    genelKod->PopupGoster(genelKod->Yaz(kYazTesekkur), "+10", genelKod->Yaz(kYazOdulAl), kOdulPopup, false);
  GecisReklamYukle();
}

void ReklamKod::GecisGosterilemedi(AdShowId reklam) {
  // A failure reported for another showing leaves the current id in place, so its thanks can still
  // be offered.
  if (reklam == gosterilenGecis_) gosterilenGecis_ = 0;
  GecisReklamYukle();
}

// ---- Rewarded ----

void ReklamKod::OdulluReklamHazirla() {
  if (!odulluAbone_) {
    Abone(AdEvent::RewardedLoaded, &ReklamKod::OdulluYuklendi);
    Abone(AdEvent::RewardedLoadFailed, &ReklamKod::OdulluYuklenemedi);
    Abone(AdEvent::RewardedHidden, &ReklamKod::OdulluBitti);
    Abone(AdEvent::RewardedDisplayFailed, &ReklamKod::OdulluBitti);
    Abone(AdEvent::RewardReceived, &ReklamKod::OdulAlindi);
    odulluAbone_ = true;
  }
  OdulluReklamYukle();
}

void ReklamKod::OdulluYuklendi(AdShowId) { genelKod->services().log.Info("Ödüllü reklam gösterilmeye hazır"); }
void ReklamKod::OdulluYuklenemedi(AdShowId) { genelKod->services().log.Info("Ödüllü reklam yüklenemedi"); }

void ReklamKod::OdulluReklamYukle() {
  genelKod->services().log.Info("OdulluReklamYukle()");
  if (servis_) servis_->LoadRewarded(odulluID);
}

void ReklamKod::OdulluReklamGoster(int hangiOdul) {
  if (!genelKod) return;
  // Kept in a member because the reward arrives in a later event, where OdulVer reads it to choose
  // what to pay.
  odulNo = hangiOdul;
  genelKod->services().log.Info("OdulluReklamGoster(" + std::to_string(odulNo) + ")");
  if (!Cevrimici()) {
    internetYoktuMu = true;
    genelKod->IkazBalonGoster(genelKod->Yaz(kYazBaglantiYok));
    return;
  }
  // The range test guards the array of three. The request counts even when no advert turns out to
  // be ready.
  if (hangiOdul >= 0 && hangiOdul < 3) ++odulIstekleri[hangiOdul];
  if (internetYoktuMu) {
    ReklamSdkHazirla();
    internetYoktuMu = false;
  } else if (servis_ && servis_->RewardedReady(odulluID)) {
    // Stays up until the reward is received, the advert closes or its display fails; each of those
    // paths hides it.
    if (panelReklamYukleniyor) panelReklamYukleniyor->SetActive(true);
    gosterilenOdullu_ = servis_->ShowRewarded(odulluID);
    odulOdendi_ = false;
    return;
  }
  genelKod->IkazBalonGoster(genelKod->Yaz(kYazVideoYok));
  YukleniyorGizle();
}

// Each rewarded advert on screen pays once; a reward for any other showing pays nothing.
void ReklamKod::OdulAlindi(AdShowId reklam) {
  if (gosterilenOdullu_ == 0 || reklam != gosterilenOdullu_ || odulOdendi_) return;
  // Marked before paying and kept even if OdulVer returns false, so a repeated event can't pay for
  // the same showing.
  odulOdendi_ = true;
  // A paid reward never brings the next interstitial sooner than its own pacing would.
  if (OdulVer()) fSonRekTime = std::max(fSonRekTime, Saat() - kOdulGeriSayim);
  YukleniyorGizle();
}

// Returning false pays nothing and leaves the interstitial pacing as it was. The chest and the
// card are asked at this moment, because the player may have left their panels since requesting
// the advert.
bool ReklamKod::OdulVer() {
  switch (odulNo) {
    case kOdulJeton:
      genelKod->PopupGoster(genelKod->Yaz(kYazJetonOdulu), "+50", genelKod->Yaz(kYazOdulAl), kOdulPopup, false);
      if (oyunKod) oyunKod->ReklamButonGosterBaslat(true);
      return true;
    case kOdulSandik:
      // The chest pays only while its panel is still open.
      if (!oyunKod || !oyunKod->SandikReklamOdulu()) return false;
      genelKod->PopupGoster(genelKod->Yaz(kYazJetonOdulu), "+200", genelKod->Yaz(kYazOdulAl), kOdulPopup,
                            false);
      return true;
    case kOdulKart:
      if (!oyunKod || !oyunKod->KartPaneliAcikMi()) return false;
      oyunKod->KartOdulToplaButon(true);
      return true;
    default:
      return false;
  }
}

// However a rewarded advert ends, its loading panel goes and the next one is requested.
void ReklamKod::OdulluBitti(AdShowId reklam) {
  // Only the matching id is cleared, but the loading panel and the next request don't depend on
  // it.
  if (reklam == gosterilenOdullu_) gosterilenOdullu_ = 0;
  YukleniyorGizle();
  OdulluReklamYukle();
}

void ReklamKod::YukleniyorGizle() {
  if (panelReklamYukleniyor) panelReklamYukleniyor->SetActive(false);
}

}  // namespace zelvuna
