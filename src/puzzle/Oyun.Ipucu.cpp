// Boosters: the hint, the hammer, the shuffle and the rocket. The hint's choice of letter is here
// because a question shown again reopens the letters its hints had opened.

#include "puzzle/Oyun.hpp"

#include <algorithm>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/UcanAtesKod.hpp"
#include "puzzle/UcanIpucuKod.hpp"

namespace zelvuna {

namespace {

constexpr int kIpucuBedeli = 50;
constexpr int kCekicBedeli = 45;
constexpr int kRoketBedeli = 35;
constexpr int kRoketHakkiIlk = 3;
constexpr double kAdim = 0.005;        // one animation step: one frame
constexpr float kCekicHiz = 10;        // world units per second
constexpr float kVarisMesafe = 0.01f;  // world units for the hammer, the layout's units for a swap
constexpr float kCekicOlcek = 1.2f;
constexpr float kCekicVurusAcisi = -45;  // degrees about z: the head comes down on the letter
constexpr double kCekicNisanBekle = 0.1;
constexpr double kCekicVurusBekle = 0.4;
constexpr float kYerDegistirHiz = 4.2f;  // distances per second: every swap takes about 0.24 s
constexpr Color kCekicTozu{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 230 / 255.0f};

bool EkHarfVarMi(const std::string& e) { return !e.empty() && e != "*"; }

}  // namespace

int Oyun::AcilacakHarfNo() const {
  int l = std::min(static_cast<int>(HarfleriAyir(sKelime).size()), kHarfSay);
  if (l <= 0) return -1;
  auto acikMi = [this](int i) { return txHarfKelime[static_cast<size_t>(i)]->ActiveSelf(); };
  int m = (l - 1) / 2;
  int c = acikMi(m) ? 0 : m;
  if (acikMi(c)) c = l - 1;
  if (!acikMi(c)) return c;
  for (int k = l - 1; k >= 1; --k)
    if (!acikMi(k)) return k;
  return -1;
}

// ---- Shared by the boosters ----

// A booster under a popup or during a drag does nothing. A popup covers the buttons for a pointer
// anyway; this keeps any other caller from spending behind it.
bool Oyun::GuclendiriciKilitliMi() const { return secimMi || genelKod->PopupDurumu(); }

bool Oyun::JetonYeterMi(int bedel) {
  if (genelKod->VeriGet("jeton") >= bedel) return true;
  genelKod->MarketButon(true);
  return false;
}

void Oyun::JetonHarca(int bedel) {
  genelKod->VeriSet("jeton", -bedel, true);
  Node* ps = genelKod->psJetonSayi;
  if (ps && ps->particles) ps->particles->Play();
  UIGuncelle();
}

int Oyun::CarkHarfSayisi() const { return std::min(static_cast<int>(HarfleriAyir(sBitisikKelime).size()), kHarfSay); }

// ---- Hint ----

void Oyun::IpucuButon() {
  // The answer is found already: its sparks open every letter, a hint would be paid for nothing.
  if (GuclendiriciKilitliMi() || cozulduMu || !ucanIpucuKod || goUcanIpucu->ActiveSelf()) return;
  if (!JetonYeterMi(kIpucuBedeli)) return;
  int n = AcilacakHarfNo();
  if (n >= 0) {
    ucanIpucuKod->iHedefNo = n;
    goUcanIpucu->SetActive(true);
    genelKod->SesCal("İpucu");
    JetonHarca(kIpucuBedeli);
    genelKod->veri.acikHarfSay += 1;
    UIGuncelle();
    genelKod->VeriYaz();
  }
  goIntro->SetActive(false);
}

// ---- Hammer ----

void Oyun::CekicButon() {
  if (GuclendiriciKilitliMi() || cozulduMu) return;
  if (!EkHarfVarMi(EkHarfKaydi())) {
    goCekicButon->SetActive(false);
    return;
  }
  if (!JetonYeterMi(kCekicBedeli)) return;
  if (iKaristirSay > 0) return;
  genelKod->SesCal("Çekiç");
  iKaristirSay += 1;
  cekicUcuyorMu_ = true;
  cekicSoru_ = genelKod->VeriGet("soru");
  cekicDil_ = genelKod->veri.dilNo;
  StartRoutine(CekicButonislemleri());
  JetonHarca(kCekicBedeli);
  goIntro->SetActive(false);
}

// The decoys the hammer was bought for are still on the wheel: the question was not solved or
// left for another one (or another language) while it flew.
bool Oyun::CekicHedefiDuruyorMu() {
  return !cozulduMu && cekicSoru_ == genelKod->VeriGet("soru") && cekicDil_ == genelKod->veri.dilNo &&
         EkHarfVarMi(EkHarfKaydi()) && CarkHarfSayisi() > 0;
}

Routine Oyun::CekicButonislemleri() {
  Node* cekic = goCekic;
  Vec3 ilkMevki = cekic->WorldPosition();
  cekic->SetLocalScale({kCekicOlcek, kCekicOlcek, kCekicOlcek});
  cekic->SetActive(true);
  size_t i = static_cast<size_t>(std::max(CarkHarfSayisi() - 1, 0));
  Node* hedef = goHarfSec[i];

  float kalan = (hedef->WorldPosition() - cekic->WorldPosition()).Length() / kCanvasPerWorld;
  while (kalan >= kVarisMesafe) {
    float adim = kCekicHiz * static_cast<float>(engine().DeltaTime()) * kCanvasPerWorld;
    cekic->SetWorldPosition(MoveTowards(cekic->WorldPosition(), hedef->WorldPosition(), adim));
    co_await Wait(kAdim);
    kalan = (hedef->WorldPosition() - cekic->WorldPosition()).Length() / kCanvasPerWorld;
  }
  cekic->SetWorldPosition(hedef->WorldPosition());
  co_await Wait(kCekicNisanBekle);

  bool vurdu = cekicUcuyorMu_ && CekicHedefiDuruyorMu();
  cekicUcuyorMu_ = false;
  if (vurdu) {
    cekic->SetLocalRotation({0, 0, kCekicVurusAcisi});
    genelKod->SesCal("Puff");
    Node* patlama = psHarfPatlama[i];
    patlama->SetWorldPosition(txHarfSec[i]->WorldPosition());
    patlama->particles->startColor = kCekicTozu;
    patlama->particles->Play();
    CekicDarbesi(i);
    co_await Wait(kCekicVurusBekle);
  }

  cekic->SetLocalScale({1, 1, 1});
  cekic->SetWorldPosition(ilkMevki);
  cekic->SetLocalRotation({0, 0, 0});
  cekic->SetActive(false);
  iKaristirSay -= 1;
  // A solve that began during the last wait owns the wheel now, and saves.
  if (!vurdu || cozulduMu) co_return;
  goCekicButon->SetActive(EkHarfVarMi(EkHarfKaydi()));
  HarfToplariMevkiHesapla();
  KaristirButon();
  genelKod->VeriYaz();
}

void Oyun::CekicDarbesi(size_t i) {
  goHarfSec[i]->SetActive(false);
  std::string& ek = EkHarfKaydi();
  std::vector<std::string> ekHarfler = HarfleriAyir(ek);
  if (!ekHarfler.empty()) ekHarfler.pop_back();
  ek = ekHarfler.empty() ? "*" : HarfleriBirlestir(ekHarfler);
  sBitisikKelime = sKelime + (ek == "*" ? "" : ek);
  harfler = HarfleriAyir(sBitisikKelime);
  if (harfler.size() > kHarfSay) harfler.resize(kHarfSay);
}

void Oyun::CekicIndir() {
  if (!cekicUcuyorMu_) return;
  cekicUcuyorMu_ = false;
  if (CekicHedefiDuruyorMu()) CekicDarbesi(static_cast<size_t>(std::max(CarkHarfSayisi() - 1, 0)));
}

// ---- Shuffle ----

void Oyun::KaristirButon() {
  if (iKaristirSay > 0 || GuclendiriciKilitliMi()) return;
  int n = CarkHarfSayisi();
  if (n <= 0) return;
  iKaristirSay += 1;
  Random& rastgele = genelKod->services().random;
  std::vector<int> sira{n - 1};
  for (int i = 0; i <= n - 2; ++i) {
    int yer = rastgele.Range(0, static_cast<int>(sira.size()) + 1);
    sira.insert(sira.begin() + yer, i);
  }
  for (size_t p = 0; p + 1 < sira.size(); p += 2) {
    int a = sira[p], b = sira[p + 1];
    // The slot order follows the buttons, so the wheel's order always says where each one ends.
    auto ya = std::find(harfSirasi.begin(), harfSirasi.end(), a);
    auto yb = std::find(harfSirasi.begin(), harfSirasi.end(), b);
    if (ya != harfSirasi.end() && yb != harfSirasi.end()) std::iter_swap(ya, yb);
    StartRoutine(GOYerDegistir(goHarfSec[static_cast<size_t>(a)], goHarfSec[static_cast<size_t>(b)]));
  }
  genelKod->SesCal("Rüzgar");
  iKaristirSay -= 1;
}

Routine Oyun::GOYerDegistir(Node* go1, Node* go2) {
  iKaristirSay += 1;
  Vec3 hedef1 = go2->LocalPosition();
  Vec3 hedef2 = go1->LocalPosition();
  float hiz = kYerDegistirHiz * (hedef1 - hedef2).Length();
  while ((go1->LocalPosition() - hedef1).Length() >= kVarisMesafe ||
         (go2->LocalPosition() - hedef2).Length() >= kVarisMesafe) {
    float adim = hiz * static_cast<float>(engine().DeltaTime());
    go1->SetLocalPosition(MoveTowards(go1->LocalPosition(), hedef1, adim));
    go2->SetLocalPosition(MoveTowards(go2->LocalPosition(), hedef2, adim));
    co_await Wait(kAdim);
  }
  iKaristirSay -= 1;
}

// ---- Rocket ----

// A rocket fired now would change nothing, or would land in the middle of a solve or a card
// opening: the press is refused and costs neither coins nor a use.
bool Oyun::RoketAtilabilirMi() const {
  if (cozulduMu || KartPaneliAcikMi()) return false;
  if (genelKod->veri.fotoPerde >= fPerdeToplamBaslangic) return false;
  return !BaskaKivilcimUcuyorMu(nullptr);
}

void Oyun::RoketButon() {
  UcanAtesKod* roket = ucanAtesKodlar[kRoketAtesi];
  // No use left: the button is hidden, and nothing else may fire a fourth.
  if (genelKod->PopupDurumu() || roket->UcuyorMu() || iRoketHakki <= 0) return;
  if (!JetonYeterMi(kRoketBedeli)) return;
  if (!RoketAtilabilirMi()) return;
  HedefFotoKareleriGuncelle(1);
  Node* cikis = goRoketButon->Child(0);
  roket->node().SetWorldPosition(cikis ? cikis->WorldPosition() : goRoketButon->WorldPosition());
  roket->iFotoKareNo = iHedefFotoKareler[0];
  roket->iKartNo = genelKod->VeriGet("kart");
  roket->node().SetActive(true);
  genelKod->SesCal("Roket");
  JetonHarca(kRoketBedeli);

  goIntro->SetActive(false);
  iRoketHakki = std::clamp(iRoketHakki - 1, 0, kRoketHakkiIlk);
  goRoketButon->SetActive(iRoketHakki > 0);
  genelKod->services().prefs.SetInt("RktHkk", iRoketHakki);
}

}  // namespace zelvuna
