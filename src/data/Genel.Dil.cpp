// The content files of the current language and the language switch.

#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {
// A language switch this long after launch also checks for new questions.
constexpr double kYeniSoruKontrolSuresi = 10.0;

const std::string* KaynakAdi(const std::array<std::string, 2>& kaynaklar, int dilNo) {
  if (dilNo < 0 || static_cast<size_t>(dilNo) >= kaynaklar.size()) return nullptr;
  return &kaynaklar[static_cast<size_t>(dilNo)];
}
}  // namespace

void Genel::SozlukDosyaOku() {
  svc_.log.Info("SözlükDosyaOku=" + std::to_string(veri.dilNo));
  const std::string* ad = KaynakAdi(sahne.dosyaSozlukler, veri.dilNo);
  auto metin = ad ? svc_.resources.Text(*ad) : std::nullopt;
  std::string hata = "no word-list resource";
  std::optional<Sozluk> yeni = metin ? Sozluk::Coz(*metin, hata) : std::nullopt;
  if (!yeni) {
    svc_.log.Error("SözlükDosyaOku-HATA");
    svc_.log.Error("SözlükDosyaOku: " + hata);
    return;
  }
  svc_.log.Info("SözlükDosyaOku: " + std::to_string(metin->size()) + " bytes");
  sozluk = std::move(*yeni);
}

void Genel::SoruDosyaOku() {
  svc_.log.Info("SoruDosyaOku=" + std::to_string(veri.dilNo));
  const std::string* ad = KaynakAdi(sahne.dosyaSorular, veri.dilNo);
  auto metin = ad ? svc_.resources.Text(*ad) : std::nullopt;
  std::string hata = "no question resource";
  std::optional<Soru> yeni = metin ? Soru::Coz(*metin, hata) : std::nullopt;
  if (!yeni) {
    svc_.log.Error("SoruDosyaOku-HATA");
    svc_.log.Error("SoruDosyaOku: " + hata);
    return;
  }
  svc_.log.Info("SoruDosyaOku: " + std::to_string(metin->size()) + " bytes");
  soru = std::move(*yeni);
  iToplamSoruSay = soru.Sayi();
}

void Genel::DilSecButon(int yeniDilNo) {
  veri.dilNo = yeniDilNo;
  svc_.log.Info("DilSecButon=" + std::to_string(yeniDilNo));
  VeriYaz();
  panelMenu->SetActive(false);
  SoruDosyaOku();
  SozlukDosyaOku();
  if (SYazTablosu(yeniDilNo)) sYaz = SYazListesi(yeniDilNo);
  panelMenu->SetActive(true);
  PopupKapat(false);
  if (engine().Time() > kYeniSoruKontrolSuresi) YeniSorularVarMiKontrol();
}

}  // namespace zelvuna
