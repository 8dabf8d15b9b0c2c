// Asking a question: retiring the last one, the decoy letters, the wheel, the pop-in; and loading
// the card the player is working on.

#include "puzzle/Oyun.hpp"

#include <algorithm>
#include <cmath>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/HarfSecKod.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/UcanIpucuKod.hpp"
#include "services/BulutKod.hpp"
#include "services/RekorServis.hpp"

namespace zelvuna {

namespace {

constexpr double kAdim = 0.005;  // one animation step: one frame
// The card panel is polled at this interval, so the question goes on up to half a second after the
// panel closes.
constexpr double kKartPaneliBekle = 0.5;
constexpr float kSoruDisari = -1500;
constexpr float kSoruGiris = 1500;
// Must divide both 1500-unit slides evenly. SoruSor does not set the panel to 0 after its loop, so
// it is 1500 / 75 = 20 whole steps that bring it to rest exactly there.
constexpr float kSoruKayma = 75;
constexpr float kKartYukseklik = 750;
constexpr float kKartKayma = 25;
constexpr int kYedekSoruIlk = 5;
constexpr int kYedekSoruSon = 29;  // inclusive
constexpr size_t kEnAzCevap = 3;   // letters of the shortest answer
// Wheel buttons in the order they pop in. Each index from 0 to 7 has to appear once: SoruyuKur
// shrinks the buttons to scale 0, and one left out here would stay invisible.
constexpr std::array<int, 8> kBelirmeSirasi{4, 2, 6, 3, 5, 0, 7, 1};
constexpr float kCarkYaricap = 360;
constexpr float kCarkYaricapAdim = 14.4f;
constexpr float kButonOlcek = 0.89f;
constexpr float kAcikHarfAlfa = 255;
constexpr float kKutuAralik = 16;  // between answer boxes, canvas units

void Olcekle(Node* n, float s) { n->SetLocalScale({s, s, s}); }

}  // namespace

// Two runs of SoruSor at once would both push goSoru and both set up a question, hence the stop
// before the start.
void Oyun::SoruSorBaslat() {
  if (soruSorId_ && engine().GetScheduler().IsRunning(soruSorId_)) StopRoutine(soruSorId_);
  soruSorId_ = StartRoutine(SoruSor());
}

void Oyun::KartYukleBaslat() {
  if (kartYukleId_ && engine().GetScheduler().IsRunning(kartYukleId_)) StopRoutine(kartYukleId_);
  kartYukleId_ = StartRoutine(KartYukle());
}

void Oyun::OyunEkraninaGir() {
  // Already at the left end, the panel skips the slide-out loop in SoruSor, and the old question
  // is not seen leaving.
  goSoru->SetLocalPosition({kSoruDisari, 0, 0});
  UIGuncelle();
  KartYukleBaslat();
  // A solve that is still running asks the next question itself.
  bool cozumSuruyor = kelimeBulunduId_ && engine().GetScheduler().IsRunning(kelimeBulunduId_);
  if (!cozumSuruyor) SoruSorBaslat();
  DoluSandigiAc();
}

void Oyun::OyunEkranindanCik() {
  if (secimMi) SecimiTemizle(false);
  SecimHalkalariniGuncelle(false);
}

// Runs the whole change of question over many frames. The controls go first, then the old panel
// slides out to the left; the new question is written while the panel is off screen, and the panel
// comes in from the right. The boosters return only after the letters have popped in, so they
// cannot be tapped during the set-up.
Routine Oyun::SoruSor() {
  genelKod->services().log.Info("SORU SOR");
  for (Node* n : {goParmak, goKaristirButon, goIpucuButon, goRoketButon, goCekicButon, goIntro}) n->SetActive(false);
  ReklamButonGizle();
  for (Node* n : goHarfSec) n->SetActive(false);
  for (int i = 0; i < 4; ++i) imCokiyi[static_cast<size_t>(i)]->SetActive(false);

  while (KartPaneliAcikMi()) co_await Wait(kKartPaneliBekle);
  while (goSoru->LocalPosition().x > kSoruDisari) {
    goSoru->SetLocalX(goSoru->LocalPosition().x - kSoruKayma);
    co_await Wait(kAdim);
  }

  int q = SoruNumarasi();
  // With nothing to ask, the routine ends here and the boosters hidden above stay hidden.
  if (q < 0) {
    SoruYok();
    co_return;
  }
  SoruyuKur(q);
  int n = static_cast<int>(harfler.size());
  // Fewer letters get bigger buttons: 5 letters give k = 1.15. All four pop-in values scale with
  // k, so the step count does not depend on the letter count: three steps up (0.993k passes
  // 0.99k), two down (0.881k passes 0.89k), then the scale is set to exactly 0.89k. That is the
  // size HarfToplariMevkiHesapla uses too.
  float k = 1 + 0.05f * static_cast<float>(kHarfSay - n);
  float tepe = 0.99f * k, buyume = 0.331f * k, dinlenme = 0.89f * k, kuculme = 0.056f * k;
  goSoru->SetLocalPosition({kSoruGiris, 0, 0});

  while (goSoru->LocalPosition().x > 0) {
    goSoru->SetLocalX(goSoru->LocalPosition().x - kSoruKayma);
    co_await Wait(kAdim);
  }
  for (int i : kBelirmeSirasi) {
    Node* b = goHarfSec[static_cast<size_t>(i)];
    if (!b->ActiveSelf()) continue;
    while (b->LocalScale().x < tepe) {
      b->SetLocalScale(b->LocalScale() + Vec3{buyume, buyume, buyume});
      co_await Wait(kAdim);
    }
    genelKod->SesCal("Pırtlama");
    while (b->LocalScale().x > dinlenme) {
      b->SetLocalScale(b->LocalScale() - Vec3{kuculme, kuculme, kuculme});
      co_await Wait(kAdim);
    }
    Olcekle(b, dinlenme);
  }

  // Letters a hint opened before the question was left stay open.
  for (int i = 0; i < genelKod->veri.acikHarfSay; ++i) {
    int h = AcilacakHarfNo();
    if (h < 0) break;
    txHarfKelime[static_cast<size_t>(h)]->SetActive(true);
  }
  GuclendiricileriGoster(q);
  SoruSonrasi(q);
}

// Keeps the saved question if it is playable, otherwise moves to the next playable one, and falls
// back to a random draw when none follows. The result is saved only if it differs from the stored
// number.
int Oyun::SoruNumarasi() {
  const int sayi = genelKod->iToplamSoruSay;
  const int kayitli = genelKod->VeriGet("soru");
  int q = kayitli >= 0 ? SonrakiOynanirSoru(kayitli, sayi) : -1;
  if (q < 0 && sayi > 0) {
    // A player who has solved every question goes on with a random early one; a short list keeps
    // the draw inside itself.
    int son = std::min(kYedekSoruSon, sayi - 1);
    // Range leaves out its upper bound, hence son + 1. With 20 questions the draw is from 5 to 19;
    // with 3 questions both ends become 2.
    int ilk = std::min(kYedekSoruIlk, son);
    int cekilen = genelKod->services().random.Range(ilk, son + 1);
    q = SonrakiOynanirSoru(cekilen, sayi);
    // The search above covered the draw up to the end of the list; this one covers the part before
    // it, so -1 means that no question at all is playable.
    if (q < 0) q = SonrakiOynanirSoru(0, cekilen);
  }
  if (q < 0) {
    genelKod->services().log.Error("SORU YOK");
    return -1;
  }
  if (q != kayitli) genelKod->VeriSet("soru", q, false);
  return q;
}

// An answer the wheel can hold: 3 to 8 letters, as the content check demands.
bool Oyun::SoruOynanirMi(int q) const {
  // The list holds pairs: question q has its answer at 2q and its clue at 2q + 1, so question 3
  // uses entries 6 and 7. Testing the clue's index covers both.
  const auto& liste = genelKod->soru.liste;
  if (q < 0 || static_cast<size_t>(2 * q + 1) >= liste.size()) return false;
  size_t n = HarfleriAyir(liste[static_cast<size_t>(2 * q)]).size();
  return n >= kEnAzCevap && n <= static_cast<size_t>(kHarfSay);
}

int Oyun::SonrakiOynanirSoru(int ilk, int son) {
  for (int q = ilk; q < son; ++q) {
    if (SoruOynanirMi(q)) return q;
    const auto& liste = genelKod->soru.liste;
    // A question can also be refused because its index is past the end, so the index is tested
    // again before the answer is read for the log.
    std::string cevap = static_cast<size_t>(2 * q) < liste.size() ? liste[static_cast<size_t>(2 * q)] : "";
    genelKod->services().log.Error("Soru Atlandı: " + std::to_string(q) + " \"" + cevap + "\"");
  }
  return -1;
}

// Writes question q into the boxes and the wheel. Order matters: EkHarfleriSec reads sKelime, and
// HarfToplariMevkiHesapla needs the final size of harfler.
void Oyun::SoruyuKur(int q) {
  SecimiTemizle(false);
  cozulduMu = false;
  // A hint still on its way is counted among the opened letters already: the question opens that
  // many again once its letters are in, so landing it as well would open one more than was paid.
  if (ucanIpucuKod && goUcanIpucu->ActiveSelf()) ucanIpucuKod->Yokol();
  const auto& liste = genelKod->soru.liste;
  bool var = q >= 0 && static_cast<size_t>(2 * q + 1) < liste.size();
  sKelime = var ? liste[static_cast<size_t>(2 * q)] : "";
  goOgretim->SetActive(q >= 0 && q < 2);
  std::vector<std::string> cevap = HarfleriAyir(sKelime);
  if (cevap.size() > kHarfSay) cevap.resize(kHarfSay);
  EkHarfleriSec();
  std::string ek = EkHarfKaydi();
  sBitisikKelime = sKelime + (ek == "*" ? "" : ek);
  // The answer's letters come first and the decoys after them, so an index below cevap.size()
  // means the same letter in the wheel and in the boxes. Only the places on the wheel are
  // shuffled, not this list.
  harfler = HarfleriAyir(sBitisikKelime);
  if (harfler.size() > kHarfSay) harfler.resize(kHarfSay);
  sSoru = SatirSonlariniCoz(var ? liste[static_cast<size_t>(2 * q + 1)] : "");
  txSoru->text->text = sSoru;
  HarfToplariMevkiHesapla();
  for (size_t i = 0; i < kHarfSay; ++i) {
    Node* harf = txHarfKelime[i];
    harf->text->text.clear();
    harf->text->color.a = kAcikHarfAlfa / 255.0f;
    // Overrides the scale HarfToplariMevkiHesapla has just set, so that SoruSor can grow the
    // button from nothing.
    Olcekle(goHarfSec[i], 0);
    goHarfKelime[i]->SetActive(false);
    goHarfSec[i]->SetActive(false);
    // The letter is written into its box below but stays hidden until something opens it.
    harf->SetActive(false);
    txHarfSec[i]->text->text.clear();
    if (i >= harfler.size()) continue;
    goHarfSec[i]->SetActive(true);
    txHarfSec[i]->text->text = harfler[i];
    if (i < cevap.size()) {
      goHarfKelime[i]->SetActive(true);
      harf->text->text = harfler[i];
    }
  }
  SoruKutulariniDiz(static_cast<int>(cevap.size()));
}

void Oyun::SoruYok() {
  SecimiTemizle(false);
  cozulduMu = false;
  sKelime.clear();
  sBitisikKelime.clear();
  harfler.clear();
  sSoru.clear();
  txSoru->text->text.clear();
  goOgretim->SetActive(false);
  for (size_t i = 0; i < kHarfSay; ++i)
    for (Node* n : {goHarfKelime[i], goHarfSec[i], txHarfKelime[i]}) n->SetActive(false);
  // SoruSor has left the panel off screen on the left; without this the empty question would not
  // be in view.
  goSoru->SetLocalPosition({0, 0, 0});
}

// The current language's decoy record, returned by reference so that callers can change it in
// place. Empty means no decoy is stored, "*" means the question goes without decoys, and anything
// else is the letters themselves. A language number out of range uses entry 0.
std::string& Oyun::EkHarfKaydi() {
  auto& liste = genelKod->veri.ekHarfler;
  int d = genelKod->veri.dilNo;
  if (liste.size() < static_cast<size_t>(kDilListeBoyu)) liste.resize(kDilListeBoyu);
  return liste[static_cast<size_t>(d >= 0 && d < kDilListeBoyu ? d : 0)];
}

// Picks decoys only when the record is empty, so a question asked again keeps the ones it had.
// Letters found in the answer are left out of the draw. A 5-letter answer gets one from sYaz[0] (6
// letters) and one from sYaz[1] (7); a 6-letter answer stops after the first.
void Oyun::EkHarfleriSec() {
  std::string& e = EkHarfKaydi();
  std::vector<std::string> cevap = HarfleriAyir(sKelime);
  size_t l = cevap.size();
  auto cevaptaMi = [&](const std::string& h) { return std::find(cevap.begin(), cevap.end(), h) != cevap.end(); };
  auto ayikla = [&](size_t i) {
    std::vector<std::string> kalan;
    const auto& sYaz = genelKod->sYaz;
    if (i < sYaz.size())
      for (auto& h : HarfleriAyir(sYaz[i]))
        if (!cevaptaMi(h)) kalan.push_back(h);
    return kalan;
  };
  Random& rastgele = genelKod->services().random;
  if (e.empty() && l <= 6) {
    std::vector<std::string> sesli = ayikla(0), sessiz = ayikla(1);
    if (!sesli.empty()) e = sesli[static_cast<size_t>(rastgele.Range(0, static_cast<int>(sesli.size())))];
    if (l + HarfleriAyir(e).size() <= 6 && !sessiz.empty())
      e += sessiz[static_cast<size_t>(rastgele.Range(0, static_cast<int>(sessiz.size())))];
  }
  // Also catches a stored record that does not fit: 6 letters with 2 stored decoys would make 8,
  // so the record becomes "*". An 8-letter answer ends here as well.
  if (e != "*" && l + HarfleriAyir(e).size() > 7) e = "*";
}

void Oyun::HarfToplariMevkiHesapla() {
  HarfSirasiKaristir();
  int n = static_cast<int>(harfler.size());
  // Fewer letters sit on a smaller circle: with 5 letters the radius is 360 - 14.4 * 3 = 316.8 and
  // the scale 0.89 * 1.15 = 1.0235.
  float r = kCarkYaricap - kCarkYaricapAdim * static_cast<float>(kHarfSay - n);
  float s = kButonOlcek * (1 + 0.05f * static_cast<float>(kHarfSay - n));
  for (int k = 0; k < n && k < static_cast<int>(harfSirasi.size()); ++k) {
    // Slot 0 is at 90 degrees and the rest follow evenly, 72 degrees apart for 5 letters.
    // vMevkiler is indexed by slot, while harfSirasi tells which button stands in it.
    double aci = (360.0 / n * k + 90) * M_PI / 180.0;
    vMevkiler[static_cast<size_t>(k)] = {r * static_cast<float>(std::cos(aci)), r * static_cast<float>(std::sin(aci)),
                                         1};
    int b = harfSirasi[static_cast<size_t>(k)];
    if (b < 0 || b >= kHarfSay) continue;
    Node* buton = goHarfSec[static_cast<size_t>(b)];
    Olcekle(buton, s);
    buton->SetLocalPosition(vMevkiler[static_cast<size_t>(k)]);
  }
}

// Builds a random permutation of 0 to n - 1 by inserting each index at any place, both ends
// included. For n = 3: {2}, then perhaps {2, 0}, then {1, 2, 0}.
void Oyun::HarfSirasiKaristir() {
  int n = static_cast<int>(harfler.size());
  harfSirasi.clear();
  if (n <= 0) return;
  harfSirasi.push_back(n - 1);
  Random& rastgele = genelKod->services().random;
  for (int i = 0; i <= n - 2; ++i) {
    int yer = rastgele.Range(0, static_cast<int>(harfSirasi.size()) + 1);
    harfSirasi.insert(harfSirasi.begin() + yer, i);
  }
}

// The answer boxes of this question stand centred in their row.
void Oyun::SoruKutulariniDiz(int harfSay) {
  if (harfSay <= 0) return;
  float genislik = goHarfKelime[0]->Size().x * std::fabs(goHarfKelime[0]->LocalScale().x) + kKutuAralik;
  // Half of the harfSay - 1 gaps lie on each side of 0: five boxes start at -2 widths and end at
  // +2.
  float bas = -genislik * static_cast<float>(harfSay - 1) / 2;
  for (int i = 0; i < harfSay; ++i)
    goHarfKelime[static_cast<size_t>(i)]->SetLocalX(bas + genislik * static_cast<float>(i));
}

// The boosters arrive step by step: shuffle and hint from question 2, hammer from 3, rocket from
// 4. The hammer also needs a decoy to strike, and the rocket a use left.
void Oyun::GuclendiricileriGoster(int q) {
  goKaristirButon->SetActive(q > 1);
  goIpucuButon->SetActive(q > 1);
  goRoketButon->SetActive(q >= 4 && iRoketHakki > 0);
  const std::string& e = EkHarfKaydi();
  goCekicButon->SetActive(q >= 3 && !e.empty() && e != "*");
}

void Oyun::SoruSonrasi(int q) {
  if (q >= 5) {
    ReklamButonGosterBaslat(false);
    if (bulutKod) bulutKod->SetStats(false);
  }
  if (q >= 0 && q <= 1) ParmakBaslat();
  // Questions 2, 3 and 4 show intros 1, 2 and 3.
  if (q >= 2 && q <= 4) IntroGoster(q - 1);
}

// Lifts the card out of its place, changes the picture and the curtain there, then lowers it,
// normally in 750 / 25 = 30 steps.
Routine Oyun::KartYukle() {
  UIGuncelle();
  goKart->SetLocalY(kartMevkiY_ + kKartYukseklik);
  int c = genelKod->VeriGet("kart");
  size_t resim = static_cast<size_t>(KartResimNo(c, genelKod->iToplamKartSay));
  imKart->image->picture = resim < spFotolar.size() ? spFotolar[resim] : "";
  PerdeKur(c);
  // kartMevkiY_ is read again at each step because OnScreenShape can change it during the slide;
  // the assignment after the loop ends on the current value.
  while (goKart->LocalPosition().y > kartMevkiY_) {
    goKart->SetLocalY(goKart->LocalPosition().y - kKartKayma);
    co_await Wait(kAdim);
  }
  goKart->SetLocalY(kartMevkiY_);
  if (rekorKod) rekorKod->TumRekorlariYolla();
}

}  // namespace zelvuna
