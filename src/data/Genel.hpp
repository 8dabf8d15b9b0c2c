#pragma once
// The application controller: one component for the life of the process. It owns the player
// record, the content of the current language, the interface texts and the shared services of the
// screens, and every other component reaches the player's data through it.
//
// Sources by concern: here in src/data/, what needs only the player's data and the content:
// Genel.Sayac.cpp (counter store and editor), Genel.Kayit.cpp (save file and preference copies),
// Genel.Dil.cpp (content files and language), Genel.Anlam.cpp (meanings); in src/shell/, what wires
// screens and services: Genel.cpp (creation, start, tick) and the shell's Genel.*.cpp.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "data/Anlam.hpp"
#include "data/Kart.hpp"
#include "data/Soru.hpp"
#include "data/Sozluk.hpp"
#include "data/Veri.hpp"
#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Math.hpp"
#include "platform/engine/Node.hpp"
#include "platform/engine/Services.hpp"

namespace zelvuna {

class Node;
class Oyun;
class ReklamKod;
class ParaIAP;
class BulutKod;
class Paylas;
class RekorServis;
class UcanJeton;

// What the scene gives the controller besides node references.
struct GenelSahneDegerleri {
  std::array<std::string, 2> dosyaSozlukler{"content/tr/sozluk.json", "content/en/sozluk.json"};
  std::array<std::string, 2> dosyaSorular{"content/tr/sorular.json", "content/en/sorular.json"};
  std::array<std::string, 2> dosyaAnlamlar{"content/tr/anlamlar.json", "content/en/anlamlar.json"};
  int iToplamKartSay = 311;
};

class Genel : public Behaviour {
 public:
  static constexpr int kVersiyonNo = 34;
  static constexpr const char* kVersiyonYazi = "Version 1.20";
  static constexpr const char* kVeriDosyaAdi = "zlvveri.json";

  Genel(Services& services, GenelSahneDegerleri sahne);
  ~Genel() override;

  void Awake() override;  // the creation sequence
  void Start() override;  // the start sequence
  void FixedUpdate() override;
  void OnScreenShape() override;  // a resized screen: the shape fix and the banner's strip again

  // Counter store.
  int VeriGet(std::string_view sAd) const;
  void VeriSet(std::string_view sAd, int iDeger, bool ustuneEkleMi);
  static int SayiDonustur(int iSayi, bool sifreleMi);
  void HileButon(bool okButonMu);

  // Save file and preference copies.
  void VeriYaz();
  void VeriOku();
  std::string veriDosya() const;

  // Content and language.
  void SozlukDosyaOku();
  void SoruDosyaOku();
  void DilSecButon(int yeniDilNo);
  void YeniSorularVarMiKontrol();
  struct OkunanIcerik;  // the content files this launch has read (Genel.Dil.cpp)
  // The meaning of a word of the current language (capitals, as spelled on the wheel); the meanings
  // file of the language is read the first time one is asked for (Genel.Anlam.cpp). Nothing when
  // none is known or the file cannot be read.
  std::optional<KelimeAnlami> KelimeAnlamiBul(const std::string& kelime);

  // Shell operations (src/shell).
  void PopupGoster(const std::string& sBaslik, const std::string& sYazi, const std::string& sButon, uint8_t bHangisi,
                   bool kapatBtnMi);
  void PopupButon();
  void PopupKapat(bool sesliMi);
  void SesCal(const std::string& sesID);
  void ToggleButon(int iHangisi);
  Routine MesajAl();
  Routine EfektBuyutKucult(Node* tfNesne, int iCesit);

  // Coins, flying coins and the market (src/shell/Genel.Jeton.cpp, Genel.Market.cpp).
  void JetonOlustur(int jetonAdet, int toplamDeger, bool sandikaGitMi, Vec3 vPosition);
  void MarketButon(bool jetonIkazMi);
  void ReklamButon(bool balonMu);
  // The pool's components, attached to the scene's coins at creation (src/shell/Genel.Jeton.cpp).
  void JetonHavuzuKur();
  // A coin of the pool to launch: an idle one (from the front for showers, from the back for chest
  // coins); when every coin flies, one lands at once first, so no coin's value is lost.
  UcanJeton* JetonAl(bool sondanMi);
  // Another coin flies to the coin counter.
  bool SayacaJetonUcuyorMu(const UcanJeton* haric) const;
  // Lands every coin in flight at once (the app is closing: their values must be saved).
  void JetonlariIndir();
  // A blocking overlay is shown: the popups, market, settings, language picker, support request,
  // card popup, message panel, warning and advert bubbles, and the puzzle screen's extra-word list,
  // chest and card panels.
  bool PopupDurumu() const;
  Node* psSandik = nullptr;  // burst at the chest icon: chest coins land on it
  // What a shower of `jetonAdet` coins worth `toplamDeger` gives each coin: the first n − 1 carry
  // the same share, the last the rest, so the shares add up to exactly the total.
  struct JetonPaylari {
    int adet = 1;
    int pay = 0;
    int son = 0;
  };
  static JetonPaylari JetonPaylastir(int jetonAdet, int toplamDeger, int havuz);
  // What the player has earned and the counters do not hold yet: an opened card not collected, coins
  // on their way to the coin counter, chest points on their way to the chest. It is kept in the
  // preferences (written with what earned it), so a launch after a kill pays it; each landing takes
  // its share off again, so it is paid exactly once.
  void AlacakJetonEkle(int jeton);
  void AlacakSandikEkle(int puan);
  void AlacaklariOde();
  // The balance on the menu's and the market's counters and beside the coin warning, and the
  // landing spot of counter coins on the counter that is on screen; every tick.
  void JetonGostergeleri();
  std::array<Node*, 3> txBakiyeler{};
  Node* imMenuJetonIkon = nullptr;
  Node* imOyunJetonIkon = nullptr;
  // (coins: further members go here)

  // Screen switching and the card gallery (src/shell/Genel.Ekran.cpp, Genel.Galeri.cpp).
  void MenuKartlariGuncelle();
  void PlayButon();
  void MenuButon();
  void AyarlarButon();
  void KapatButon();
  void KartCevirButon(bool sagButonMu);
  Routine KartCevir(bool sagMi);
  void KartPopupButon(int iKartFark);
  // The card popup's backdrop and close button.
  void KartPopupKapat();
  // The gallery's nodes, found with the rest of the scene.
  void GaleriBagla();
  // A carousel step is animating: the centre frame is away from its place.
  bool KartCeviriyorMu() const;
  std::string KartResmi(int b) const;  // the picture of card b
  void KartPopupDoldur(int b);         // card b's number, picture and fact into the card popup
  // The puzzle screen lists the card pictures when it starts, after the controller's first gallery
  // draw: that draw is made again on the next frame.
  Routine GaleriyiYenidenCiz();
  bool galeriYenidenCizilecekMi = false;
  std::array<Node*, 14> imMenuKartlar{};  // frames of slots 0-6, then the picture in each
  Node* txKartMenu = nullptr;
  Node* txSonrakiKartMenu = nullptr;
  Node* imKartPopupFoto = nullptr;
  Node* txKartPopupAciklama = nullptr;
  Node* txKartPopupGorunen = nullptr;
  Node* txAcikKartSayi = nullptr;
  Node* txKapaliKartSayi = nullptr;
  Node* rtAcikKartIbre = nullptr;
  Node* rtKapaliKartIbre = nullptr;
  // (gallery: further members go here)

  // Popups, warnings, toggles and sound (src/shell/Genel.Popup.cpp, Genel.Ses.cpp, Genel.Nabiz.cpp).
  void IkazBalonGoster(const std::string& sYazi);
  void PopupZeminTiklama();
  // A claim popup still on screen is paid now: nothing may close or overwrite it unpaid.
  void BekleyenOduluOde();
  bool popupOdulBekliyor = false;  // the popup shown is a claim whose reward is not paid yet
  // The pulses running on one object share the scale it rests at.
  struct NabizDurumu {
    Node* nesne = nullptr;
    Vec3 dinlenme;
    int sayi = 0;
  };
  std::vector<NabizDurumu> nabizlar;
  void DuzPopupButon();
  void OdulPopupButon();
  void JetonParlat();  // the sparkle at the coin counter
  void ToggleSimgeleri();  // the toggles, their rows' icons and the language buttons
  // Larger text and reduced motion, the settings' reading aids (src/shell/Genel.Erisim.cpp).
  void ErisimButon(int iHangisi);  // 0 larger text, 1 reduce motion
  void ErisimAyarlariniYukle();
  void BuyukYaziUygula();
  void ErisimSimgeleri();
  bool buyukYaziMi = false;
  bool azHareketMi = false;  // shakes, pulses and flights go straight to their end states
  struct YaziBoyu {
    float boy;    // the layout's font size
    float taban;  // the layout's fit floor (0: none)
  };
  std::map<const Node*, YaziBoyu> yaziBoylari_;
  void AyarIkonunuBoya(std::string_view yol, bool acikMi);
  void DilDugmeleriniBoya();
  // Interface text i, or "" when the list is shorter.
  const std::string& Yaz(size_t i) const;
  // (popups: further members go here)

  // The market's own closing, called by PopupKapat (src/shell/Genel.Market.cpp).
  void MarketiKapat();
  // The coin counter button goes under the card or chest overlay shown, or back among the shared
  // buttons (called whenever one of them opens or closes).
  void MarketButonunuYerlestir();
  // A buy button of the market: pack `iPaket` of kMarketPaketleri (src/services/ParaIAP.hpp).
  void MarketPaketButon(int iPaket);
  // The market's references beyond the controller's own, found when it first opens.
  void MarketBagla();
  Node* goOrtakButonlar = nullptr;  // where btnMarket lives while the market is closed
  size_t iMarketBtnSira = 0;        // btnMarket's place among the shared buttons
  bool marketBagliMi = false;
  // (market: further members go here)

  // Components found at start.
  ReklamKod* reklamKod = nullptr;
  ParaIAP* paraIAP = nullptr;
  Paylas* paylasKod = nullptr;
  BulutKod* bulutKod = nullptr;
  RekorServis* rekorKod = nullptr;
  Oyun* oyunKod = nullptr;

  GenelSahneDegerleri sahne;
  Color butonRengi;
  std::string sMesajYolu;
  int iVersiyonNo = 0;
  int iDestekiste = 0;
  int iToplamSoruSay = 0;
  int iToplamKartSay = 0;
  bool reklamsizMi = false;
  bool sesAcikMi = true;
  bool muzikAcikMi = true;
  bool bildirimAcikMi = true;
  bool popupVarMi = false;
  bool androidMi = true;

  // Scene references, found once when the controller is created.
  Node* panelGenel = nullptr;
  Node* panelOyun = nullptr;
  Node* panelMenu = nullptr;
  Node* panelMarket = nullptr;
  Node* panelKartPopup = nullptr;
  Node* panelDestekYorum = nullptr;
  Node* panelDilSec = nullptr;
  Node* panelAyarlar = nullptr;
  Node* goJetonIkaz = nullptr;
  Node* goReklamBalon = nullptr;
  Node* goIkazBalon = nullptr;
  Node* goWPBtnKart = nullptr;
  Node* goHileBtn = nullptr;
  Node* inHile = nullptr;
  Node* rtBannerZemin = nullptr;
  Node* txVersion = nullptr;
  Node* btnMarket = nullptr;
  Node* psHavaiFisek = nullptr;
  // The online services' own panels (cloud backup, the leaderboard screen): open ones count as popups.
  Node* panelEMailKayit = nullptr;
  Node* panelRekor = nullptr;
  bool efektBKaktifMi = false;
  std::array<Node*, 3> goHareketli{};
  std::array<Node*, 4> txPopup{};
  std::array<Node*, 5> panelPopup{};
  std::array<Node*, 3> imToggle{};
  // The flying-coin pool and what the coins fly to.
  std::vector<Node*> ucanJetonlar;
  std::vector<UcanJeton*> ucanJetonKodlar;
  Node* goJetonPerde = nullptr;
  Node* psJetonSayi = nullptr;
  Node* goMarketReklamBtn = nullptr;
  Node* rtMarketPopup = nullptr;

  Soru soru;
  Kart kart;
  Veri veri;
  Sozluk sozluk;
  std::vector<std::string> sYaz;
  int iMenuGorunenKartNo = 0;
  int iHile = 0;
  int iMesajGosterKartLimit = 999;
  std::vector<std::string> sMesaj = std::vector<std::string>(21, "0");
  float fDakikaSay = 0;   // the minute under way, as a fraction (iDakikaTikSay / ticks per minute)
  int iDakikaTikSay = 0;  // fixed ticks of the minute under way: counted whole, so no float drift

  Services& services() { return svc_; }

  // ---- Message board and outbound links (src/shell/Genel.Mesaj.cpp; MesajAl above) ----
  // Reads a document's body into sMesaj and asks for the update when it names a newer version;
  // true when its message is for this player and not yet shown.
  bool MesajAlindi(const std::string& sMsj);
  void MesajVarButon(bool kapatMi);
  void MesajLinkButon();
  // A link key ("Zelvuna", "Brovanta", "Kestrumi", "Palvoren", "Politika") or a web address.
  void UrlAc(const std::string& sUrl);
  void DestekYorumButon(bool kapatMi);
  void RekKald();
  // The panel's nodes, found with the rest of the scene.
  void MesajPaneliBagla();
  Node* panelMesajVar = nullptr;
  Node* goMesajLinkVar = nullptr;
  Node* txMsjBaslik = nullptr;
  Node* txMsjAciklama = nullptr;
  Node* txMsjLinkBaslik = nullptr;
  Node* txMsjLinkButon = nullptr;
  Node* goFreeAdsButon = nullptr;
  Node* goFreeAdsAlindi = nullptr;

 private:
  // Creation and start, step by step.
  void SahneBagla();
  Node* Bul(std::string_view yol);
  void IlkDilSecimi();
  void BilesenleriBul();
  void OyuncuKimligi();
  // Start step 9, again whenever the game area takes another shape (from the layout's own values).
  void EkranSekli();
  void EskiIlerlemeyiTasi();
  void EskiSurumTasi(int v);
  void SoruyuSinirla(int dil, int esik);
  void BulutVeKayitIstemi();
  void MenuSusleri();
  // The layout's own edges of panelGenel and size of the banner's backdrop, before the shape fix.
  struct EkranYerlesimi {
    std::optional<Stretch> panelGenel;
    Vec2 bannerZemin;
  };
  std::optional<EkranYerlesimi> ekranIlk_;

  // Counter store internals.
  struct SayacYeri;
  const SayacYeri* SayacBul(std::string_view sAd) const;
  int32_t* SayacKaydi(const SayacYeri& yer);
  const int32_t* SayacKaydi(const SayacYeri& yer) const;
  std::string SayacAnahtari(const SayacYeri& yer) const;
  bool HileOnayla(const std::string& metin);

  // Meanings: the file of language anlamDilNo_ (read or failed), -1 before the first request.
  std::optional<Anlam> anlamlar_;
  int anlamDilNo_ = -1;

  // Save internals.
  bool KayitDosyasiniOku();
  void KayitDosyasiniKenaraKoy();
  void TercihlerdenOku();
  void KayitListeleriniTamamla();
  void KayitYapilamiyor();
  Routine KayitUyarisiGoster();

  // Content internals.
  OkunanIcerik& Okunan();
  std::shared_ptr<OkunanIcerik> okunan_;

  Services& svc_;
  std::vector<std::unique_ptr<Node>> yedekDugumler_;  // stand-ins for scene nodes that are missing
  bool kayitKorunuyor_ = false;                       // an unreadable save could not be moved aside: never overwrite it
  bool kayitUyarisiVerildi_ = false;                  // the player was told this launch that saving fails
};

}  // namespace zelvuna
