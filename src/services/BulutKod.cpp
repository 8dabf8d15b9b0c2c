// The backup panel, registration, sign-in, the recovery mail, the server's errors and the tick.

#include "services/BulutKod.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "data/Sozluk.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "services/BulutSifre.hpp"

namespace zelvuna {

namespace {
constexpr size_t kEnAzGirdi = 5;      // shorter e-mails and passwords are not sent
constexpr size_t kKayitliEnAz = 6;    // stored credentials count from this length on
constexpr float kSallamaBasi = 3;     // the error lines shake from this second of the cycle...
constexpr float kSallamaDongusu = 5;  // ...of this cycle
constexpr float kSallamaSonu = 4;
constexpr float kSallamaGenligi = 12;
constexpr float kHalkaAdimi = 4;  // degrees a tick, clockwise
constexpr size_t kKimlikUzunlugu = 11;

constexpr const char* kYolKayit = "/v1/register";
constexpr const char* kYolGiris = "/v1/signin";
constexpr const char* kYolKurtarma = "/v1/recovery";
constexpr const char* kYolAd = "/v1/display-name";
constexpr const char* kYolEPosta = "/v1/contact-email";

constexpr IkiDil kGecersizEPosta{"Geçersiz e-mail adresi", "Invalid email address"};
constexpr IkiDil kGecersizGiris{"Geçersiz e-mail ya da şifre", "Invalid email or password"};
constexpr IkiDil kKurtarmaGonderildi{"E-Mail adresinize gönderdiğimiz bağlantı ile yeni şifre oluşturun",
                                     "A link has been sent to your email address to reset your password"};
constexpr IkiDil kBaglantiHatasi{"Bağlantı hatası", "Connection error"};
constexpr IkiDil kHataGirisGecersiz{"Geçersiz e-mail ya da şifre !", "Invalid email or password"};
constexpr IkiDil kHataKayitGecersiz{"Geçersiz e-mail adresi!", "Invalid email address"};
constexpr IkiDil kHataAlinmis{"Bu e-mail ile daha önce başka bir kayıt yapılmış", "Email address not available"};
constexpr IkiDil kHataYok{"Bu e-mail ile herhangi bir kayıt yok", "User not found"};
constexpr IkiDil kHataKurtarmaYazi{"Geçersiz ya da kayıtlı olmayan e-mail adresi !", "Invalid email address !"};
// A locked sign-in: the minutes go in place of the N.
constexpr IkiDil kHataKilitli{"Çok fazla hatalı giriş: N dakika sonra yeniden deneyin",
                              "Too many failed sign-ins: try again in N minutes"};
constexpr IkiDil kHataKilitliBirDakika{"Çok fazla hatalı giriş: 1 dakika sonra yeniden deneyin",
                                       "Too many failed sign-ins: try again in 1 minute"};
constexpr IkiDil kEPostaYeri{"e-mail adresiniz", "your email address"};
constexpr IkiDil kSifreYeri{"şifreniz", "your password"};

// The server's own wording, searched for in its error messages.
constexpr std::string_view kGecersizGirdi = "Invalid input";
constexpr std::string_view kAdresAlinmis = "Email address not available";
constexpr std::string_view kKullaniciYok = "User not found";
constexpr std::string_view kKilitli = "Too many failed sign-ins";
// Without the server's seconds the lock is taken to last as long as a whole one does.
constexpr int64_t kKilitDakika = 10;
constexpr int64_t kKilitEnCokDakika = 24 * 60;

// A null node is skipped, and a node without a text part is given one first.
void Yazi(Node* n, const std::string& metin) {
  if (!n) return;
  if (!n->text) n->text.emplace();
  n->text->text = metin;
}

// A missing node or input field reads as an empty string, which the length checks of the callers
// then turn down.
std::string Girdi(const Node* n) { return n && n->inputField ? n->inputField->text : std::string(); }

void GirdiYaz(Node* n, const std::string& metin) {
  if (n && n->inputField) n->inputField->text = metin;
}

void Goster(Node* n, bool goster) {
  if (n) n->SetActive(goster);
}

// Asks for the whole chain of parents: a sub-panel left active inside a closed panel does not
// count as visible.
bool Gorunur(const Node* n) { return n && n->ActiveInHierarchy(); }

bool Icerir(const std::string& metin, std::string_view aranan) { return metin.find(aranan) != std::string::npos; }

// The whole minutes until a locked sign-in may be tried again, from the answer's "retryAfter"
// seconds (untrusted: held to 1 minute .. a day).
int64_t KilitDakikasi(const nlohmann::json& govde) {
  const auto saniye = govde.is_object() ? govde.find("retryAfter") : govde.end();
  // The object test comes first again because, for anything but an object, the iterator above is
  // only a placeholder.
  if (!govde.is_object() || saniye == govde.end() || !saniye->is_number_integer()) return kKilitDakika;
  constexpr int64_t kEnCokSaniye = kKilitEnCokDakika * 60;
  // An unsigned value is capped while still unsigned: cast first, a huge one could turn negative
  // and come out as the shortest lock.
  const int64_t s = saniye->is_number_unsigned()
                        ? static_cast<int64_t>(std::min<uint64_t>(saniye->get<uint64_t>(), kEnCokSaniye))
                        : saniye->get<int64_t>();
  // Rounded up, so the player is not told to come back too early: 60 s gives 1 minute, 61 s gives
  // 2. Zero and negative values give 0 here and are lifted to 1.
  return std::clamp<int64_t>((std::clamp<int64_t>(s, 0, kEnCokSaniye) + 59) / 60, 1, kKilitEnCokDakika);
}

// Replaces the first capital N only, so a text passed here must not have another one before the
// number's place. A text without an N comes back unchanged.
std::string Dakikali(std::string metin, int64_t dakika) {
  const size_t yer = metin.find('N');
  return yer == std::string::npos ? metin : metin.replace(yer, 1, std::to_string(dakika));
}
}  // namespace

BulutKod* BulutKod::tekOrnek_ = nullptr;

BulutKod::~BulutKod() {
  // A duplicate destroyed by OnEnable must not clear the pointer to the instance that stays.
  if (tekOrnek_ == this) tekOrnek_ = nullptr;
}

void BulutKod::Awake() {
  Scene& sahne = engine().GetScene();
  genelKod = sahne.FindFirst<Genel>();
  Node& kok = sahne.Root();
  // Each entry holds a reference to a member pointer, so assigning `alan` below fills the member
  // itself. A name that isn't found is logged and its member stays null, which Goster, Yazi and
  // Girdi accept.
  struct Bag {
    Node*& alan;
    const char* ad;
  };
  for (const Bag& b : {Bag{panelEMailKayit, "panelEMailKayit"}, Bag{goKaydetAc, "goKaydetAc"},
                       Bag{goKaydet, "goKaydet"}, Bag{goAc, "goAc"}, Bag{goEMailSifre, "goEMailSifre"},
                       Bag{goBekle, "goBekle"}, Bag{goBekleHalka, "goBekleHalka"}, Bag{txEMail, "txEMail"},
                       Bag{txSifre, "txSifre"}, Bag{txKaydetHata, "txKaydetHata"}, Bag{txAcHata, "txAcHata"},
                       Bag{inEMailKaydet, "inEMailKaydet"}, Bag{inEMailAc, "inEMailAc"}, Bag{inSifre, "inSifre"}}) {
    b.alan = kok.FindDeep(b.ad);
    if (!b.alan) engine().GetLog().Error(std::string("BulutKod: no node ") + b.ad);
  }
}

// The first instance enabled is the one that stays; a later one removes its own node. Enabling the
// first one again changes nothing.
void BulutKod::OnEnable() {
  if (!tekOrnek_) {
    tekOrnek_ = this;
  } else if (tekOrnek_ != this) {
    engine().Destroy(node());
  }
}

// Needs genelKod, which Awake looks up and may not find; the button handlers and the tick
// therefore test it before they get here.
Services& BulutKod::Svc() const { return genelKod->services(); }

// Made at first use, because it needs the services that are reached through genelKod. The function
// handed to it lets it put work off to the next frame through a routine of this behaviour.
BulutSunucu& BulutKod::Sunucu() {
  if (!sunucu_)
    sunucu_ =
        std::make_unique<BulutSunucu>(Svc(), [this](std::function<void()> is) { StartRoutine(Sonra(std::move(is))); });
  return *sunucu_;
}

// `is` is taken by value so that the routine owns it across the wait; a reference could outlive
// the caller's function.
Routine BulutKod::Sonra(std::function<void()> is) {
  co_await NextFrame();
  is();
}

const char* BulutKod::Dilde(const IkiDil& yazi) const { return yazi.Sec(genelKod->veri.dilNo); }

void BulutKod::Ses(const char* ad) { genelKod->SesCal(ad); }

std::string BulutKod::KayitliEMail() const { return Svc().prefs.GetString("kaEMail", ""); }

// The e-mail lives in the preferences but the password in the credential store; an absent password
// reads as empty and so counts as no account.
std::string BulutKod::KayitliSifre() const { return Svc().credentials.Get("kaPass").value_or(""); }

void BulutKod::HesabiSakla(const std::string& eposta, const std::string& sifre) {
  Svc().prefs.SetString("kaEMail", eposta);
  if (!Svc().credentials.Set("kaPass", sifre)) Svc().log.Error("Bulut: the password could not be stored");
  Svc().prefs.Flush();
}

void BulutKod::BekleGoster(bool goster) { Goster(goBekle, goster); }

// Adds the title id to the requests sent without a session: registration, sign-in and recovery.
nlohmann::json BulutKod::Govde(nlohmann::json j) const {
  j["title"] = Svc().settings.cloudTitleId;
  return j;
}

// Moves a password kept in the preferences to the credential store. Once the old key is gone,
// further calls return at the HasKey test.
void BulutKod::SifreyiGuvenliDepoyaTasi() {
  if (!genelKod) return;
  PreferenceStore& tercih = Svc().prefs;
  if (!tercih.HasKey("kaPass")) return;
  std::string eski = tercih.GetString("kaPass", "");
  // A password of at least six already in the credential store wins; the old one is then dropped
  // without being copied.
  bool guvendeVar = KayitliSifre().size() >= kKayitliEnAz;
  // If the copy fails, the function leaves before the delete, so the only copy survives and a
  // later call can try again.
  if (!eski.empty() && !guvendeVar && !Svc().credentials.Set("kaPass", eski)) {
    Svc().log.Error("Bulut: the password could not be moved to the secure store");
    return;
  }
  tercih.DeleteKey("kaPass");
  tercih.Flush();
}

// ---- Panel navigation ----

void BulutKod::EMailOyunKayitButon() {
  if (!genelKod) return;
  // All four sub-panels are hidden first, then exactly one is chosen: the chooser without a full
  // stored account, the e-mail and password view with one.
  for (Node* n : {goKaydetAc, goKaydet, goAc, goEMailSifre}) Goster(n, false);
  std::string eposta = KayitliEMail();
  std::string sifre = KayitliSifre();
  if (HarfSayisi(eposta) < kKayitliEnAz || HarfSayisi(sifre) < kKayitliEnAz) {
    Goster(goKaydetAc, true);
    std::string onerilen = Svc().prefs.GetString("pfem", "");
    if (HarfSayisi(onerilen) >= kKayitliEnAz) {
      // The suggested address goes into both forms, since the player has not yet chosen between
      // saving and opening.
      GirdiYaz(inEMailAc, onerilen);
      GirdiYaz(inEMailKaydet, Girdi(inEMailAc));
    }
  } else {
    Yazi(txEMail, eposta);
    Yazi(txSifre, BulutSifre::Gruplu(sifre));
    Goster(goEMailSifre, true);
  }
  for (Node* n : {inEMailKaydet, inEMailAc})
    if (n && n->inputField) n->inputField->placeholder = Dilde(kEPostaYeri);
  if (inSifre && inSifre->inputField) inSifre->inputField->placeholder = Dilde(kSifreYeri);
  Goster(panelEMailKayit, true);
  genelKod->popupVarMi = genelKod->PopupDurumu();
  Ses("Düğme");
}

void BulutKod::OyunuKaydetButon() { AltPanelAc(goKaydet, txKaydetHata); }

void BulutKod::KayitliOyunuAcButon() { AltPanelAc(goAc, txAcHata); }

// From the chooser to the save or the open sub-panel, its error line cleared.
void BulutKod::AltPanelAc(Node* altPanel, Node* hataSatiri) {
  if (!genelKod) return;
  Goster(goKaydetAc, false);
  Yazi(hataSatiri, "");
  Goster(altPanel, true);
  Ses("Düğme");
}

void BulutKod::EMailKayitKapatButon() {
  if (!genelKod) return;
  // Closing goes back one step: from the save or open form to the chooser, and from there out of
  // the panel. popupVarMi is worked out afterwards, when the panels already have their new state.
  if (Gorunur(goKaydet) || Gorunur(goAc)) {
    Goster(goKaydet, false);
    Goster(goAc, false);
    Goster(goKaydetAc, true);
  } else {
    Goster(panelEMailKayit, false);
  }
  genelKod->popupVarMi = genelKod->PopupDurumu();
  Ses("Düğme");
}

bool BulutKod::EPostaYeterli(const std::string& eposta, Node* hata) {
  // Only the length is tested here; an address the server turns down comes back through
  // OnEMailKayitHata.
  if (HarfSayisi(eposta) >= kEnAzGirdi) return true;
  Ses("Hata");
  Yazi(hata, Dilde(kGecersizEPosta));
  return false;
}

// ---- Registration ----

void BulutKod::EMailKaydetButon() {
  // istekBekliyor_ is shared by registration, sign-in and recovery, so a second tap, or another of
  // these buttons, does nothing until the answer is in.
  if (!genelKod || istekBekliyor_) return;
  std::string eposta = Girdi(inEMailKaydet);
  if (!EPostaYeterli(eposta, txKaydetHata)) return;
  Ses("Düğme");
  iHangiHata = kHataKayit;
  // A registration retried for the same e-mail (after a timeout, say) keeps its password: the
  // server may have made the account already, and accepts the same pair again.
  if (eposta != kayitEMail_ || kayitSifre_.empty()) {
    kayitEMail_ = eposta;
    kayitSifre_ = BulutSifre::Uret();
  }
  KayitGonder(kayitEMail_, kayitSifre_);
}

void BulutKod::KayitGonder(const std::string& eposta, const std::string& sifre) {
  istekBekliyor_ = true;
  nlohmann::json govde = Govde({{"email", eposta}, {"password", sifre}});
  // The pair is captured by value: the arguments may refer to kayitEMail_ and kayitSifre_, which a
  // success clears while the pair is still needed for the sign-in.
  Sunucu().Gonder(kYolKayit, &govde, false, [this, eposta, sifre](const BulutCevap& c) {
    istekBekliyor_ = false;
    if (c.ok)
      OnEMailKaydetBasarili(eposta, sifre);
    else
      OnEMailKayitHata(c);
  });
  Yazi(txSifre, BulutSifre::Gruplu(sifre));
  BekleGoster(true);
}

void BulutKod::OnEMailKaydetBasarili(const std::string& eposta, const std::string& sifre) {
  BekleGoster(false);
  Goster(goKaydet, false);
  // What was sent is what is kept, whatever the panel shows by now.
  HesabiSakla(eposta, sifre);
  // The retry pair is dropped only if it belongs to this e-mail, so the next registration makes a
  // new password.
  if (eposta == kayitEMail_) {
    kayitEMail_.clear();
    kayitSifre_.clear();
  }
  yuklemeIzni_ = true;  // the record is this device's own
  Yazi(txEMail, eposta);
  Yazi(txSifre, BulutSifre::Gruplu(sifre));
  Goster(goEMailSifre, true);
  iKayitAcilisModu = kAcKayittan;
  // Set before the sign-in that follows, so a failure there is worded as a sign-in error and not
  // as a registration error.
  iHangiHata = kHataGiris;
  // Registration gives no session here; the token comes from this sign-in. Its mode makes the
  // success handler upload the record instead of fetching one.
  GirisGonder(kAcKayittan, eposta, sifre);
}

// Registers the stored pair again as it is, with no new password. Without a stored account it does
// nothing, and it shares the success and error paths of the save button.
void BulutKod::DilDegisimiYeniKaynagaKayitYap() {
  if (!genelKod || istekBekliyor_) return;
  std::string eposta = KayitliEMail();
  std::string sifre = KayitliSifre();
  if (HarfSayisi(eposta) < kEnAzGirdi || HarfSayisi(sifre) < kEnAzGirdi) return;
  iHangiHata = kHataKayit;
  Svc().log.Info("Dil Degisti - Yeni Kaynağa Kayit Yap");
  KayitGonder(eposta, sifre);
  Yazi(txEMail, eposta);
}

// ---- Sign-in ----

void BulutKod::BaglantiYap() {
  if (!genelKod) return;
  // Without a full stored account there is nothing to sign in with, and the attempt is not
  // counted.
  if (HarfSayisi(KayitliEMail()) < kKayitliEnAz || HarfSayisi(KayitliSifre()) < kKayitliEnAz) return;
  ++baglantiDenemeleri;
  Svc().log.Info("BaglantiYap");
  EMailKayitAcButon(kAcOtomatik);
}

void BulutKod::EMailKayitAcButon(int iMod) {
  if (!genelKod || istekBekliyor_) return;
  // Kept beyond the request: OnEMailKayitHata reads it to tell an automatic sign-in from the
  // player's, and KayitGeriYukle restores on more grounds when the player asked.
  iKayitAcilisModu = iMod;
  iHangiHata = kHataGiris;
  std::string eposta = KayitliEMail();
  std::string sifre = KayitliSifre();
  // Only the player's own sign-in reads the form, makes a sound and shows the wait sign; the other
  // modes use the stored pair and stay quiet.
  if (iMod == kAcOyuncu) {
    eposta = Girdi(inEMailAc);
    sifre = BulutSifre::Yazilandan(Girdi(inSifre));
    if (HarfSayisi(eposta) < kEnAzGirdi || HarfSayisi(sifre) < kEnAzGirdi) {
      Ses("Hata");
      Yazi(txAcHata, Dilde(kGecersizGiris));
      return;
    }
    Ses("Düğme");
    BekleGoster(true);
  }
  GirisGonder(iMod, eposta, sifre);
}

void BulutKod::GirisGonder(int iMod, const std::string& eposta, const std::string& sifre) {
  if (HarfSayisi(eposta) < kEnAzGirdi || HarfSayisi(sifre) < kEnAzGirdi) return;
  istekBekliyor_ = true;
  nlohmann::json govde = Govde({{"email", eposta}, {"password", sifre}});
  Sunucu().Gonder(kYolGiris, &govde, false, [this, iMod, eposta, sifre](const BulutCevap& c) {
    istekBekliyor_ = false;
    // An answer counts as a sign-in only with a text token in it. The session is set before the
    // success handler runs, because that handler sends requests which need it.
    if (c.ok && c.govde.contains("token") && c.govde["token"].is_string()) {
      Sunucu().OturumKoy(c.govde["token"].get<std::string>());
      OnEMailKayitAcBasarili(iMod, eposta, sifre);
    } else {
      BulutCevap hata = c;
      // This wording matches none of the server's known messages, so the player sees the general
      // connection error.
      if (c.ok) hata.mesaj = "no session in the answer";
      OnEMailKayitHata(hata);
    }
  });
}

void BulutKod::OnEMailKayitAcBasarili(int iMod, const std::string& eposta, const std::string& sifre) {
  try {
    BekleGoster(false);
    // More than five letters, the same bound as kKayitliEnAz: a pair with exactly five signs in
    // but is not stored, as it would not count as an account later.
    if (iMod == kAcOyuncu && HarfSayisi(eposta) > kEnAzGirdi && HarfSayisi(sifre) > kEnAzGirdi) {
      HesabiSakla(eposta, sifre);
      Goster(goAc, false);
      Yazi(txEMail, eposta);
      Yazi(txSifre, BulutSifre::Gruplu(sifre));
      Goster(goEMailSifre, true);
    }
    // Must come before the last step below: GetStats needs a value above 0, and a fetched record
    // is applied only at 2.
    iBaglantiMod = 2;
    const std::string& kimlik = genelKod->veri.oyuncuID;
    std::string ad;
    // Only an id of eleven characters becomes a name, without its dashes: 123-456-789 gives
    // 123456789. Any other length sends an empty name.
    if (kimlik.size() == kKimlikUzunlugu)
      for (char c : kimlik)
        if (c != '-') ad += c;
    nlohmann::json adGovde = {{"name", ad}};
    // Builds the answer handler for the two small requests. A failure is only logged, so neither
    // can undo the sign-in.
    auto kaydet = [this](const char* ne) {
      return [this, ne](const BulutCevap& c) {
        if (!c.ok) Svc().log.Info(std::string("Bulut: ") + ne + " not set: " + c.mesaj);
      };
    };
    Sunucu().Gonder(kYolAd, &adGovde, true, kaydet("display name"));
    std::string iletisim = KayitliEMail();
    // Nothing may be stored after a sign-in with a five-letter entry; the address typed in the
    // form is used then.
    if (iletisim.empty()) iletisim = Girdi(inEMailAc);
    nlohmann::json epostaGovde = {{"email", iletisim}};
    Sunucu().Gonder(kYolEPosta, &epostaGovde, true, kaydet("contact e-mail"));
    // After a registration the device's record is the one to keep, so it goes up. Otherwise the
    // cloud's is read first, since uploads stay barred until yuklemeIzni_ is set by that read.
    if (iMod == kAcKayittan)
      SetStats(false);
    else
      GetStats();
  } catch (const std::exception& e) {
    Svc().log.Error(std::string("KAYIT AÇ - HATA: ") + e.what());
  }
}

// ---- Recovery ----

void BulutKod::EMailKayitSifreYenileButon() {
  if (!genelKod || istekBekliyor_) return;
  std::string eposta = Girdi(inEMailAc);
  if (!EPostaYeterli(eposta, txAcHata)) return;
  Ses("Düğme");
  istekBekliyor_ = true;
  nlohmann::json govde = Govde({{"email", eposta}});
  Sunucu().Gonder(kYolKurtarma, &govde, false, [this](const BulutCevap& c) {
    istekBekliyor_ = false;
    if (c.ok)
      OnEMailKayitSifreYenile();
    else
      OnEMailKayitHata(c);
  });
  BekleGoster(true);
  iHangiHata = kHataKurtarma;
}

void BulutKod::OnEMailKayitSifreYenile() {
  BekleGoster(false);
  // The error line of the open form also carries this good news; AltPanelAc clears it when the
  // form is next opened.
  Yazi(txAcHata, Dilde(kKurtarmaGonderildi));
}

// ---- Errors ----

void BulutKod::OnEMailKayitHata(const BulutCevap& hata) {
  Svc().log.Info("E-Mail ile Oyun Kaydı Hata: " + std::to_string(iHangiHata) + " - " + hata.mesaj);
  if (Gorunur(panelEMailKayit)) Ses("Hata");
  const std::string& m = hata.mesaj;
  // The tests run from general to specific and a later match replaces an earlier one: the recovery
  // text covers all of them, and the lock text below covers even that.
  IkiDil secilen = kBaglantiHatasi;
  // The server words both cases alike, so iHangiHata decides whether the password is mentioned.
  if (Icerir(m, kGecersizGirdi) && iHangiHata == kHataGiris) secilen = kHataGirisGecersiz;
  if (Icerir(m, kGecersizGirdi) && iHangiHata == kHataKayit) secilen = kHataKayitGecersiz;
  if (Icerir(m, kAdresAlinmis)) secilen = kHataAlinmis;
  if (Icerir(m, kKullaniciYok)) secilen = kHataYok;
  if (iHangiHata == kHataKurtarma) {
    secilen = kHataKurtarmaYazi;
    GirdiYaz(inSifre, "");
  }
  std::string metin = Dilde(secilen);
  if (Icerir(m, kKilitli)) {
    const int64_t dakika = KilitDakikasi(hata.govde);
    metin = dakika == 1 ? Dilde(kHataKilitliBirDakika) : Dakikali(Dilde(kHataKilitli), dakika);
  }
  // Both lines get the text, because either form may be the one in view.
  Yazi(txKaydetHata, metin);
  Yazi(txAcHata, metin);
  BekleGoster(false);
  // The stored credentials were refused (the password was changed elsewhere): the player is asked
  // to sign in again rather than left signed out for ever. A failed connection stays silent.
  bool reddedildi = hata.sunucuReddetti && (Icerir(m, kGecersizGirdi) || Icerir(m, kKullaniciYok));
  // Needs all three: an automatic attempt, at the sign-in step, refused by the server. The open
  // form is then shown with the stored e-mail filled in and the password left to type.
  if (iKayitAcilisModu == kAcOtomatik && iHangiHata == kHataGiris && reddedildi) {
    for (Node* n : {goKaydetAc, goKaydet, goEMailSifre}) Goster(n, false);
    GirdiYaz(inEMailAc, KayitliEMail());
    GirdiYaz(inSifre, "");
    Goster(goAc, true);
    Goster(panelEMailKayit, true);
  }
}

// ---- Fixed tick ----

void BulutKod::FixedUpdate() {
  if (!genelKod || !(Gorunur(goKaydet) || Gorunur(goAc))) return;
  fSaykil += static_cast<float>(engine().FixedDeltaTime());
  // At 3.5 s the lines shake; at 4.5 s the remainder is past 4 and they rest.
  bool salla = fSaykil > kSallamaBasi && std::fmod(fSaykil, kSallamaDongusu) < kSallamaSonu;
  Random& rastgele = Svc().random;
  for (Node* n : {txAcHata, txKaydetHata}) {
    if (!n) continue;
    const Vec3 p = n->LocalPosition();
    // x is set outright, not added to, so the random offsets never pile up and the line returns to
    // 0 when the shaking ends.
    n->SetLocalPosition({salla ? rastgele.Range(-kSallamaGenligi, kSallamaGenligi) : 0.0f, p.y, 0});
  }
  if (fSaykil > kSallamaDongusu) fSaykil = 0;
  // At 4 degrees a tick the ring needs 90 ticks for a full turn.
  if (goBekleHalka) goBekleHalka->SetLocalRotationZ(goBekleHalka->LocalRotation().z - kHalkaAdimi);
}

}  // namespace zelvuna
