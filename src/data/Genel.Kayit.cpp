// The save file and the preference copies of the record.

#include "data/Genel.hpp"

#include "data/Diller.hpp"
#include "data/VeriSerializer.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {

std::string N(size_t n) { return std::to_string(n); }

constexpr IkiDil kKayitYapilamiyor{
    "KAYIT YAPILAMIYOR\nİlerlemeniz bu cihaza kaydedilemiyor.\nOyun kaydetmeyi denemeye devam edecek.",
    "CANNOT SAVE\nYour progress cannot be saved on this device.\nThe game keeps trying."};

}  // namespace

std::string Genel::veriDosya() const { return FileSystem::Join(svc_.dataDir, kVeriDosyaAdi); }

void Genel::VeriYaz() {
  PreferenceStore& p = svc_.prefs;
  svc_.log.Info("VERİ YAZ");
  if (p.GetInt("satis", 0) < veri.satis) p.SetInt("satis", veri.satis);
  for (size_t n = 0; n < static_cast<size_t>(kDilListeBoyu); ++n) {
    if (n < veri.soru.size()) p.SetInt("zlvsr" + N(n), veri.soru[n]);
    if (n < veri.sandik.size()) p.SetInt("zlvsndk" + N(n), veri.sandik[n]);
    if (n < veri.extKelime.size()) p.SetString("zlvextraklm" + N(n), veri.extKelime[n]);
    if (n < veri.ekHarfler.size()) p.SetString("zlvekhrf" + N(n), veri.ekHarfler[n]);
  }
  p.SetInt("zlvjtn", veri.jeton);
  if (veri.kart < p.GetInt("zlvkrt", -1)) p.SetInt("zlvkrt", veri.kart);
  p.SetInt("zlvdilno", veri.dilNo);
  p.SetFloat("zlvprd", veri.fotoPerde);

  if (kayitKorunuyor_) {
    svc_.log.Error("Veri Dosyası Korunuyor");
  } else {
    std::vector<uint8_t> bytes = VeriSerilestir(veri, svc_.settings.saveLibraryName);
    svc_.files.MakeDirectories(svc_.dataDir);
    // Written atomically: a crash while saving leaves the previous save whole.
    if (!svc_.files.WriteAtomic(veriDosya(), bytes)) {
      svc_.log.Error("Veri Dosyası Yazma Hatası");
      KayitYapilamiyor();
    }
  }
  if (!p.Flush()) {
    svc_.log.Error("Tercih Dosyası Yazma Hatası");
    KayitYapilamiyor();
  }
}

// Progress that cannot be written is said once a launch; every later save tries again all the same.
void Genel::KayitYapilamiyor() {
  if (std::exchange(kayitUyarisiVerildi_, true)) return;
  StartRoutine(KayitUyarisiGoster());
}

// Shown when nothing else is open, so the first launch's own closing of overlays cannot hide it.
Routine Genel::KayitUyarisiGoster() {
  co_await NextFrame();
  while (PopupDurumu()) co_await NextFrame();
  IkazBalonGoster(kKayitYapilamiyor.Sec(veri.dilNo));
}

void Genel::VeriOku() {
  svc_.log.Info("VERİ OKU");
  svc_.log.Info(veriDosya());
  // A save cut short (a crash, a kill) leaves its temporary file; the save itself is whole.
  for (const std::string& yarim : svc_.files.RemoveTemporaries(veriDosya()))
    svc_.log.Info("Yarım Kalan Veri Dosyası Silindi: " + yarim);
  Veri taze = veri;
  if (svc_.files.Exists(veriDosya())) {
    if (!KayitDosyasiniOku()) {
      svc_.log.Error("Veri Dosyası Okuma Hatası");
      KayitDosyasiniKenaraKoy();
      veri = taze;
      TercihlerdenOku();
    }
  } else {
    svc_.log.Error("Veri Dosyası Yok");
    TercihlerdenOku();
  }
  KayitListeleriniTamamla();
  if (VeriGet("jeton") < 0) VeriSet("jeton", 0, false);
  reklamsizMi = svc_.prefs.GetInt("rklmsz", 0) == 1;
}

bool Genel::KayitDosyasiniOku() {
  auto bytes = svc_.files.ReadAll(veriDosya(), kVeriDosyaAzami);
  if (!bytes) return false;
  VeriOkumaSonucu sonuc = VeriCoz(*bytes);
  if (!sonuc.veri) {
    svc_.log.Error("save: " + sonuc.hata);
    return false;
  }
  veri = std::move(*sonuc.veri);
  // Merge the high-water marks of older versions (a smaller encoded value is further on).
  if (veri.aktifSoru.size() == veri.soru.size())
    for (size_t i = 0; i < veri.soru.size(); ++i)
      if (veri.aktifSoru[i] < veri.soru[i]) veri.soru[i] = veri.aktifSoru[i];
  if (veri.aktifKart < veri.kart) veri.kart = veri.aktifKart;
  return true;
}

// An unreadable save is never overwritten unread: it moves aside under a name of its own.
void Genel::KayitDosyasiniKenaraKoy() {
  for (int i = 1; i < 1000; ++i) {
    std::string hedef = veriDosya() + ".bozuk" + std::to_string(i);
    if (svc_.files.Exists(hedef)) continue;
    if (svc_.files.Rename(veriDosya(), hedef)) {
      svc_.log.Error("Veri Dosyası Kenara Kondu: " + hedef);
      return;
    }
    break;
  }
  kayitKorunuyor_ = true;
}

void Genel::TercihlerdenOku() {
  PreferenceStore& p = svc_.prefs;
  veri.dilNo = p.GetInt("zlvdilno", veri.dilNo);
  KayitListeleriniTamamla();
  for (size_t n = 0; n < static_cast<size_t>(kDilListeBoyu); ++n) {
    veri.soru[n] = p.GetInt("zlvsr" + N(n), -1);
    veri.aktifSoru[n] = p.GetInt("zlvasr" + N(n), -1);
    if (veri.aktifSoru[n] < veri.soru[n]) veri.soru[n] = veri.aktifSoru[n];
    veri.sandik[n] = p.GetInt("zlvsndk" + N(n), -1);
    veri.extKelime[n] = p.GetString("zlvextraklm" + N(n), "");
    veri.ekHarfler[n] = p.GetString("zlvekhrf" + N(n), "");
  }
  veri.jeton = p.GetInt("zlvjtn", -1001);
  veri.kart = p.GetInt("zlvkrt", -1);
  veri.aktifKart = p.GetInt("zlvakrt", veri.kart);
  if (veri.aktifKart < veri.kart) veri.kart = veri.aktifKart;
  veri.fotoPerde = p.GetFloat("zlvprd", 0);
  veri.satis = p.GetInt("satis", 0);
}

// Every per-language list has at least its ten entries, and the language is Turkish or English
// (the only two with content and texts; the rest of the game reads any other number as English), so
// a damaged or foreign record cannot index past its lists nor mix the two languages.
void Genel::KayitListeleriniTamamla() {
  const size_t n = static_cast<size_t>(kDilListeBoyu);
  if (veri.soru.size() < n) veri.soru.resize(n, -1);
  if (veri.aktifSoru.size() < n) veri.aktifSoru.resize(n, -1);
  if (veri.sandik.size() < n) veri.sandik.resize(n, -1);
  if (veri.extKelime.size() < n) veri.extKelime.resize(n);
  if (veri.ekHarfler.size() < n) veri.ekHarfler.resize(n);
  if (veri.dilNo != kDilTurkce && veri.dilNo != kDilIngilizce) {
    svc_.log.Error("Veri dilNo geçersiz: " + std::to_string(veri.dilNo));
    veri.dilNo = 0;
  }
}

}  // namespace zelvuna
