// The general popup (a notice, or a reward to claim), the warning bubble, and the closing of every
// overlay at once.

#include "data/Genel.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"
#include "services/BulutKod.hpp"

namespace zelvuna {

namespace {
constexpr uint8_t kOdulModu = 1;
constexpr float kOdulIcerikOlcek = 0.8f;
constexpr Vec3 kAnaButonKapatli{200, -700, 0};  // beside the close button
constexpr Vec3 kAnaButonTek{0, -700, 0};
constexpr int kCokOdulSiniri = 110;  // from this amount on a claim flies as more coins
constexpr int kAzOdulJetonu = 10;
constexpr int kCokOdulJetonu = 20;
constexpr size_t kOdulHaneEnCok = 9;

// Interface texts the popup's buttons are recognised by.
constexpr size_t kYazOdulAl = 2;
constexpr size_t kYazTamam = 3;
constexpr size_t kYazGuncelle = 5;
constexpr size_t kYazMagazaLinki = 6;
constexpr size_t kYazKaydet = 29;

void MetinYaz(Node* n, const std::string& metin) {
  if (!n->text) n->text.emplace();
  n->text->text = metin;
}

std::string Metin(const Node* n) { return n->text ? n->text->text : std::string(); }

// A reward line is "+" and one to nine digits; anything else is no amount.
std::optional<int> OdulMiktari(std::string_view satir) {
  if (satir.size() < 2 || satir.size() > kOdulHaneEnCok + 1 || satir[0] != '+') return std::nullopt;
  int miktar = 0;
  for (char c : satir.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    miktar = miktar * 10 + (c - '0');
  }
  return miktar;
}

int OdulJetonSayisi(int miktar) { return miktar < kCokOdulSiniri ? kAzOdulJetonu : kCokOdulJetonu; }
}  // namespace

void Genel::PopupGoster(const std::string& sBaslik, const std::string& sYazi, const std::string& sButon,
                        uint8_t bHangisi, bool kapatBtnMi) {
  // There is one popup: a claim still on it is paid before it is overwritten.
  BekleyenOduluOde();
  bool odulMu = bHangisi == kOdulModu;
  MetinYaz(txPopup[0], sBaslik);
  MetinYaz(txPopup[2], sButon);
  MetinYaz(txPopup[1], odulMu ? "" : sYazi);
  MetinYaz(txPopup[3], odulMu ? sYazi : "");
  panelPopup[1]->SetActive(odulMu);
  float olcek = odulMu ? kOdulIcerikOlcek : 1.0f;
  panelPopup[4]->SetLocalScale({olcek, olcek, olcek});
  panelPopup[2]->SetActive(kapatBtnMi);
  panelPopup[3]->SetLocalPosition(kapatBtnMi ? kAnaButonKapatli : kAnaButonTek);
  panelPopup[0]->SetActive(true);
  popupOdulBekliyor = odulMu && sButon == Yaz(kYazOdulAl);
  popupVarMi = PopupDurumu();
}

void Genel::PopupButon() {
  // One tap acts once: a popup already closed has nothing left to do.
  if (!panelPopup[0]->ActiveSelf()) return;
  if (panelPopup[1]->ActiveSelf())
    OdulPopupButon();
  else
    DuzPopupButon();
  panelPopup[0]->SetActive(false);
  popupVarMi = PopupDurumu();
}

void Genel::DuzPopupButon() {
  const std::string buton = Metin(txPopup[2]);
  if (buton == Yaz(kYazKaydet) && bulutKod) {
    bulutKod->EMailOyunKayitButon();
    bulutKod->OyunuKaydetButon();
  } else if (buton == Yaz(kYazGuncelle))
    UrlAc(Yaz(kYazMagazaLinki));
  SesCal("Düğme");
}

void Genel::OdulPopupButon() {
  bool odulAlinacak = popupOdulBekliyor;
  popupOdulBekliyor = false;
  std::optional<int> miktar = OdulMiktari(Metin(txPopup[3]));
  if (!miktar) {
    svc_.log.Error("Popup: no reward amount in \"" + Metin(txPopup[3]) + "\"");
    return;
  }
  if (odulAlinacak) {
    JetonOlustur(OdulJetonSayisi(*miktar), *miktar, false, {0, 0, 0});
  } else if (Metin(txPopup[2]) == Yaz(kYazTamam)) {
    // The caller has added the coins already: only the celebration is left.
    JetonParlat();
    PopupKapat(false);
    SesCal("Jeton Kazan");
    SesCal("Jeton");
    JetonParlat();
    if (oyunKod) oyunKod->UIGuncelle();
  }
}

void Genel::BekleyenOduluOde() {
  if (!popupOdulBekliyor) return;
  popupOdulBekliyor = false;
  if (!panelPopup[0]->ActiveSelf() || !panelPopup[1]->ActiveSelf()) return;
  if (std::optional<int> miktar = OdulMiktari(Metin(txPopup[3])))
    JetonOlustur(OdulJetonSayisi(*miktar), *miktar, false, {0, 0, 0});
}

void Genel::PopupZeminTiklama() {
  // A popup with a close button closes only by its buttons.
  if (!panelPopup[0]->ActiveSelf() || panelPopup[2]->ActiveSelf()) return;
  PopupButon();
}

void Genel::PopupKapat(bool sesliMi) {
  BekleyenOduluOde();
  for (Node* n : {goReklamBalon, goIkazBalon, panelAyarlar, panelDilSec, panelPopup[0], panelDestekYorum})
    n->SetActive(false);
  MarketiKapat();
  popupVarMi = PopupDurumu();
  if (sesliMi) SesCal("Düğme");
}

void Genel::IkazBalonGoster(const std::string& sYazi) {
  if (Node* yazi = goIkazBalon->FindDeep("txIkaz")) MetinYaz(yazi, sYazi);
  goIkazBalon->SetActive(true);
  popupVarMi = PopupDurumu();
  SesCal("Geçersiz");
}

void Genel::JetonParlat() {
  if (psJetonSayi && psJetonSayi->particles) psJetonSayi->particles->Play();
}

const std::string& Genel::Yaz(size_t i) const {
  static const std::string kBos;
  return i < sYaz.size() ? sYaz[i] : kBos;
}

}  // namespace zelvuna
