// The curtain over the card: its hit points, the squares the sparks aim at, the word-found
// sequence that sends them, the card opening and its reward, and the counters on screen.

#include "puzzle/Oyun.hpp"

#include <algorithm>
#include <cmath>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/UcanAtesKod.hpp"
#include "services/ReklamKod.hpp"

namespace zelvuna {

namespace {

constexpr float kYeniOyuncuPerde = 37;  // the first card starts with this many units broken
constexpr double kHarfAraligi = 0.1;
constexpr size_t kSorulanlarSiniri = 750;
constexpr size_t kSorulanlarKirpma = 5;
constexpr int kKartOdulu = 100;
constexpr int kKartOduluVideo = 200;
constexpr int kKartOdulJetonSay = 20;
constexpr int kKartReklamOdulNo = 2;
constexpr float kReklamPerdeSiniri = 7;

// A square's type from the layout, held to the four known types.
int KareTuru(int32_t deger) { return std::clamp(deger, 1, 4); }
// Types 1 to 4 hold 1, 1, 1.5 and 2 units, which the unit of KareBirim splits into 1, 2, 3 and 4
// hits. Halves are exact in float, so KareGorunum can compare with ==.
float KareCan(int tur) { return tur < 2 ? 1.0f : static_cast<float>(tur) * 0.5f; }
float KareBirim(int tur) { return tur < 2 ? 1.0f : 0.5f; }

}  // namespace

// ---- Curtain model ----

float Oyun::GetPerdeBirim(int kareNo) const {
  if (kareNo == kSonKare) return 1.0f;
  if (kareNo < 0 || kareNo >= kSonKare) return 1.0f;
  const auto& perde = KartPerde(genelKod->kart, genelKod->VeriGet("kart"));
  return KareBirim(KareTuru(perde[static_cast<size_t>(kareNo)]));
}

// Rebuilds the squares from the stored progress, which is one sum of broken units and not a state
// per square. c must be the current card, because KareGorunum finds the layout through the stored
// "kart".
void Oyun::PerdeKur(int c) {
  const auto& perde = KartPerde(genelKod->kart, c);
  float toplam = 1;  // the final square
  for (int32_t v : perde) toplam += KareCan(KareTuru(v));
  fPerdeToplamBaslangic = toplam;
  imFotoKareler[kSonKare]->SetActive(true);
  fPerdeGuncelDegerler[kSonKare] = 1;

  float& fotoPerde = genelKod->veri.fotoPerde;
  if (c == 0 && genelKod->VeriGet("soru") == 0) fotoPerde = std::max(fotoPerde, kYeniOyuncuPerde);
  // Stored progress may come from a damaged disk: it never breaks the final square by itself.
  if (!std::isfinite(fotoPerde) || fotoPerde < 0) fotoPerde = 0;
  // Keeps the final square's 1 unit standing, so the card still needs a real hit to open after
  // loading.
  fotoPerde = std::min(fotoPerde, toplam - 1);

  float p = fotoPerde;
  for (size_t i = 0; i < kSonKare; ++i) {
    int tur = KareTuru(perde[i]);
    float h = KareCan(tur);
    Node* kare = imFotoKareler[i];
    kare->SetActive(true);
    kare->image->picture = spPerde[static_cast<size_t>(tur)];
    // Progress is spent in index order. With 2 units on squares of type 1, 3 and 2, the first is
    // broken, the second falls from 1.5 to 0.5 and the third keeps its full 1.
    if (p > h) {
      fPerdeGuncelDegerler[i] = 0;
      p -= h;
    } else if (p > 0) {
      fPerdeGuncelDegerler[i] = h - p;
      p = 0;
    } else {
      fPerdeGuncelDegerler[i] = h;
    }
    KareGorunum(static_cast<int>(i));
  }
}

void Oyun::KareGorunum(int kareNo) {
  if (kareNo < 0 || kareNo >= kSonKare) return;
  int tur = KareTuru(KartPerde(genelKod->kart, genelKod->VeriGet("kart"))[static_cast<size_t>(kareNo)]);
  float r = fPerdeGuncelDegerler[static_cast<size_t>(kareNo)];
  ImagePart& im = *imFotoKareler[static_cast<size_t>(kareNo)]->image;
  if (tur <= 2) {
    im.picture = spPerde[static_cast<size_t>(tur)];
    im.fill = std::clamp(r, 0.0f, 1.0f);
    if (tur == 1 && r < 1) im.fill = r > 0 ? r : 0;
    return;
  }
  // For types 3 and 4, a rest of 2 shows picture 4 and 1.5 shows picture 3, both full; 1 shows
  // picture 3 and 0.5 shows picture 2, both half filled.
  if (r == 0) {
    im.fill = 0;
  } else if (r > 1) {
    im.fill = 1;
    im.picture = spPerde[static_cast<size_t>(std::clamp(static_cast<int>(2 * r), 1, 4))];
  } else {
    im.fill = 0.5f;
    im.picture = spPerde[r == 1 ? 3 : 2];
  }
}

void Oyun::HedefFotoKareleriGuncelle(int kacAdet) {
  iHedefFotoKareler.fill(kHedefYok);
  // The last brick stands for the whole curtain, as targets are given out from the lowest index
  // up. Once it is gone, only the first entry gets a target.
  if (fPerdeGuncelDegerler[kSonKare - 1] <= 0) {
    iHedefFotoKareler[0] = kSonKare;
    return;
  }
  kacAdet = std::clamp(kacAdet, 0, kHarfSay);
  if (kacAdet > 1) {
    // Damage is tried on a copy, so a square gets as many sparks as it has hits left. With 1 unit
    // left on a type 4 square followed by a type 1 square, three sparks aim at the first, the
    // first and the second. Sparks beyond the last standing unit stay at kHedefYok.
    std::array<float, kKareSay> kopya{};
    std::copy_n(fPerdeGuncelDegerler.begin(), kKareSay, kopya.begin());
    for (int j = 0; j < kacAdet; ++j) {
      for (int k = 0; k < kKareSay; ++k) {
        if (kopya[static_cast<size_t>(k)] <= 0) continue;
        iHedefFotoKareler[static_cast<size_t>(j)] = k;
        kopya[static_cast<size_t>(k)] -= GetPerdeBirim(k);
        break;
      }
    }
  } else if (kacAdet == 1) {
    for (int k = 0; k < kKareSay; ++k)
      if (fPerdeGuncelDegerler[static_cast<size_t>(k)] > 0) {
        iHedefFotoKareler[0] = k;
        break;
      }
  }
}

// The curtain side of a hit; false when the hit may change nothing (the square is already broken,
// the card is finished, or the spark was sent to a card that has opened since).
bool Oyun::PerdeyeVur(int kare, int kartNo) {
  if (kare < 0 || kare >= kKareSay) return false;
  float& fotoPerde = genelKod->veri.fotoPerde;
  float& kalan = fPerdeGuncelDegerler[static_cast<size_t>(kare)];
  if (kartNo != genelKod->VeriGet("kart") || fotoPerde >= fPerdeToplamBaslangic || kalan <= 0) return false;
  float u = GetPerdeBirim(kare);
  // Both values move by the same unit, so progress plus what still stands keeps adding up to
  // fPerdeToplamBaslangic. PerdeKur relies on that sum to rebuild the squares.
  fotoPerde += u;
  kalan -= u;
  if (kare != kSonKare) {
    KareGorunum(kare);
    return true;
  }
  fotoPerde = 0;
  genelKod->SesCal("Vaav");
  panelKartGoster[0]->SetActive(true);
  imFotoKareler[kSonKare]->SetActive(false);
  kartGosterId_ = StartRoutine(KartGosterEfekt());
  return true;
}

void Oyun::KareVur(int kare, UcanAtesKod& ates) {
  // The result is ignored on purpose of the flow below: a spark that changes nothing still bursts
  // and can trigger the save.
  PerdeyeVur(kare, ates.iKartNo);
  Node* kareNode = imFotoKareler[static_cast<size_t>(std::clamp(kare, 0, kKareSay - 1))];
  Node* patlama = nullptr;
  if (ates.roketMi) {
    for (Node* p : psFotoPatlama)
      if (!p->particles->playing) {
        patlama = p;
        break;
      }
    // All eight busy: the first one starts over.
    if (!patlama) patlama = psFotoPatlama[0];
  } else {
    patlama = psFotoPatlama[static_cast<size_t>(std::clamp(ates.iHedefNo, 0, kFotoPatlamaSay - 1))];
  }
  patlama->SetWorldPosition(kareNode->WorldPosition());
  patlama->particles->Play();
  genelKod->SesCal("Kırılma");
  // The rocket saves at once; a word saves when its last spark has landed.
  if (ates.roketMi || !BaskaKivilcimUcuyorMu(&ates)) genelKod->VeriYaz();
}

// Sparks still waiting to be launched count as well; otherwise an early one could land between two
// launches and pass for the last. haric leaves out the landing spark, whatever its own flying
// state says.
bool Oyun::BaskaKivilcimUcuyorMu(const UcanAtesKod* haric) const {
  if (!bekleyenKareler_.empty()) return true;
  for (int i = 0; i < kHarfSay; ++i) {
    const UcanAtesKod* k = ucanAtesKodlar[static_cast<size_t>(i)];
    if (k != haric && k->UcuyorMu()) return true;
  }
  return false;
}

bool Oyun::KartPaneliAcikMi() const { return panelKartGoster[0]->ActiveSelf(); }

Node* Oyun::AcikOrtu() const {
  if (KartPaneliAcikMi()) return panelKartGoster[0];
  if (SandikPaneliAcikMi()) return panelSandikAc[0];
  return nullptr;
}

// Applies queued and flying hits at once. The final square must come last: opening the card resets
// fotoPerde, and a brick hit after that would be refused or counted towards the new progress.
void Oyun::UcanlariIndir() {
  CekicIndir();
  // Read once, before a final hit can start the opening that advances "kart"; a later hit carrying
  // the old number then fails the card check in PerdeyeVur.
  int kartNo = genelKod->VeriGet("kart");
  auto sonKareyeMi = [](int kare) { return kare == kSonKare; };
  // Bricks first, the final square last, as in flight.
  for (int kare : bekleyenKareler_)
    if (!sonKareyeMi(kare)) PerdeyeVur(kare, kartNo);
  std::vector<int> bekleyenSon;
  for (int kare : bekleyenKareler_)
    if (sonKareyeMi(kare)) bekleyenSon.push_back(kare);
  bekleyenKareler_.clear();
  for (UcanAtesKod* k : ucanAtesKodlar)
    if (k->UcuyorMu() && !sonKareyeMi(k->iFotoKareNo)) k->Indir();
  for (UcanAtesKod* k : ucanAtesKodlar)
    if (k->UcuyorMu()) k->Indir();
  for (int kare : bekleyenSon) PerdeyeVur(kare, kartNo);
}

// ---- Word found ----

void Oyun::KelimeBulunduBaslat() {
  if (cozulduMu) return;
  cozulduMu = true;
  kelimeBulunduId_ = StartRoutine(KelimeBulunduEfekt());
}

void Oyun::SorulanlaraEkle(int yeniSoru) {
  PreferenceStore& tercih = genelKod->services().prefs;
  std::string s = tercih.GetString("sorulanlar", "*") + std::to_string(yeniSoru) + "*";
  // Numbers sit between stars, as in "*1*2*". One of up to four digits adds at most 5 bytes, so
  // cutting 5 holds the limit. The cut counts bytes: "*1234*1235*" becomes "*1235*".
  if (s.size() > kSorulanlarSiniri) s.erase(0, kSorulanlarKirpma);
  tercih.SetString("sorulanlar", s);
}

Routine Oyun::KelimeBulunduEfekt() {
  goIntro->SetActive(false);
  parmakHareketBitirMi = true;
  kelimeBulunduEfektMi = true;

  int q = genelKod->VeriGet("soru");
  genelKod->VeriSet("soru", q + 1, false);
  SorulanlaraEkle(q + 1);

  EkHarfKaydi() = "";
  goCekicButon->SetActive(false);
  genelKod->veri.acikHarfSay = 0;
  // Besides clearing the list, this call ends in VeriYaz, so the question number and acikHarfSay
  // must be set before it. The curtain hits are saved later, as the sparks land.
  ExtraKelimeListesiGuncelle("#Sıfırla");
  CevapAnlaminiHazirla(sKelime);
  goKaristirButon->SetActive(false);
  cizgi->polyline->points.resize(1);

  int n = static_cast<int>(harfler.size());
  int l = static_cast<int>(HarfleriAyir(sKelime).size());
  HedefFotoKareleriGuncelle(n);
  int kartNo = genelKod->VeriGet("kart");
  // The whole word is queued before the first wait, and the loop removes an entry as its spark
  // starts. UcanlariIndir can therefore still apply the hits of letters not yet launched.
  for (int i = 0; i < std::min(l, kHarfSay); ++i) bekleyenKareler_.push_back(iHedefFotoKareler[static_cast<size_t>(i)]);
  for (int i = 0; i < n; ++i) {
    size_t ui = static_cast<size_t>(i);
    genelKod->SesCal("Puff");
    Node* patlama = psHarfPatlama[ui];
    patlama->SetWorldPosition(goHarfSec[ui]->WorldPosition());
    patlama->particles->startColor = genelKod->butonRengi;
    patlama->particles->Play();
    if (i < l) {
      UcanAtesKod* ates = ucanAtesKodlar[ui];
      if (!bekleyenKareler_.empty()) bekleyenKareler_.erase(bekleyenKareler_.begin());
      ates->iFotoKareNo = iHedefFotoKareler[ui];
      ates->iKartNo = kartNo;
      ates->fotoyaMi = false;
      ates->node().SetActive(true);
      ates->node().SetWorldPosition(goHarfSec[ui]->WorldPosition());
    }
    goHarfSec[ui]->SetActive(false);
    co_await Wait(kHarfAraligi);
  }

  goCevap->SetActive(false);
  kelimeBulunduEfektMi = false;
  iRoketHakki = 3;
  genelKod->services().prefs.SetInt("RktHkk", 3);

  co_await Wait(0.6);
  StartRoutine(CokiyiEfekt(0));
  co_await Wait(1.0);
  genelKod->VeriYaz();
  co_await Wait(0.6);
  // The ad needs more than 7 units still standing: with a total of 40, progress 32 leaves 8 and
  // allows it, while 33 leaves 7 and does not.
  if (fPerdeToplamBaslangic - genelKod->veri.fotoPerde > kReklamPerdeSiniri && !KartPaneliAcikMi() && reklamKod)
    reklamKod->GecisReklamGoster();
  co_await Wait(0.4);
  SoruSorBaslat();
}

// ---- Card opening and reward ----

Routine Oyun::KartGosterEfekt() {
  // While this is set, both reward buttons return early, so the card cannot be collected half
  // open.
  kartAciliyorMu_ = true;
  Node* resim = panelKartGoster[1];
  Node* zemin = panelKartGoster[0];
  int c = genelKod->VeriGet("kart");
  size_t resimNo = static_cast<size_t>(KartResimNo(c, genelKod->iToplamKartSay));
  if (resim->image) {
    resim->image->picture = resimNo < spFotolar.size() ? spFotolar[resimNo] : "";
    resim->image->color = {1, 1, 1, 0};
  }
  zemin->image->color = {0, 0, 0, 0};
  panelKartGoster[2]->SetActive(false);

  txKartAciklama->text->text =
      SatirSonlariniCoz(KartAciklama(genelKod->kart, c, genelKod->veri.dilNo, genelKod->iToplamKartSay));
  // The new card number, the cleared progress and the owed reward belong in the one save below. A
  // wait between them would let another save store the card without its reward.
  genelKod->VeriSet("kart", c + 1, false);
  genelKod->veri.fotoPerde = 0;
  // The reward is owed from the moment the card counts: a quit or a kill before it is collected
  // pays it at the next launch.
  genelKod->AlacakJetonEkle(kKartOdulu);
  genelKod->VeriYaz();

  panelKartGoster[3]->SetActive(false);
  zemin->SetActive(true);
  genelKod->popupVarMi = genelKod->PopupDurumu();
  genelKod->MarketButonunuYerlestir();
  if (genelKod->psHavaiFisek->particles) genelKod->psHavaiFisek->particles->Play();
  genelKod->SesCal("Alkış");
  for (int i = 0; i < 40; ++i) {
    // Forty steps of 5/255 take the backdrop to 200/255, about 78% opaque, in roughly 2 seconds.
    zemin->image->color.a += 5.0f / 255.0f;
    co_await Wait(0.05);
  }
  co_await Wait(2.0);
  genelKod->SesCal("Kart Aç");
  for (int i = 0; i < 25; ++i) {
    if (resim->image) resim->image->color.a += 10.0f / 255.0f;
    co_await Wait(0.04);
  }
  for (size_t p : {2u, 3u}) {
    panelKartGoster[p]->SetLocalScale({0.001f, 0.001f, panelKartGoster[p]->LocalScale().z});
    panelKartGoster[p]->SetActive(true);
  }
  // Both panels grow by the same step, so testing one is enough: from 0.001, twenty steps of 0.05
  // reach 1.001.
  while (panelKartGoster[2]->LocalScale().x < 1) {
    for (size_t p : {2u, 3u}) {
      const Vec3 s = panelKartGoster[p]->LocalScale();
      panelKartGoster[p]->SetLocalScale({s.x + 0.05f, s.y + 0.05f, s.z});
    }
    co_await Wait(0.01);
  }
  kartAciliyorMu_ = false;
}

void Oyun::KartOdulToplaButon(bool videoIzlediMi) {
  // Only an opened card pays, and only once.
  if (!KartPaneliAcikMi() || kartAciliyorMu_) return;
  genelKod->SesCal("Düğme");
  panelKartGoster[0]->SetActive(false);
  genelKod->popupVarMi = genelKod->PopupDurumu();
  genelKod->MarketButonunuYerlestir();
  genelKod->veri.fotoPerde = 0;
  KartYukleBaslat();
  // KartGosterEfekt booked 100 as owed, so 100 is taken back even when the video pays 200; taking
  // more would eat into other owed coins.
  genelKod->AlacakJetonEkle(-kKartOdulu);
  genelKod->JetonOlustur(kKartOdulJetonSay, videoIzlediMi ? kKartOduluVideo : kKartOdulu, false, {0, 0, 0});
}

void Oyun::KartOdulReklamButon() {
  if (!KartPaneliAcikMi() || kartAciliyorMu_) return;
  genelKod->SesCal("Düğme");
  // Nothing is paid here and the panel stays open, so the plain collect button still works when
  // reklamKod is null.
  if (reklamKod) reklamKod->OdulluReklamGoster(kKartReklamOdulNo);
}

// ---- Counters ----

void Oyun::UIGuncelle() {
  int sandik = genelKod->VeriGet("sandık");
  std::string yuzde = std::to_string(sandik) + "%";
  txSandik->text->text = yuzde;
  txExtraKelimeYuzde->text->text = yuzde;
  // A stored value outside 0..100 (another version, a damaged disk) never draws the bar outside its frame.
  rtExtraKelimeIbre->SetSize({static_cast<float>(std::clamp(sandik, 0, 100)) * 6.5f + 50, 48});
  // Placing x at half the width makes the bar grow from a fixed left edge: 40 gives a width of 310
  // and x 155.
  rtExtraKelimeIbre->SetLocalX(rtExtraKelimeIbre->Size().x / 2);

  std::string jeton = std::to_string(genelKod->VeriGet("jeton"));
  txJeton->text->text = jeton;
  std::string kart = std::to_string(genelKod->VeriGet("kart"));
  const auto& sYaz = genelKod->sYaz;
  // Card 0 shows a text in place of the number, unless the text list is too short to hold it.
  txKart->text->text = kart == "0" && sYaz.size() > 10 ? sYaz[10] : kart;

  float olcek = 0.7f;
  if (EkranAcikMi()) {
    size_t n = HarfSayisi(jeton);
    // A longer coin count shrinks the market button: "950" gives 0.67, "1500" gives 0.62, and six
    // or more characters give 0.56.
    olcek = n <= 3 ? 0.67f : n == 4 ? 0.62f : n == 5 ? 0.59f : 0.56f;
  }
  genelKod->btnMarket->SetLocalScale({olcek, olcek, olcek});
}

}  // namespace zelvuna
