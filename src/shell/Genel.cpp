/*
 * Brings the game's controller to life, carries older saves forward and keeps the play-time clock
 * running. Awake binds the scene nodes, resets the data objects, reads the save and settles the
 * language. Start then finds the service components, loads the settings and question data,
 * migrates and settles old progress, and only with a connection goes on to the account and the
 * message board. The order matters throughout, because later steps read pointers, counts and flags
 * that earlier ones set. After that FixedUpdate counts minutes and moves the menu decorations, and
 * a change of screen shape lays the panels out again.
 */
#include "data/Genel.hpp"

#include <cmath>
#include <sstream>

#include "data/Diller.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"
#include "services/BulutKod.hpp"
#include "services/ParaIAP.hpp"
#include "services/Paylas.hpp"
#include "services/ReklamKod.hpp"
#include "services/RekorServis.hpp"

namespace zelvuna {

namespace {

constexpr int kKareHedefFps = 40;
constexpr float kUzunEkranOrani = 2.1f;
constexpr float kUzunEkranUstKayma = -70;
constexpr float kIosAltKayma = 90;
constexpr float kIosBannerEk = 100;
// Counting ends when the minutes reach 2,000,000,000, still below the 32-bit signed limit.
constexpr int kDakikaSiniri = 1999999999;
constexpr int kKayitIstemiKartSiniri = 30;
constexpr int kKayitIstemiSatisSiniri = 500;
// Used as a bound to be exceeded: e-mail and password each need at least 6 characters to count as
// an account.
constexpr size_t kHesapBilgisiAzami = 5;

constexpr std::string_view kKimlikAlfabesi = "QWERTYUPASDFGHJKLZCVBNM0123456789";
// Three letters or digits, a dash, three digits, a dash and three digits: 3 + 1 + 3 + 1 + 3.
constexpr size_t kKimlikUzunlugu = 11;

// Scene paths of the controller's references, in one place.
struct SahneYolu {
  Node* Genel::*alan;
  const char* yol;
};
// Pointers to members let one loop in SahneBagla fill the fields; a new node reference needs only
// a row here.
constexpr SahneYolu kSahneYollari[] = {
    {&Genel::panelGenel, "panelGenel"},
    {&Genel::panelOyun, "panelGenel/panelOyun"},
    {&Genel::panelMenu, "panelGenel/panelMenu"},
    {&Genel::panelMarket, "panelGenel/panelMarket"},
    {&Genel::panelKartPopup, "panelGenel/panelKartPopup"},
    {&Genel::panelDestekYorum, "panelGenel/panelDestekYorum"},
    {&Genel::panelDilSec, "panelGenel/panelDilSec"},
    {&Genel::panelAyarlar, "panelGenel/panelAyarlar"},
    {&Genel::goJetonIkaz, "panelGenel/panelMarket/goJetonIkaz"},
    {&Genel::goReklamBalon, "panelGenel/goOrtakButonlar/goReklamBalon"},
    {&Genel::goIkazBalon, "panelGenel/goIkazBalon"},
    {&Genel::goWPBtnKart, "panelGenel/panelMenu/goWPBtnKart"},
    {&Genel::goHileBtn, "panelGenel/panelMenu/goHileBtn"},
    {&Genel::inHile, "panelGenel/panelMenu/inHile"},
    {&Genel::rtBannerZemin, "panelGenel/rtBannerZemin"},
    {&Genel::txVersion, "panelGenel/panelMenu/txVersion"},
    {&Genel::btnMarket, "panelGenel/goOrtakButonlar/btnMarket"},
    {&Genel::psHavaiFisek, "panelGenel/goOrtakButonlar/psHavaiFisek"},
    {&Genel::goMarketReklamBtn, "panelGenel/panelMarket/goMarketReklamBtn"},
    {&Genel::rtMarketPopup, "panelGenel/panelMarket/rtMarketPopup"},
    {&Genel::panelEMailKayit, "panelGenel/panelEMailKayit"},
    {&Genel::panelRekor, "panelGenel/panelRekor"},
};

size_t UzunlukKarakter(const std::string& s) { return HarfSayisi(s); }

}  // namespace

// iToplamKartSay reads the member sahne, not the parameter already moved from, so sahne has to be
// declared before it in the class.
Genel::Genel(Services& services, GenelSahneDegerleri sahneDegerleri)
    : sahne(std::move(sahneDegerleri)), iToplamKartSay(sahne.iToplamKartSay), svc_(services) {}

Genel::~Genel() = default;

Node* Genel::Bul(std::string_view yol) {
  if (Node* n = engine().GetScene().Find(yol)) return n;
  // A missing node is a layout mistake; keep going with a detached stand-in so nothing crashes.
  svc_.log.Error("scene: missing " + std::string(yol));
  yedekDugumler_.push_back(std::make_unique<Node>(&engine().GetScene(), std::string(yol)));
  return yedekDugumler_.back().get();
}

// The rest of the class uses these pointers mostly without null checks, which works because Bul
// returns a node even for a missing path.
void Genel::SahneBagla() {
  for (const SahneYolu& s : kSahneYollari) this->*(s.alan) = Bul(s.yol);
  goHareketli = {Bul("panelGenel/panelMenu/goHareketli0"), Bul("panelGenel/panelMenu/goHareketliKutu1/goHareketli1"),
                 Bul("panelGenel/panelMenu/goHareketliKutu2/goHareketli2")};
  txPopup = {Bul("panelGenel/panelPopup/goIcerik/txPopup0"), Bul("panelGenel/panelPopup/goIcerik/txPopup1"),
             Bul("panelGenel/panelPopup/goIcerik/btnPopup/txPopup2"), Bul("panelGenel/panelPopup/goIcerik/txPopup3")};
  // The popup code relies on these indices: 0 is the whole popup, 1 the reward part whose active
  // state decides how a tap is handled, 2 the close button, 3 the main button and 4 the content
  // that is scaled.
  panelPopup[0] = Bul("panelGenel/panelPopup");
  panelPopup[1] = Bul("panelGenel/panelPopup/goIcerik/goOdul");
  panelPopup[2] = Bul("panelGenel/panelPopup/goIcerik/btnKapat");
  panelPopup[3] = Bul("panelGenel/panelPopup/goIcerik/btnPopup");
  panelPopup[4] = Bul("panelGenel/panelPopup/goIcerik");
  // The index is the toggle's number: 0 sound, 1 music, 2 reminders, the order in which
  // ToggleSimgeleri paints them.
  for (size_t i = 0; i < imToggle.size(); ++i)
    imToggle[i] = Bul("panelGenel/panelAyarlar/imToggle" + std::to_string(i));
  JetonHavuzuKur();
  MesajPaneliBagla();
  GaleriBagla();
}

// ---- Creation sequence ----

void Genel::Awake() {
  SahneBagla();
  engine().SetTargetFrameRate(kKareHedefFps);
  // Reset before VeriOku runs; assigned after it, these would discard anything it had stored in
  // them.
  sozluk = Sozluk();
  veri = Veri();
  soru = Soru();
  kart = Kart();
  panelOyun->SetActive(false);
  panelMenu->SetActive(true);
  panelKartPopup->SetActive(false);
  VeriOku();
  IlkDilSecimi();
}

// Needs veri.dilNo, so it follows VeriOku. The first start applies a language at once, Turkish for
// a device set to "tr" and English for any other, and the picker then lets the player change it.
void Genel::IlkDilSecimi() {
  if (svc_.prefs.GetInt("ilkDilSec") == 1) {
    DilSecButon(veri.dilNo);
    return;
  }
  DilSecButon(svc_.device.SystemLanguage() == "tr" ? kDilTurkce : kDilIngilizce);
  panelDilSec->SetActive(true);
  // Set when the picker is shown, not when a choice is made, so quitting without choosing does not
  // bring it back.
  svc_.prefs.SetInt("ilkDilSec", 1);
}

// ---- Start sequence ----

void Genel::Start() {
  // Comes first because later steps test these pointers and would silently skip their work while
  // they are null.
  BilesenleriBul();
  androidMi = true;
  if (txVersion->text) txVersion->text->text = kVersiyonYazi;
  iVersiyonNo = kVersiyonNo;
  goWPBtnKart->SetActive(true);
  sMesajYolu = svc_.settings.messageBoardPrefix + std::to_string(veri.dilNo);
  svc_.device.SetKeepScreenOn(true);
  engine().SetKeepScreenOn(true);
  OyuncuKimligi();
  // Read ahead of the other settings because the music call below starts or stops by this flag.
  muzikAcikMi = svc_.prefs.GetInt("muzik", 1) == 1;
  SesCal("Fon");
  // 99 is no toggle: it loads the three flags, each on by default, and repaints the icons without
  // a click sound.
  ToggleButon(99);
  ErisimAyarlariniYukle();
  SozlukDosyaOku();
  SoruDosyaOku();
  engine().SetTimeScale(1);
  EkranSekli();
  iDestekiste = svc_.prefs.GetInt("destekiste", 0);
  // Needs iVersiyonNo and the question count, so it stays below both the version assignment and
  // the reading of the question file.
  EskiIlerlemeyiTasi();
  // What a quit or a kill left owed (an uncollected card, coins and chest points in flight).
  AlacaklariOde();
  // Stores the present counts for a later update to compare with. Done before the migration, this
  // would make the old and new question counts equal, and YeniSorularVarMiKontrol would find
  // nothing new.
  if (svc_.prefs.HasKey("zlvjtn")) {
    svc_.prefs.SetInt("eskikartcount", iToplamKartSay);
    svc_.prefs.SetInt("eskisorucount" + std::to_string(veri.dilNo), soru.Sayi());
  }
  iMenuGorunenKartNo = VeriGet("kart");
  MenuKartlariGuncelle();
  // A password an older version kept among the preferences goes to the secure store first.
  if (bulutKod) bulutKod->SifreyiGuvenliDepoyaTasi();
  // An offline start ends here, without account connection, save prompt or message board.
  if (!svc_.device.InternetReachable()) return;
  BulutVeKayitIstemi();
  StartRoutine(MesajAl());
}

void Genel::BilesenleriBul() {
  Scene& sahneAgaci = engine().GetScene();
  reklamKod = sahneAgaci.FindFirst<ReklamKod>();
  oyunKod = sahneAgaci.FindFirst<Oyun>();
  paraIAP = sahneAgaci.FindFirst<ParaIAP>();
  bulutKod = sahneAgaci.FindFirst<BulutKod>();
  paylasKod = sahneAgaci.FindFirst<Paylas>();
  rekorKod = sahneAgaci.FindFirst<RekorServis>();
}

// An identity of more than 10 characters is kept. Otherwise the one in the preferences is taken if
// it has exactly 11, and failing that a new one is made and stored.
void Genel::OyuncuKimligi() {
  if (UzunlukKarakter(veri.oyuncuID) > 10) return;
  std::string kayitli = svc_.prefs.GetString("zlvoynn", "-");
  if (UzunlukKarakter(kayitli) == kKimlikUzunlugu) {
    veri.oyuncuID = kayitli;
    return;
  }
  std::string kimlik;
  for (int i = 0; i < 3; ++i)
    kimlik += kKimlikAlfabesi[static_cast<size_t>(svc_.random.Range(0, static_cast<int>(kKimlikAlfabesi.size())))];
  kimlik += "-";
  // On the 15th at second 23 the text is "1523" and "523" is kept: the day's last digit and the
  // seconds.
  kimlik += FormatDateTime(svc_.device.Now(), "ddss").substr(1, 3);
  kimlik += "-";
  kimlik += std::to_string(svc_.random.Range(100, 999));
  veri.oyuncuID = kimlik;
  svc_.prefs.SetString("zlvoynn", kimlik);
}

void Genel::EkranSekli() {
  float oran = engine().GetInput().AreaRatio();
  std::ostringstream satir;
  satir << "fEkranOran = " << oran;
  svc_.log.Info(satir.str());
  // The untouched layout is stored once and put back before each adjustment. Without that the
  // banner's extra height would add up with every change of shape, 100 and then 200.
  if (!ekranIlk_) ekranIlk_ = EkranYerlesimi{panelGenel->GetStretch(), rtBannerZemin->Size()};
  panelGenel->SetStretch(ekranIlk_->panelGenel);
  rtBannerZemin->SetSize(ekranIlk_->bannerZemin);
  // A ratio of 2.2 gets the insets, while exactly 2.1 keeps the stored layout.
  if (oran > kUzunEkranOrani) {
    Stretch s = panelGenel->GetStretch().value_or(Stretch{});
    s.offsetMax = {0, kUzunEkranUstKayma};
    s.offsetMin = {0, androidMi ? 0.0f : kIosAltKayma};
    panelGenel->SetStretch(s);
    rtBannerZemin->SetSize({rtBannerZemin->Size().x, rtBannerZemin->Size().y + (androidMi ? 0.0f : kIosBannerEk)});
  }
  // A banner already placed takes the row of the new shape.
  if (reklamKod) reklamKod->BannerYerlestir();
}

void Genel::OnScreenShape() { EkranSekli(); }

void Genel::BulutVeKayitIstemi() {
  std::string eposta = svc_.prefs.GetString("kaEMail", "");
  std::string sifre = svc_.credentials.Get("kaPass").value_or("");
  if (UzunlukKarakter(eposta) > kHesapBilgisiAzami && UzunlukKarakter(sifre) > kHesapBilgisiAzami) {
    if (bulutKod) bulutKod->BaglantiYap();
    return;
  }
  // More than 30 cards, sales above 500 or removed adverts are each enough; 30 cards alone are
  // not.
  bool degerliOyuncu = VeriGet("kart") > kKayitIstemiKartSiniri || veri.satis > kKayitIstemiSatisSiniri || reklamsizMi;
  if (svc_.prefs.GetInt("kaydetSor", 0) <= 0 && degerliOyuncu) {
    // DuzPopupButon recognises the save action by text 29 on the button, so the two must stay the
    // same. The flag below makes this a one-time question.
    PopupGoster(sYaz.at(30), "\n" + sYaz.at(31) + "\n", sYaz.at(29), 0, true);
    svc_.prefs.SetInt("kaydetSor", 1);
  }
}

// ---- Migration of older progress ----

void Genel::EskiIlerlemeyiTasi() {
  // A missing version counts as 0. Versions below 5 have their progress capped by fixed
  // thresholds, later ones compare question counts, and a player without saved progress is left
  // alone.
  int v = svc_.prefs.GetInt("zlvversion", 0);
  bool kayitVar = svc_.prefs.HasKey("zlvjtn") || svc_.prefs.HasKey("zlvkrt");
  if (!kayitVar || v >= iVersiyonNo) return;
  if (v < 5)
    EskiSurumTasi(v);
  else
    YeniSorularVarMiKontrol();
  // Written last, so a migration cut short runs again at the next start.
  svc_.prefs.SetInt("zlvversion", kVersiyonNo);
}

// Caps both languages' questions and the card number. From version 3, card 200 becomes 191 and its
// fotoPerde goes back to 0, while card 190 stays as it is.
void Genel::EskiSurumTasi(int v) {
  struct Esik {
    int soru;
    int kart;
  };
  // Question threshold and card cap of the Turkish content by the version that last ran.
  Esik esik = v <= 0 ? Esik{2700, 101} : v <= 2 ? Esik{3050, 151} : v == 3 ? Esik{4050, 191} : Esik{4050, 211};
  SoruyuSinirla(kDilIngilizce, 2500);
  SoruyuSinirla(kDilTurkce, esik.soru);
  if (VeriGet("kart") >= esik.kart) {
    VeriSet("kart", esik.kart, false);
    veri.fotoPerde = 0;
  }
}

// Clamps the question number of language `dil` at `esik` and forgets that question's progress.
void Genel::SoruyuSinirla(int dil, int esik) {
  std::string ad = "soru" + std::to_string(dil);
  // With a threshold of 2500, question 2499 is untouched, while 2500 and 2600 both end at 2500
  // with their progress cleared.
  if (VeriGet(ad) < esik) return;
  VeriSet(ad, esik, false);
  veri.acikHarfSay = 0;
  veri.ekHarfler[static_cast<size_t>(dil)] = "";
  veri.extKelime[static_cast<size_t>(dil)] = "";
  svc_.prefs.SetString("extklm" + std::to_string(dil), "");
}

void Genel::YeniSorularVarMiKontrol() {
  int d = veri.dilNo;
  if (d < 0 || d >= kDilListeBoyu) return;
  std::string anahtar = "eskisorucount" + std::to_string(d);
  int eski = svc_.prefs.GetInt(anahtar, d == 0 ? 4050 : 2500);
  int n = soru.Sayi();
  if (eski >= n) return;
  // Someone past the old end moves to the first new question: with 4050 old and 4200 new ones, a
  // stored 4051 or more becomes 4051, and 4050 or less is kept.
  if (VeriGet("soru") > eski) {
    VeriSet("soru", eski + 1, false);
    svc_.prefs.SetInt("zlvsr" + std::to_string(d), veri.soru[static_cast<size_t>(d)]);
    veri.acikHarfSay = 0;
    veri.ekHarfler[static_cast<size_t>(d)] = "";
    veri.extKelime[static_cast<size_t>(d)] = "";
    svc_.prefs.SetString("extklm" + std::to_string(d), "");
  }
  svc_.prefs.SetInt(anahtar, n);
}

// ---- Fixed tick ----

void Genel::FixedUpdate() {
  if (veri.dakika <= kDakikaSiniri) {
    // Ticks are counted whole: a float sum of 0.02 / 60 reaches one only on the 3001st tick.
    const int dakikaTik = static_cast<int>(std::lround(60.0 / engine().FixedDeltaTime()));
    // With a step of 0.02 seconds a minute is 3000 ticks; fDakikaSay holds the fraction, 0.5 after
    // 1500.
    if (++iDakikaTikSay >= dakikaTik) {
      veri.dakika += 1;
      iDakikaTikSay = 0;
    }
    fDakikaSay = static_cast<float>(iDakikaTikSay) / static_cast<float>(dakikaTik);
  }
  JetonGostergeleri();
  if (!panelMenu->ActiveSelf()) return;
  MenuSusleri();
}

void Genel::MenuSusleri() {
  // Reduced motion: the decorations stand at the start of their waves.
  float t = azHareketMi ? 0.0f : static_cast<float>(engine().Time());
  float s = 1 + 0.1f * TriangleWave(1.5f * t, 1);
  goHareketli[0]->SetLocalScale({s, s, 1});
  // Both boxes share one wave with opposite signs, so they move against each other: p = 30 gives
  // 10 and -10.
  float p = TriangleWave(60 * t, 40);
  goHareketli[1]->SetLocalPosition({0, p - 20, 1});
  goHareketli[2]->SetLocalPosition({0, 20 - p, 1});
}

}  // namespace zelvuna
