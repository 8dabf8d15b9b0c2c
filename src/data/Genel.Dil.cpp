// The content files of the current language and the language switch.

#include "data/Genel.hpp"

#include <algorithm>

#include "data/DilKod.hpp"
#include "data/Diller.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {
// A language switch this long after launch also checks for new questions.
constexpr double kYeniSoruKontrolSuresi = 10.0;

const std::string* KaynakAdi(const std::array<std::string, 2>& kaynaklar, int dilNo) {
  if (dilNo < 0 || static_cast<size_t>(dilNo) >= kaynaklar.size()) return nullptr;
  return &kaynaklar[static_cast<size_t>(dilNo)];
}

template <class T>
struct Okuma {
  std::string ad;
  std::optional<T> icerik;  // nothing when the read failed
  std::string hata;
  size_t bayt = 0;
};

std::string_view Metin(const FileBytes& b) { return {reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size()}; }

// The dictionary from its binary form when that was made from this very text, else from the text.
Okuma<Sozluk> Oku(Services& svc, const std::string& ad, const FileBytes& json, const std::string& islem, Sozluk*) {
  Okuma<Sozluk> o;
  o.ad = ad;
  const std::string ikiliAd = Sozluk::IkiliAdi(ad);
  if (auto ikili = svc.resources.Bytes(ikiliAd)) {
    std::string neden;
    if ((o.icerik = Sozluk::IkiliAc(*ikili, Metin(json), neden))) return o;
    svc.log.Info(islem + ": " + ikiliAd + ": " + neden + "; reading " + ad);
  }
  o.icerik = Sozluk::Coz(Metin(json), o.hata);
  return o;
}

Okuma<Soru> Oku(Services&, const std::string& ad, const FileBytes& json, const std::string&, Soru*) {
  Okuma<Soru> o;
  o.ad = ad;
  o.icerik = Soru::Coz(Metin(json), o.hata);
  return o;
}

}  // namespace

// What this launch has read: each content file is read once, and asking for it again serves what
// was read (or repeats why it could not be).
struct Genel::OkunanIcerik {
  std::vector<Okuma<Sozluk>> sozluk;
  std::vector<Okuma<Soru>> soru;
  std::vector<Okuma<Sozluk>>& Liste(Sozluk*) { return sozluk; }
  std::vector<Okuma<Soru>>& Liste(Soru*) { return soru; }
};

namespace {

// The resource of language `dilNo` with the reader's log lines ("<islem>=1", "<islem>-HATA");
// nothing when it is missing or malformed, so the caller keeps what it has.
template <class T>
std::optional<T> DilDosyasiOku(Services& svc, Genel::OkunanIcerik& okunan, const std::array<std::string, 2>& kaynaklar,
                               int dilNo, const std::string& islem) {
  svc.log.Info(islem + "=" + std::to_string(dilNo));
  const std::string* ad = KaynakAdi(kaynaklar, dilNo);
  auto& liste = okunan.Liste(static_cast<T*>(nullptr));
  const Okuma<T>* o = nullptr;
  for (const Okuma<T>& k : liste)
    if (ad && k.ad == *ad) o = &k;
  if (ad && !o) {
    if (auto json = svc.resources.Bytes(*ad)) {
      liste.push_back(Oku(svc, *ad, *json, islem, static_cast<T*>(nullptr)));
      liste.back().bayt = json->bytes.size();
    } else {
      liste.push_back({*ad, std::nullopt, "no resource for language " + std::to_string(dilNo), 0});
    }
    o = &liste.back();
  }
  if (!o || !o->icerik) {
    svc.log.Error(islem + "-HATA");
    svc.log.Error(islem + ": " + (o ? o->hata : "no resource for language " + std::to_string(dilNo)));
    return std::nullopt;
  }
  svc.log.Info(islem + ": " + std::to_string(o->bayt) + " bytes");
  return o->icerik;
}

// The record holds one hint count, for the question on screen. A language switch keeps the count
// of the question it leaves under that language's keys and takes back the count of the question it
// returns to, if that is still the question of the other language.
std::string AcikHarfAnahtari(int dilNo) { return "acikHarf" + std::to_string(dilNo); }
std::string AcikHarfSoruAnahtari(int dilNo) { return "acikHarfSoru" + std::to_string(dilNo); }

void AcikHarfleriSakla(Genel& g) {
  PreferenceStore& tercih = g.services().prefs;
  tercih.SetInt(AcikHarfAnahtari(g.veri.dilNo), g.veri.acikHarfSay);
  tercih.SetInt(AcikHarfSoruAnahtari(g.veri.dilNo), g.VeriGet("soru"));
  g.veri.acikHarfSay = 0;  // the record saved next never carries it into the other language
}

// Stored values are untrusted: the count stays within the letters of the answer now asked.
void AcikHarfleriGeriAl(Genel& g) {
  PreferenceStore& tercih = g.services().prefs;
  int d = g.veri.dilNo;
  int q = g.VeriGet("soru");
  int sayi = tercih.GetInt(AcikHarfAnahtari(d), 0);
  if (tercih.GetInt(AcikHarfSoruAnahtari(d), -1) != q) sayi = 0;
  const auto& liste = g.soru.liste;
  bool var = q >= 0 && static_cast<size_t>(2 * static_cast<int64_t>(q)) < liste.size();
  int harfSay = var ? static_cast<int>(HarfSayisi(liste[static_cast<size_t>(2 * q)])) : 0;
  g.veri.acikHarfSay = std::clamp(sayi, 0, harfSay);
}
}  // namespace

Genel::OkunanIcerik& Genel::Okunan() {
  if (!okunan_) okunan_ = std::make_shared<OkunanIcerik>();
  return *okunan_;
}

void Genel::SozlukDosyaOku() {
  if (auto yeni = DilDosyasiOku<Sozluk>(svc_, Okunan(), sahne.dosyaSozlukler, veri.dilNo, "SözlükDosyaOku"))
    sozluk = std::move(*yeni);
}

void Genel::SoruDosyaOku() {
  if (auto yeni = DilDosyasiOku<Soru>(svc_, Okunan(), sahne.dosyaSorular, veri.dilNo, "SoruDosyaOku")) {
    soru = std::move(*yeni);
    iToplamSoruSay = soru.Sayi();
  }
}

void Genel::DilSecButon(int yeniDilNo) {
  bool dilDegisti = yeniDilNo != veri.dilNo;
  if (dilDegisti) AcikHarfleriSakla(*this);
  veri.dilNo = yeniDilNo;
  svc_.log.Info("DilSecButon=" + std::to_string(yeniDilNo));
  VeriYaz();
  panelMenu->SetActive(false);
  SoruDosyaOku();
  SozlukDosyaOku();
  if (dilDegisti) {
    AcikHarfleriGeriAl(*this);
    if (veri.acikHarfSay > 0) VeriYaz();
  }
  if (SYazTablosu(yeniDilNo))
    sYaz = SYazListesi(yeniDilNo);
  else
    svc_.log.Error("DilSeç - HATA");  // no texts for that language: the previous ones stay
  panelMenu->SetActive(true);
  // Texts outside the menu (the ad-removal offer beside the message board) take the new language too.
  for (DilKod* metin : engine().GetScene().FindAll<DilKod>()) metin->DilUygula();
  PopupKapat(false);
  if (engine().Time() > kYeniSoruKontrolSuresi) YeniSorularVarMiKontrol();
}

}  // namespace zelvuna
