#pragma once
// The puzzle screen: everything the game screen shows and every piece of state of the question
// being played. The component lives on a node that stays active while the menu is shown, so its
// routines (a solve, a card opening) run on when the player steps out to the menu and back.
//
// Sources by concern: Oyun.cpp (creation, start, tick, keyboard), Oyun.Soru.cpp (asking a question,
// the wheel, the decoys, loading a card), Oyun.Secim.cpp (selection and judgement), Oyun.Perde.cpp
// (curtain, word found, card opening and reward, counters), Oyun.Efekt.cpp (word feedback),
// Oyun.Sandik.cpp (extra words), Oyun.Ogretim.cpp (tutorial hand, intros, reward-ad button),
// Oyun.Ipucu.cpp (boosters), Oyun.Anlam.cpp (meanings of the found words).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Math.hpp"

namespace zelvuna {

class Genel;
class Node;
class ReklamKod;
class RekorServis;
class BulutKod;
class HarfSecKod;
class UcanAtesKod;
class UcanIpucuKod;

// A colour as the layout and the theme give it, four bytes.
struct Renk32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Oyun : public Behaviour {
 public:
  static constexpr int kHarfSay = 8;  // wheel buttons and answer boxes
  static constexpr int kAtesSay = 9;  // sparks: 0..7 letters, 8 the rocket's
  static constexpr int kRoketAtesi = 8;
  static constexpr int kKareSay = 46;  // curtain squares 0..44 and the final square 45
  static constexpr int kSonKare = 45;
  static constexpr int kHedefYok = 999;  // a spark with no square to hit
  static constexpr int kHarfPatlamaSay = 10;
  static constexpr int kFotoPatlamaSay = 8;
  // Hit-area radius of the letter buttons while a drag runs and otherwise, in the button's units.
  static constexpr float kHalkaKucuk = 90;
  static constexpr float kHalkaBuyuk = 160;

  Oyun();
  ~Oyun() override;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // The card's resting height follows the shape the screen lays it out for.
  void OnScreenShape() override;

  // ---- Question set-up ----
  Routine SoruSor();
  Routine KartYukle();
  // Start the routines above, stopping a running one first: one of each at a time.
  void SoruSorBaslat();
  void KartYukleBaslat();
  void HarfToplariMevkiHesapla();
  void HarfSirasiKaristir();
  void EkHarfleriSec();
  void OyunEkraninaGir();    // the game screen is shown (Play)
  void OyunEkranindanCik();  // the game screen is hidden (Menu)

  // ---- Selection and judgement ----
  void SecimBitti();
  void SecimiTemizle(bool kelimeYanlisEfektMi);
  void SecimHalkalariniGuncelle(bool kucultMu);
  void CizgiTakip();
  // A release that never came (the pointer left the window, focus was lost): judge as a release.
  void SecimiBirak();
  // Keyboard play: letters select wheel buttons, Backspace undoes, Return judges, Escape clears.
  bool TusBasildi(const KeyEvent& e);
  // A booster's key ("1" to "4"): its button is pressed as a tap would press it.
  bool GuclendiriciTusu(const std::string& tus);
  // The wheel can take a letter now (no popup, no word-found sequence, not already solved).
  bool HarfAlabilirMi() const;
  // The wheel button that carries `harf` and is shown, not selected and not in `alinmis`; -1 if none.
  int SerbestButon(const std::string& harf, const std::vector<bool>& alinmis = {}) const;
  // The buttons that spell `kelime` from the current selection on, a free one per letter; empty when
  // the wheel cannot spell it, and then `eksikHarf` (when given) gets the first letter it has no free
  // button for.
  std::vector<int> KelimeButonlari(const std::string& kelime, std::string* eksikHarf = nullptr) const;
  bool EkranAcikMi() const;
  // txCevap shows the selected letters.
  void CevapYazisiniYenile();

  // ---- Curtain, sparks and the card ----
  float GetPerdeBirim(int kareNo) const;
  void HedefFotoKareleriGuncelle(int kacAdet);
  void PerdeKur(int c);
  void KareGorunum(int kare);
  void KareVur(int kare, UcanAtesKod& ates);
  bool PerdeyeVur(int kare, int kartNo);
  Routine KelimeBulunduEfekt();
  void KelimeBulunduBaslat();
  Routine KartGosterEfekt();
  void KartOdulToplaButon(bool videoIzlediMi);
  // The card panel's "2X" button: a rewarded advert that doubles the card's coins.
  void KartOdulReklamButon();
  void UIGuncelle();
  bool KartPaneliAcikMi() const;
  // The card or chest overlay on screen (the card's first), or nullptr.
  Node* AcikOrtu() const;
  // Lands every spark still in flight at once, and the hammer's blow (the app is closing; its hits
  // must be saved).
  void UcanlariIndir();
  // Another letter spark of the word is still on its way.
  bool BaskaKivilcimUcuyorMu(const UcanAtesKod* haric) const;

  // ---- Word feedback (Oyun.Efekt.cpp) ----
  Routine CokiyiEfekt(int iHarfSayisi);
  Routine AyipKelimeEfekt();
  Routine YaziGosterEfekt(std::string sYazi);
  Routine KelimeYanlisEfekt();
  // (feedback: further members go here)

  // ---- Extra words and the chest (Oyun.Sandik.cpp) ----
  void ExtraKelimeListesiGuncelle(const std::string& sEklenecek);
  // The payment of a valid extra word spelled on the wheel (the text of txCevap).
  void ExtraKelimeOde(const std::string& kelime);
  void ExtraKelimeListesiButon();
  Routine SandikExtraYaziGoster();
  Routine SandikAcEfekt();
  void SandikOduluAlButon();
  // The chest's rewarded advert (reward number 1), offered on the chest overlay.
  void SandikReklamButon();
  // A chest coin has landed on the chest.
  void SandikJetonuVardi();
  bool SandikPaneliAcikMi() const;
  // The puzzle screen starts with a full chest that was never collected: open it again.
  void DoluSandigiAc();
  // The chest's advert has paid (reward number 1): empties the chest and closes its overlay. False,
  // with nothing changed, when the chest overlay is not shown; the caller then pays nothing.
  bool SandikReklamOdulu();
  // The chest opening runs (from the first fade step until the collect controls have grown).
  bool SandikAciliyorMu() const { return sandikAciliyorMu_; }
  // (chest: further members go here)

  // ---- Meanings of the found words (Oyun.Anlam.cpp) ----
  // The list panel's entries show the words of the found-words record `kayit`.
  void ExtraKelimeGirisleriniGuncelle(const std::string& kayit);
  // Entry `sira` of the list was tapped: its word's meaning shows under the list.
  void ExtraKelimeAnlamButon(int sira);
  // The answer was found: its meaning is one tap away on the question panel until the next one.
  void CevapAnlaminiHazirla(const std::string& cevap);
  // The question panel's meaning control: shows or hides the last answer's meaning.
  void CevapAnlamButon();
  // "EVLERDE → ev: …", "EV: …", or the word with "no meaning known".
  std::string AnlamYazisi(const std::string& kelime);
  static constexpr size_t kExtraKelimeGirisSay = 36;
  std::array<Node*, kExtraKelimeGirisSay> btnExtraKelimeGirisleri{};
  std::array<Node*, kExtraKelimeGirisSay> txExtraKelimeGirisleri{};
  Node* txExtraKelimeAnlam = nullptr;
  Node* btnCevapAnlam = nullptr;
  Node* txCevapAnlamDugme = nullptr;
  Node* goCevapAnlam = nullptr;
  Node* txCevapAnlam = nullptr;

  // ---- Tutorial, intros, reward-ad button (Oyun.Ogretim.cpp) ----
  Routine ReklamButonGoster(bool ikireklamarasiMi);
  void ReklamButonGosterBaslat(bool ikireklamarasiMi);
  // The question set-up hides the reward-ad button: its routine, if one runs, ends with it.
  void ReklamButonGizle();
  void IntroGoster(int introNo);
  Routine ParmakHareketEttir();
  // Starts the hand, stopping one that still runs.
  void ParmakBaslat();
  // The hand's waypoints for the question on screen, in canvas units.
  std::vector<Vec3> ParmakMevkileri() const;
  // The hand's trail on (drawing, 7 s long) or off (gone).
  void ParmakIzi(bool acikMi);
  // The game screen is shown, normal play is on (the shuffle button shows) and no popup is open.
  bool ReklamButonuGosterilebilirMi() const;
  // (tutorial: further members go here)

  // ---- Boosters (Oyun.Ipucu.cpp) ----
  int AcilacakHarfNo() const;
  void IpucuButon();
  void CekicButon();
  Routine CekicButonislemleri();
  // A hammer still flying strikes at once (the app is closing: what was paid for must be saved).
  void CekicIndir();
  void KaristirButon();
  Routine GOYerDegistir(Node* go1, Node* go2);
  void RoketButon();
  // (boosters: further members go here)

  // Components.
  Genel* genelKod = nullptr;
  ReklamKod* reklamKod = nullptr;
  RekorServis* rekorKod = nullptr;
  BulutKod* bulutKod = nullptr;

  std::array<Vec3, kHarfSay> vMevkiler{};
  std::vector<Vec3> mevkiler;
  std::array<Node*, kHarfSay> goHarfSec{};
  std::array<Node*, kHarfSay> goHarfKelime{};
  std::array<Node*, kAtesSay> goUcanAtes{};
  std::array<Node*, 4> panelKartGoster{};
  std::array<Node*, 7> panelSandikAc{};
  std::array<Node*, kHarfPatlamaSay> psHarfPatlama{};
  std::array<Node*, kFotoPatlamaSay> psFotoPatlama{};
  std::array<Node*, kKareSay> imFotoKareler{};
  std::vector<std::string> spFotolar;  // card pictures by card index, decoded by the renderer on first use
  std::array<std::string, 5> spPerde{};
  Node* imKart = nullptr;
  Node* imAyipKelime = nullptr;
  Node* imAyipEmoji = nullptr;
  Node* imYaziGoster = nullptr;
  Node* txAyipKelime = nullptr;
  Node* txYaziGoster = nullptr;
  std::array<Node*, 5> imCokiyi{};
  std::array<Node*, 5> txCokiyi{};
  std::array<Node*, kHarfSay> txHarfSec{};
  std::array<Node*, kHarfSay> txHarfKelime{};
  Node* txBilgiBalon = nullptr;
  Node* txCevap = nullptr;
  Node* txSoru = nullptr;
  Node* txKart = nullptr;
  Node* txSandik = nullptr;
  Node* txExtraKelimeYuzde = nullptr;
  Node* txJeton = nullptr;
  Node* txKartAciklama = nullptr;
  Node* txExtraKelimeler = nullptr;
  Node* goIntro = nullptr;
  Node* goIntroOk = nullptr;
  std::array<Node*, 3> goIntroYeri{};    // where each intro's bubble goes
  std::array<Node*, 3> goIntroOkYeri{};  // and its arrow, in the bubble's space
  Node* goParmak = nullptr;
  Node* goCevap = nullptr;
  Node* goSoru = nullptr;
  Node* goUcanIpucu = nullptr;
  Node* goKaristirButon = nullptr;
  Node* goKart = nullptr;
  Node* panelExtraKelimeListesi = nullptr;
  Node* goReklamButon = nullptr;
  Node* goCekic = nullptr;
  Node* goCekicButon = nullptr;
  Node* goIpucuButon = nullptr;
  Node* goRoketButon = nullptr;
  Node* goOgretim = nullptr;
  Node* goKartOrtasiGuncelleButon = nullptr;
  Node* rtExtraKelimeIbre = nullptr;
  Node* cizgi = nullptr;
  std::vector<int> seciliHarfler;
  std::array<HarfSecKod*, kHarfSay> harfSecKodlar{};
  std::array<UcanAtesKod*, kAtesSay> ucanAtesKodlar{};
  UcanIpucuKod* ucanIpucuKod = nullptr;
  bool secimMi = false;
  bool kelimeBulunduEfektMi = false;
  bool cokiyiEfektMi = false;
  bool ayipKelimeEfektMi = false;
  bool yaziGosterEfektMi = false;
  bool rekBtnGosterEfektMi = false;
  Vec3 dokunMevki{};
  std::array<Renk32, 4> renkler{};
  std::vector<int> harfSirasi;
  std::string sSoru;
  std::string sKelime;
  std::string sBitisikKelime;
  float fPerdeToplamBaslangic = 0;
  std::array<float, 47> fPerdeGuncelDegerler{};
  std::array<int, kHarfSay> iHedefFotoKareler{};
  int iKaristirSay = 0;
  int iSecSesSay = 0;
  int iRoketHakki = 3;
  bool parmakHareketBitirMi = false;

  // The answer has been judged right and the next question is not set up yet: nothing may judge,
  // select or open a letter in between.
  bool cozulduMu = false;
  // The wheel letters of the current question, one text per button (letters, not bytes).
  std::vector<std::string> harfler;
  // The spelled word's letters, one per selected button in selection order.
  std::vector<std::string> cevapHarfleri;

 private:
  void SahneBagla();
  void AnlamDugumleriniBul();
  Node* Bul(const std::string& ad);
  void ParcalariTamamla();
  void HarfButonlariniKur();
  void KivilcimlariKur();
  void SoruyuKur(int q);
  int SoruNumarasi();
  bool SoruOynanirMi(int q) const;
  // The first playable question from `ilk` up to (not including) `son`, or -1; each one passed is
  // logged.
  int SonrakiOynanirSoru(int ilk, int son);
  // No question to ask: an empty clue, no boxes and no wheel.
  void SoruYok();
  void SoruSonrasi(int q);
  std::string& EkHarfKaydi();
  void SoruKutulariniDiz(int harfSay);
  void GuclendiricileriGoster(int q);
  void SorulanlaraEkle(int yeniSoru);
  void HarfYaz(const std::string& harf);
  void YanlisKelime(const std::string& w);

  RoutineId soruSorId_;
  RoutineId kartYukleId_;
  RoutineId kelimeBulunduId_;
  RoutineId kartGosterId_;
  bool kartAciliyorMu_ = false;       // the card opening routine is still running
  float kartMevkiY_ = 0;              // the card frame's resting height
  std::vector<int> bekleyenKareler_;  // squares of the word whose sparks have not left yet
  std::vector<std::unique_ptr<Node>> yedekDugumler_;

  // Private state by concern.
  // (feedback)
  // The congratulation clears the hint, rocket and reward-ad buttons of the solved question.
  void TebrikButonlariniGizle();
  // (chest)
  bool sandikAciliyorMu_ = false;  // SandikAcEfekt runs
  // (meanings)
  std::string sonCevap_;  // the answer found last, whose meaning the question panel offers
  int sonCevapDilNo_ = 0;
  RoutineId sandikYaziId_;  // the extra-word banner's run
  // (tutorial)
  // Waits while a drag runs; then sets parmakBitsin_ when the hand must end (the game screen is
  // hidden or the answer found).
  Routine ParmakBekle();
  // Moves the hand to `hedef` at `hiz` world units a second (ends early with parmakBitsin_).
  Routine ParmakGit(Vec3 hedef, float hiz);
  bool parmakBitsin_ = false;
  RoutineId parmakId_;
  RoutineId reklamButonId_;
  Vec3 reklamButonYeri_{};  // the reward-ad button's place while it shakes
  bool reklamButonSallaniyorMu_ = false;
  // (boosters)
  bool GuclendiriciKilitliMi() const;
  // Enough coins for `bedel`; otherwise the market opens with its coin warning.
  bool JetonYeterMi(int bedel);
  void JetonHarca(int bedel);
  int CarkHarfSayisi() const;  // letters on the wheel: answer and decoys
  bool CekicHedefiDuruyorMu();
  // The hammer's blow on the wheel's last button: the decoy leaves the wheel and the record.
  void CekicDarbesi(size_t i);
  bool RoketAtilabilirMi() const;
  bool cekicUcuyorMu_ = false;  // bought, and its blow not struck yet
  int cekicSoru_ = -1;          // the question and language a flying hammer was bought for
  int cekicDil_ = -1;
};

}  // namespace zelvuna
