// Coin showers: won coins rise around a point and fly one after another to the coin counter. The
// pool of flying coins is scene data (goUcanJetonlar/ucanJeton0, 1, ...); the controller gives each
// coin its component when it is created.

#include "data/Genel.hpp"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "puzzle/Oyun.hpp"
#include "shell/UcanJeton.hpp"

namespace zelvuna {

namespace {
constexpr const char* kJetonKatmani = "panelGenel/goUcanJetonlar";
constexpr const char* kJetonAdi = "ucanJeton";
constexpr float kYayilma = 1.5f;      // world units around the shower's point
constexpr float kSiraBekleme = 0.1f;  // seconds between a shower's coins
constexpr size_t kEnAzJeton = 20;     // the largest shower
constexpr const char* kAlacakJeton = "alacakJeton";
constexpr const char* kAlacakSandik = "alacakSandik";  // followed by the language number
constexpr int kSandikDolu = 100;

// A stored amount is untrusted: another version or a damaged disk may hold anything.
int Alacak(PreferenceStore& p, const std::string& anahtar) { return std::max(p.GetInt(anahtar, 0), 0); }
}  // namespace

void Genel::AlacakJetonEkle(int jeton) {
  svc_.prefs.SetInt(kAlacakJeton, std::max(Alacak(svc_.prefs, kAlacakJeton) + jeton, 0));
}

void Genel::AlacakSandikEkle(int puan) {
  std::string anahtar = kAlacakSandik + std::to_string(veri.dilNo);
  svc_.prefs.SetInt(anahtar, std::clamp(Alacak(svc_.prefs, anahtar) + puan, 0, kSandikDolu));
}

void Genel::AlacaklariOde() {
  PreferenceStore& p = svc_.prefs;
  bool odendi = false;
  if (int jeton = Alacak(p, kAlacakJeton); jeton > 0) {
    svc_.log.Info("Alacak Jeton Ödendi: " + std::to_string(jeton));
    VeriSet("jeton", jeton, true);
    odendi = true;
  }
  for (int d = 0; d < 2; ++d) {
    std::string anahtar = kAlacakSandik + std::to_string(d);
    int puan = std::min(Alacak(p, anahtar), kSandikDolu);
    if (puan <= 0) continue;
    svc_.log.Info("Alacak Sandık Puanı Ödendi: " + std::to_string(puan));
    std::string sayac = "sandık" + std::to_string(d);
    VeriSet(sayac, std::clamp(VeriGet(sayac), 0, kSandikDolu - puan) + puan, false);
    odendi = true;
  }
  for (const char* anahtar : {kAlacakJeton, "alacakSandik0", "alacakSandik1"})
    if (p.HasKey(anahtar)) p.DeleteKey(anahtar);
  if (odendi) VeriYaz();
}

void Genel::JetonHavuzuKur() {
  Node* katman = Bul(kJetonKatmani);
  goJetonPerde = Bul(std::string(kJetonKatmani) + "/goJetonPerde");
  psJetonSayi = Bul(std::string(kJetonKatmani) + "/psJetonSayi");
  psSandik = Bul(std::string(kJetonKatmani) + "/psSandik");
  for (Node* ps : {psJetonSayi, psSandik}) ps->AddParticles();
  txBakiyeler = {Bul("panelGenel/panelMenu/goMenuJeton/txMenuJeton"),
                 Bul("panelGenel/panelMarket/rtMarketPopup/goMarketJeton/txMarketJeton"),
                 Bul("panelGenel/panelMarket/goJetonIkaz/txJetonIkazBakiye")};
  imMenuJetonIkon = Bul("panelGenel/panelMenu/goMenuJeton/imJetonIkon");
  imOyunJetonIkon = Bul("panelGenel/panelOyun/goUstBar/goJetonSayac/imJetonIkon");
  ucanJetonlar.clear();
  ucanJetonKodlar.clear();
  for (int i = 0;; ++i) {
    Node* jeton = katman->Find(kJetonAdi + std::to_string(i));
    if (!jeton) break;
    UcanJeton& kod = jeton->AddBehaviour<UcanJeton>();
    kod.genelKod = this;
    kod.psSandik = psSandik;
    kod.psJetonSayi = psJetonSayi;
    jeton->SetActive(false);
    ucanJetonlar.push_back(jeton);
    ucanJetonKodlar.push_back(&kod);
  }
  if (ucanJetonKodlar.size() < kEnAzJeton)
    svc_.log.Error("scene: " + std::to_string(ucanJetonKodlar.size()) + " flying coins, fewer than " +
                   std::to_string(kEnAzJeton));
}

UcanJeton* Genel::JetonAl(bool sondanMi) {
  if (ucanJetonKodlar.empty()) return nullptr;
  auto bosta = [](const UcanJeton* j) { return !j->UcuyorMu(); };
  UcanJeton* secilen = nullptr;
  if (sondanMi) {
    auto it = std::find_if(ucanJetonKodlar.rbegin(), ucanJetonKodlar.rend(), bosta);
    if (it != ucanJetonKodlar.rend()) secilen = *it;
  } else {
    auto it = std::find_if(ucanJetonKodlar.begin(), ucanJetonKodlar.end(), bosta);
    if (it != ucanJetonKodlar.end()) secilen = *it;
  }
  if (secilen) return secilen;
  // Every coin flies: the one nearest to its fast flight lands now and is launched again.
  secilen = *std::min_element(ucanJetonKodlar.begin(), ucanJetonKodlar.end(),
                              [](const UcanJeton* a, const UcanJeton* b) { return a->ffBekle < b->ffBekle; });
  secilen->Indir();
  return secilen;
}

bool Genel::SayacaJetonUcuyorMu(const UcanJeton* haric) const {
  return std::any_of(ucanJetonKodlar.begin(), ucanJetonKodlar.end(),
                     [haric](const UcanJeton* j) { return j != haric && j->UcuyorMu() && !j->sandikaMi; });
}

void Genel::JetonlariIndir() {
  for (UcanJeton* j : ucanJetonKodlar) j->Indir();
}

Genel::JetonPaylari Genel::JetonPaylastir(int jetonAdet, int toplamDeger, int havuz) {
  JetonPaylari p;
  // At least one coin carries the total, and no shower needs more coins than the pool has.
  p.adet = std::clamp(jetonAdet, 1, std::max(havuz, 1));
  p.pay = p.adet > 1 ? toplamDeger / (p.adet - 1) : toplamDeger;
  p.son = toplamDeger - p.pay * (p.adet - 1);
  return p;
}

void Genel::JetonOlustur(int jetonAdet, int toplamDeger, bool sandikaGitMi, Vec3 vPosition) {
  if (toplamDeger < 0) {
    svc_.log.Error("JetonOlustur: negative total " + std::to_string(toplamDeger) + " refused");
    return;
  }
  if (ucanJetonKodlar.empty()) {
    // No coins to fly: the value still arrives.
    if (!sandikaGitMi) VeriSet("jeton", toplamDeger, true);
    VeriYaz();
    if (oyunKod) oyunKod->UIGuncelle();
    return;
  }
  goJetonPerde->SetActive(!sandikaGitMi);
  SesCal("Jeton Kazan");
  // Owed until the coins land: a kill during the shower pays them at the next launch.
  if (!sandikaGitMi) {
    AlacakJetonEkle(toplamDeger);
    if (!svc_.prefs.Flush()) svc_.log.Error("Tercih Dosyası Yazma Hatası");
  }
  JetonPaylari p = JetonPaylastir(jetonAdet, toplamDeger, static_cast<int>(ucanJetonKodlar.size()));
  for (int i = 0; i < p.adet; ++i) {
    UcanJeton* jeton = JetonAl(false);
    float a = svc_.random.Range(-kYayilma, kYayilma);
    float b = svc_.random.Range(-kYayilma, kYayilma);
    jeton->node().SetWorldPosition(vPosition + Vec3{a * kCanvasPerWorld, b * kCanvasPerWorld, 0});
    jeton->sandikaMi = sandikaGitMi;
    jeton->iDeger = i < p.adet - 1 ? p.pay : p.son;
    jeton->ffBekle = kSiraBekleme * static_cast<float>(i);
    jeton->UcanJetonGuncelle();
    jeton->node().SetActive(true);
  }
}

void Genel::JetonGostergeleri() {
  const std::string bakiye = std::to_string(VeriGet("jeton"));
  for (Node* yazi : txBakiyeler) {
    if (!yazi->text) yazi->text.emplace();
    if (yazi->text->text != bakiye) yazi->text->text = bakiye;
  }
  Node* sayac = panelOyun->ActiveSelf() ? imOyunJetonIkon : imMenuJetonIkon;
  psJetonSayi->SetWorldPosition(sayac->WorldPosition());
}

}  // namespace zelvuna
