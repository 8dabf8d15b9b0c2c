// The menu's card gallery: the seven-slot carousel around the centre card, its arrows and step
// animation, the opened and closed counters with their gauges, and the card popup.
//
// Card numbers: K cards are opened (0 .. K-1), card K is the one being played. The centre card n
// stays within 0 .. K whatever the counter holds, and a slot only ever shows the picture of an
// opened card; every other slot shows the closed look.

#include "data/Genel.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/engine/Engine.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {

constexpr int kSlotSay = 7;
constexpr int kOrtaSlot = 3;
constexpr size_t kResimBasi = 7;  // imMenuKartlar[k + 7] is the picture inside slot k

// The slot layout, left to right.
constexpr float kSlotOlcek[kSlotSay] = {0.3f, 0.45f, 0.6f, 0.75f, 0.6f, 0.45f, 0.3f};
constexpr float kSlotGri[kSlotSay] = {160, 190, 220, 255, 220, 190, 160};  // of 255
constexpr float kSlotX[kSlotSay] = {-810, -620, -360, 0, 360, 620, 810};

// One step: five frames, each moving every slot by its share of the way to its neighbour's place.
constexpr int kAdimSay = 5;
constexpr double kAdimBekle = 0.005;
constexpr float kAdimOlcek = 0.03f;
constexpr float kAdimGri = 6.0f / 255.0f;
constexpr float kSagaKayma[kSlotSay] = {0, 52, 72, 72, 52, 38, 38};  // moved left on a right step
constexpr float kSolaKayma[kSlotSay] = {38, 52, 72, 72, 52, 38, 0};  // moved right on a left step

// The closed look: the closed-card picture shrunk to nothing, so only the frame (a card back) shows.
constexpr const char* kKapaliKartResim = "sprites/kart_kapali";
constexpr float kKapaliResimOlcek = 0.001f;

constexpr int kIbreTavan = 1000;
constexpr float kIbreEn = 180;

void MetinYaz(Node* n, const std::string& metin) {
  if (!n->text) n->text.emplace();
  n->text->text = metin;
}

void ResimYaz(Node* n, const std::string& resim) {
  if (!n->image) n->image.emplace();
  n->image->picture = resim;
}

void GriYaz(Node* n, float gri) {
  if (!n->image) n->image.emplace();
  n->image->color = {gri, gri, gri, 1};
}

void GriEkle(Node* n, float fark) {
  if (!n->image) n->image.emplace();
  Color& c = n->image->color;
  c.r = std::clamp(c.r + fark, 0.0f, 1.0f);
  c.g = std::clamp(c.g + fark, 0.0f, 1.0f);
  c.b = std::clamp(c.b + fark, 0.0f, 1.0f);
}

void OlcekEkle(Node* n, float fark) {
  const Vec3 s = n->LocalScale();
  n->SetLocalScale({s.x + fark, s.y + fark, s.z});
}

// A gauge stands on its base (its parent's origin) and grows along its height.
void IbreBoyu(Node* n, int boy) {
  n->SetSize({kIbreEn, static_cast<float>(boy)});
  n->SetLocalPosition({0, static_cast<float>(boy) / 2, 0});
}

}  // namespace

void Genel::GaleriBagla() {
  const std::string galeri = "panelGenel/panelMenu/goGaleri/";
  for (size_t k = 0; k < static_cast<size_t>(kSlotSay); ++k) {
    std::string slot = galeri + "imMenuKart" + std::to_string(k);
    imMenuKartlar[k] = Bul(slot);
    imMenuKartlar[k + kResimBasi] = Bul(slot + "/imMenuKartResim" + std::to_string(k));
  }
  txKartMenu = Bul(galeri + "goKartNo/txKartMenu");
  txSonrakiKartMenu = Bul(galeri + "btnKartSag/goSonraki/txSonrakiKartMenu");
  const std::string sayac = "panelGenel/panelMenu/goKartSayac/";
  txAcikKartSayi = Bul(sayac + "goAcik/txAcikKartSayi");
  txKapaliKartSayi = Bul(sayac + "goKapali/txKapaliKartSayi");
  rtAcikKartIbre = Bul(sayac + "goAcik/goAcikIbre/rtAcikKartIbre");
  rtKapaliKartIbre = Bul(sayac + "goKapali/goKapaliIbre/rtKapaliKartIbre");
  const std::string popup = "panelGenel/panelKartPopup/goKartPopupIcerik/";
  imKartPopupFoto = Bul(popup + "imKartPopupFoto");
  txKartPopupAciklama = Bul(popup + "txKartPopupAciklama");
  txKartPopupGorunen = Bul(popup + "goKartPopupNo/txKartPopupGorunen");
}

bool Genel::KartCeviriyorMu() const {
  const Node* orta = imMenuKartlar[kOrtaSlot];
  return orta && orta->LocalPosition().x != 0;
}

void Genel::MenuKartlariGuncelle() {
  const int K = std::max(VeriGet("kart"), 0);
  const int T = std::max(iToplamKartSay, 0);
  iMenuGorunenKartNo = std::clamp(iMenuGorunenKartNo, 0, K);
  const int n = iMenuGorunenKartNo;

  for (int k = 0; k < kSlotSay; ++k) {
    auto i = static_cast<size_t>(k);
    Node* cerceve = imMenuKartlar[i];
    Node* resim = imMenuKartlar[i + kResimBasi];
    cerceve->SetActive(k >= kOrtaSlot || n > kOrtaSlot - 1 - k);
    float olcek = kSlotOlcek[i];
    cerceve->SetLocalScale({olcek, olcek, 1});
    cerceve->SetLocalPosition({kSlotX[i], 0, 0});
    GriYaz(cerceve, kSlotGri[i] / 255.0f);
    GriYaz(resim, kSlotGri[i] / 255.0f);

    int b = n - kOrtaSlot + k;
    bool acikMi = b >= 0 && b < K;
    ResimYaz(resim, acikMi ? KartResmi(b) : kKapaliKartResim);
    float resimOlcek = acikMi ? 1.0f : kKapaliResimOlcek;
    resim->SetLocalScale({resimOlcek, resimOlcek, 1});
  }

  MetinYaz(txKartMenu, n == 0 ? "?" : std::to_string(n));
  // The badge names the next card of the catalogue, never one beyond it.
  MetinYaz(txSonrakiKartMenu, std::to_string(std::min(n + 1, std::max(iToplamKartSay, 1))));

  bool resimlerHazirMi = !oyunKod || !oyunKod->spFotolar.empty();
  if (!resimlerHazirMi && !galeriYenidenCizilecekMi) {
    galeriYenidenCizilecekMi = true;
    StartRoutine(GaleriyiYenidenCiz());
  }

  KartPopupDoldur(n);
  if (n >= K && panelKartPopup->ActiveSelf()) {
    panelKartPopup->SetActive(false);
    popupVarMi = PopupDurumu();
  }

  bool fazlaMi = K > T;
  MetinYaz(txAcikKartSayi, std::to_string(fazlaMi ? T : K));
  MetinYaz(txKapaliKartSayi, fazlaMi ? "0" : std::to_string(T - K));
  int birim = T > 0 ? kIbreTavan / T : 0;
  IbreBoyu(rtAcikKartIbre, fazlaMi ? kIbreTavan : birim * K);
  IbreBoyu(rtKapaliKartIbre, fazlaMi ? 0 : birim * (T - K));
}

Routine Genel::GaleriyiYenidenCiz() {
  co_await NextFrame();
  MenuKartlariGuncelle();
}

std::string Genel::KartResmi(int b) const {
  if (!oyunKod) return "";
  auto resimNo = static_cast<size_t>(KartResimNo(b, iToplamKartSay));
  return resimNo < oyunKod->spFotolar.size() ? oyunKod->spFotolar[resimNo] : "";
}

void Genel::KartPopupDoldur(int b) {
  MetinYaz(txKartPopupGorunen, b == 0 ? "?" : std::to_string(b));
  ResimYaz(imKartPopupFoto, KartResmi(b));
  MetinYaz(txKartPopupAciklama, SatirSonlariniCoz(KartAciklama(kart, b, veri.dilNo, iToplamKartSay)));
}

void Genel::KartCevirButon(bool sagButonMu) {
  const int n = iMenuGorunenKartNo;
  if (n <= 0 && !sagButonMu && panelKartPopup->ActiveSelf()) {
    panelKartPopup->SetActive(false);
    popupVarMi = PopupDurumu();
  }
  if (KartCeviriyorMu()) return;
  const int K = std::max(VeriGet("kart"), 0);
  if ((!sagButonMu && n > 0) || (sagButonMu && n < K)) {
    StartRoutine(KartCevir(sagButonMu));
    SesCal("Rüzgar");
  }
}

Routine Genel::KartCevir(bool sagMi) {
  const int K = std::max(VeriGet("kart"), 0);
  if (sagMi && iMenuGorunenKartNo >= K) {
    iMenuGorunenKartNo = K;
    co_return;
  }
  const float* kayma = sagMi ? kSagaKayma : kSolaKayma;
  const float yon = sagMi ? -1.0f : 1.0f;
  for (int adim = 0; adim < kAdimSay; ++adim) {
    for (int k = 0; k < kSlotSay; ++k) {
      auto i = static_cast<size_t>(k);
      // Slots on the side the cards move towards shrink and darken; the others grow and brighten.
      bool kuculurMu = sagMi ? (k >= 1 && k <= 3) : (k >= 3 && k <= 5);
      bool buyurMu = sagMi ? k >= 4 : k <= 2;
      float isaret = kuculurMu ? -1.0f : (buyurMu ? 1.0f : 0.0f);
      Node* cerceve = imMenuKartlar[i];
      OlcekEkle(cerceve, isaret * kAdimOlcek);
      GriEkle(cerceve, isaret * kAdimGri);
      GriEkle(imMenuKartlar[i + kResimBasi], isaret * kAdimGri);
      cerceve->SetLocalX(cerceve->LocalPosition().x + yon * kayma[i]);
    }
    co_await Wait(kAdimBekle);
  }
  // The counter may have changed meanwhile (a restore): the centre card stays within 0 .. K.
  iMenuGorunenKartNo = std::clamp(iMenuGorunenKartNo + (sagMi ? 1 : -1), 0, std::max(VeriGet("kart"), 0));
  MenuKartlariGuncelle();
}

void Genel::KartPopupButon(int iKartFark) {
  // A tap while the carousel steps would open a card that is sliding away.
  if (KartCeviriyorMu()) return;
  const int K = std::max(VeriGet("kart"), 0);
  const int b = iMenuGorunenKartNo + iKartFark;
  if (b >= 0 && b < K) {
    SesCal("Düğme");
    KartPopupDoldur(b);
    panelKartPopup->SetActive(true);
    popupVarMi = PopupDurumu();
    if (iKartFark != 0) KartCevirButon(iKartFark == 1);
  } else if (iKartFark == 0) {
    PlayButon();
  }
}

void Genel::KartPopupKapat() {
  SesCal("Düğme");
  panelKartPopup->SetActive(false);
  popupVarMi = PopupDurumu();
}

}  // namespace zelvuna
