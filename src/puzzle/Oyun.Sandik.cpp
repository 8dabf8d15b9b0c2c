// Extra words and the treasure chest: the list of the question's extra words, what a new extra word
// pays (chest coins that fly from the word to the chest icon), the extra-word banner, the chest
// opening when the chest is full, and its collection.

#include "puzzle/Oyun.hpp"

#include <algorithm>
#include <cmath>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "puzzle/Harfler.hpp"
#include "services/ReklamKod.hpp"
#include "shell/UcanJeton.hpp"

namespace zelvuna {

namespace {
constexpr const char* kSifirla = "#Sıfırla";
constexpr int kSandikDolu = 100;
constexpr int kSandikOdulu = 100;
constexpr int kSandikJetonSay = 20;
constexpr int kSandikReklamOdulNo = 1;

// Chest panel elements.
constexpr size_t kOrtu = 0;
constexpr size_t kKapaliSandik = 1;
constexpr size_t kIsiklar = 2;
constexpr size_t kOdulYazisi = 3;
constexpr size_t kToplaDugmeleri = 4;
constexpr size_t kSandikSimgesi = 5;
constexpr size_t kExtraYazi = 6;
constexpr size_t kExtraPatlama = 8;

// Chest coins of a word: spacing and start offset in world units, wait per coin in seconds.
constexpr float kJetonAraligi = 0.35f;
constexpr float kJetonKayma = 0.15f;
constexpr float kJetonBekleme = 0.15f;

// The banner: resting x, turning point, step per frame (canvas units).
constexpr float kYaziDinlenme = 700;
constexpr float kYaziDonus = -240;
constexpr float kYaziAdim = 74;

std::string ListeYazisi(const std::string& kayit) {
  std::string s;
  for (size_t i = 0; i < kayit.size(); ++i) {
    if (kayit.compare(i, 2, "**") == 0) {
      s += '\n';
      ++i;
    } else if (kayit[i] != '*') {
      s += kayit[i];
    }
  }
  return s;
}

void Olcek(Node* n, float s) { n->SetLocalScale({s, s, n->LocalScale().z}); }
}  // namespace

// ---- The extra-word list ----

void Oyun::ExtraKelimeListesiGuncelle(const std::string& sEklenecek) {
  Veri& veri = genelKod->veri;
  int d = std::clamp(veri.dilNo, 0, kDilListeBoyu - 1);
  if (veri.extKelime.size() < static_cast<size_t>(kDilListeBoyu)) veri.extKelime.resize(kDilListeBoyu);
  std::string& kayit = veri.extKelime[static_cast<size_t>(d)];
  std::string anahtar = "extklm" + std::to_string(d);
  if (sEklenecek == kSifirla) {
    kayit.clear();
    genelKod->services().prefs.SetString(anahtar, "");
  } else if (HarfSayisi(sEklenecek) > 2) {
    kayit = "*" + sEklenecek + "*" + kayit;
    genelKod->services().prefs.SetString(anahtar, kayit);
  }
  if (HarfSayisi(kayit) >= 3)
    txExtraKelimeler->text->text = ListeYazisi(kayit);
  else
    txExtraKelimeler->text->text = veri.dilNo == 0 ? "<  B O Ş  >" : "<  E M P T Y  >";
  ExtraKelimeGirisleriniGuncelle(kayit);
  genelKod->VeriYaz();
}

void Oyun::ExtraKelimeListesiButon() {
  bool acikMi = panelExtraKelimeListesi->ActiveSelf();
  // Opens over nothing else, and closes only itself.
  if (!acikMi && genelKod->PopupDurumu()) return;
  genelKod->SesCal("Düğme");
  if (!acikMi) ExtraKelimeListesiGuncelle("");
  panelExtraKelimeListesi->SetActive(!acikMi);
  genelKod->popupVarMi = genelKod->PopupDurumu();
}

// ---- What an extra word pays ----

void Oyun::ExtraKelimeOde(const std::string& kelime) {
  Node* yazi = panelSandikAc[kExtraYazi];
  bool yaziKosuyor = sandikYaziId_ && engine().GetScheduler().IsRunning(sandikYaziId_);
  if (yazi->LocalPosition().x == kYaziDinlenme && !yaziKosuyor) sandikYaziId_ = StartRoutine(SandikExtraYaziGoster());

  Veri& veri = genelKod->veri;
  int d = std::clamp(veri.dilNo, 0, kDilListeBoyu - 1);
  const std::string kayit =
      veri.extKelime.size() > static_cast<size_t>(d) ? veri.extKelime[static_cast<size_t>(d)] : "";
  if (kayit.find("*" + kelime + "*") != std::string::npos) {
    genelKod->StartRoutine(genelKod->EfektBuyutKucult(panelSandikAc[kSandikSimgesi], 2));
  } else {
    int l = static_cast<int>(HarfSayisi(kelime));
    // The word's chest points are saved with the word: a kill while its coins fly keeps both.
    genelKod->AlacakSandikEkle(std::max(l - 2, 0));
    ExtraKelimeListesiGuncelle(kelime);
    genelKod->SesCal("Puff");
    Vec3 cevap = goCevap->WorldPosition();
    Node* patlama = psHarfPatlama[kExtraPatlama];
    patlama->SetWorldPosition(cevap);
    patlama->particles->startColor = genelKod->butonRengi;
    patlama->particles->Play();
    for (int k = 0; k + 2 < l; ++k) {
      UcanJeton* jeton = genelKod->JetonAl(true);
      if (!jeton) {
        SandikJetonuVardi();  // no coins in the scene: the point still arrives
        continue;
      }
      float dx = (kJetonAraligi * static_cast<float>(k) - kJetonKayma * static_cast<float>(l)) * kCanvasPerWorld;
      jeton->node().SetWorldPosition({cevap.x + dx, cevap.y, cevap.z});
      jeton->ffBekle = kJetonBekleme * static_cast<float>(k);
      jeton->sandikaMi = true;
      jeton->node().SetActive(true);
      jeton->UcanJetonGuncelle();
    }
    genelKod->SesCal("Extra");
    if (l >= 4) StartRoutine(CokiyiEfekt(l));
  }
  goCevap->SetActive(false);
  SecimiTemizle(false);
}

Routine Oyun::SandikExtraYaziGoster() {
  Node* yazi = panelSandikAc[kExtraYazi];
  co_await Wait(0.2);
  yazi->SetLocalPosition({kYaziDinlenme, 0, 0});
  while (yazi->LocalPosition().x > kYaziDonus) {
    yazi->SetLocalX(yazi->LocalPosition().x - kYaziAdim);
    co_await Wait(0.005);
  }
  co_await Wait(0.05);
  yazi->SetLocalPosition({kYaziDonus, 0, 0});
  co_await Wait(0.8);
  while (yazi->LocalPosition().x < kYaziDinlenme) {
    yazi->SetLocalX(yazi->LocalPosition().x + kYaziAdim);
    co_await Wait(0.005);
  }
  yazi->SetLocalPosition({kYaziDinlenme, 0, 0});
}

// ---- The chest ----

void Oyun::SandikJetonuVardi() {
  genelKod->AlacakSandikEkle(-1);
  if (genelKod->VeriGet("sandık") < kSandikDolu) {
    genelKod->VeriSet("sandık", 1, true);
    Node* ps = genelKod->psSandik;
    if (!ps || !ps->particles || !ps->particles->playing)
      genelKod->StartRoutine(genelKod->EfektBuyutKucult(panelSandikAc[kSandikSimgesi], 1));
  }
  DoluSandigiAc();
}

bool Oyun::SandikPaneliAcikMi() const { return panelSandikAc[kOrtu]->ActiveSelf(); }

// A full chest always opens, once: when its filling coin lands, when a coin lands on a chest that
// was left full, or when the game screen is entered with it full (the player left during the opening).
void Oyun::DoluSandigiAc() {
  if (genelKod->VeriGet("sandık") < kSandikDolu || sandikAciliyorMu_ || SandikPaneliAcikMi() || !EkranAcikMi()) return;
  StartRoutine(SandikAcEfekt());
}

Routine Oyun::SandikAcEfekt() {
  if (sandikAciliyorMu_) co_return;
  sandikAciliyorMu_ = true;
  SecimiTemizle(false);
  Node* ortu = panelSandikAc[kOrtu];
  if (!ortu->image) ortu->image.emplace();
  ImagePart& zemin = *ortu->image;
  zemin.color = {0, 0, 20.0f / 255.0f, 30.0f / 255.0f};
  ortu->SetActive(true);
  genelKod->popupVarMi = genelKod->PopupDurumu();
  genelKod->MarketButonunuYerlestir();

  Node* sandik = panelSandikAc[kKapaliSandik];
  sandik->SetWorldPosition(panelSandikAc[kSandikSimgesi]->WorldPosition());
  sandik->SetLocalScale({1, 1, 1});
  panelSandikAc[kIsiklar]->SetLocalScale({5.2f, 5.2f, 1});
  for (size_t i : {kIsiklar, kOdulYazisi, kToplaDugmeleri}) panelSandikAc[i]->SetActive(false);
  sandik->SetActive(true);

  for (int i = 0; i < 20; ++i) {
    zemin.color.a += 10.0f / 255.0f;
    co_await Wait(0.05);
  }

  genelKod->SesCal("Alkış");
  Vec3 p = sandik->LocalPosition();
  for (int i = 0; i < 40; ++i) {
    sandik->SetLocalX(sandik->LocalPosition().x - p.x / 40);
    sandik->SetLocalY(sandik->LocalPosition().y - p.y / 40);
    const Vec3 s = sandik->LocalScale();
    sandik->SetLocalScale({s.x + 0.075f, s.y + 0.075f, s.z});
    co_await Wait(0.02);
  }
  sandik->SetLocalScale({4, 4, 1});
  co_await Wait(0.6);

  sandik->SetActive(false);
  panelSandikAc[kIsiklar]->SetActive(true);
  panelSandikAc[kOdulYazisi]->SetActive(true);
  genelKod->SesCal("Jeton Kazan");
  co_await Wait(0.5);

  Node* dugmeler = panelSandikAc[kToplaDugmeleri];
  dugmeler->SetLocalScale({0.05f, 0.05f, 0.05f});
  dugmeler->SetActive(true);
  while (dugmeler->LocalScale().x < 1) {
    const Vec3 s = dugmeler->LocalScale();
    dugmeler->SetLocalScale({s.x + 0.05f, s.y + 0.05f, s.z});
    co_await Wait(0.01);
  }
  Olcek(dugmeler, 1);
  sandikAciliyorMu_ = false;
}

// The chest pays only from its open overlay, once the opening has finished; the overlay closes as
// it pays, so a second tap finds nothing to collect.
void Oyun::SandikOduluAlButon() {
  if (!SandikPaneliAcikMi() || sandikAciliyorMu_) return;
  genelKod->SesCal("Düğme");
  genelKod->JetonOlustur(kSandikJetonSay, kSandikOdulu, false, {0, 0, 0});
  panelSandikAc[kOrtu]->SetActive(false);
  genelKod->popupVarMi = genelKod->PopupDurumu();
  genelKod->MarketButonunuYerlestir();
  genelKod->VeriSet("sandık", 0, false);
  UIGuncelle();
  genelKod->VeriYaz();
}

void Oyun::SandikReklamButon() {
  if (!SandikPaneliAcikMi() || sandikAciliyorMu_) return;
  genelKod->SesCal("Düğme");
  if (reklamKod) reklamKod->OdulluReklamGoster(kSandikReklamOdulNo);
}

bool Oyun::SandikReklamOdulu() {
  if (!SandikPaneliAcikMi() || sandikAciliyorMu_) return false;
  panelSandikAc[kOrtu]->SetActive(false);
  genelKod->popupVarMi = genelKod->PopupDurumu();
  genelKod->MarketButonunuYerlestir();
  genelKod->VeriSet("sandık", 0, false);
  UIGuncelle();
  genelKod->VeriYaz();
  return true;
}

}  // namespace zelvuna
