// The cloud statistics: fetching them, applying a fetched record (a change order of the operator,
// a restore, a gift), and uploading the device's record.

#include "services/BulutKod.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/Genel.hpp"
#include "data/Kart.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {
constexpr const char* kYolIstatistik = "/v1/statistics";
constexpr int kReklamsizSatis = 16000;  // coins bought from which adverts are removed
constexpr int kSandikEnCok = 100;
constexpr double kDegisimBekleme = 3;
// Interface texts of the restore and gift popups.
constexpr size_t kYazTamam = 3;
constexpr size_t kYazKayitYuklendi = 25;
constexpr size_t kYazKayitYazisi = 26;
constexpr size_t kYazJeton = 27;
constexpr size_t kYazHediye = 28;

std::string D(int dil) { return std::to_string(dil); }

// The curtain travels as hundredths of a hit unit: units broken × 100, truncated.
constexpr int kPerdeKat = 100;

int PerdeYuzdeOlarak(float f) {
  if (!std::isfinite(f)) return 0;
  return static_cast<int>(std::clamp(f, 0.0f, kPerdeEnBuyukToplam) * kPerdeKat);
}

// A fetched curtain for card `kartNo`: never the whole of that card's curtain, so a restore never
// breaks its final square.
float PerdeBirimleri(int yuzde, const Kart& kart, int kartNo) {
  const float toplam = PerdeToplam(KartPerde(kart, kartNo));
  const float birim = static_cast<float>(std::clamp(yuzde, 0, static_cast<int>(kPerdeEnBuyukToplam) * kPerdeKat)) /
                      static_cast<float>(kPerdeKat);
  return std::clamp(birim, 0.0f, std::max(toplam - kSonKareGucu, 0.0f));
}
}  // namespace

// ---- Fetching ----

void BulutKod::GetStats() {
  if (!genelKod || !Svc().device.InternetReachable() || iBaglantiMod <= 0) return;
  Sunucu().Gonder(kYolIstatistik, nullptr, true, [this](const BulutCevap& c) { OnGetStatistics(c); });
}

void BulutKod::OnGetStatistics(const BulutCevap& c) {
  if (!c.ok) {
    Svc().log.Info("GetStats - HATA: " + c.mesaj);
    return;
  }
  try {
    if (!c.govde.contains("statistics") || !c.govde["statistics"].is_object()) {
      Svc().log.Error("GetStats - HATA: no statistics in the answer");
      return;
    }
    // Only these names are taken from the answer. A name that is absent or has an unusable value
    // leaves its field as it was, and cekilenler_ records the names that did arrive.
    const std::pair<const char*, int*> alanlar[] = {
        {"Kart", &iiiKart},
        {"Jeton", &iiiJeton},
        {"Soru0", &iiiSoru[0]},
        {"Soru1", &iiiSoru[1]},
        {"Sandik0", &iiiSandik[0]},
        {"Sandik1", &iiiSandik[1]},
        {"FotoPerde", &iiiFotoPerde},
        {"Satis", &iiiSatis},
        {"Reklamsiz", &iiiReklamsiz},
        {"Dakika", &iiiDakika},
        {"HediyeJeton", &iiiHediyeJeton},
        {"SeciliDil", &iiiDilNo},
        {"Degisim", &iiiDegisim},
    };
    for (const auto& [ad, deger] : c.govde["statistics"].items()) {
      // Values are signed 32-bit integers; anything else is not a value of ours.
      if (!deger.is_number_integer()) continue;
      // Large unsigned values must go before the signed read below: 2^64 - 1 would turn into -1
      // there and pass the range check.
      if (deger.is_number_unsigned() && deger.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()}) continue;
      const int64_t v = deger.get<int64_t>();
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) continue;
      for (const auto& [isim, alan] : alanlar)
        if (ad == isim) {
          *alan = static_cast<int>(v);
          cekilenler_.insert(ad);
        }
    }
    // The cloud record has been read: from now on this device's uploads may replace it.
    yuklemeIzni_ = true;
    // Runs after the permission is given, because KaydiUygula ends in an upload that SetStats
    // refuses without it.
    if (iBaglantiMod > 0) KaydiUygula();
  } catch (const std::exception& e) {
    Svc().log.Error(std::string("GetStats - HATA: ") + e.what());
  }
}

// ---- Applying ----

void BulutKod::KaydiUygula() {
  // A pending change order takes the whole turn: restoring at the same time could put back values
  // the operator has just lowered. Otherwise the upload comes last, so it carries the restored
  // values and the gift coins.
  if (!genelKod || iBaglantiMod != 2) return;
  if (iiiDegisim > 0) {
    DegisimUygula();
    return;
  }
  KayitGeriYukle();
  HediyeOde();
  SetStats(false);
}

// The operator's values replace the device's: a digit of the order per value.
void BulutKod::DegisimUygula() {
  Genel& g = *genelKod;
  Veri& v = g.veri;
  PreferenceStore& tercih = Svc().prefs;
  // The remainder keeps the digits up to one place, and the comparison tests that place: 1 in the
  // units for the language, 2 in the tens for the card, up to 6 in the hundred thousands for the
  // advert setting. 4020 sets the card (20 >= 20) and the coins (4020 >= 4000) but not the
  // question (20 < 300). A higher digit in a place passes too.
  const int d = iiiDegisim;
  if (d % 10 >= 1 && Cekildi("SeciliDil") && (iiiDilNo == 0 || iiiDilNo == 1) && iiiDilNo != v.dilNo)
    g.DilSecButon(iiiDilNo);  // loads the language's content and texts
  if (d % 100 >= 20 && Cekildi("Kart")) g.VeriSet("kart", std::max(iiiKart, 0), false);
  // Read after the language step, so the question number goes to the language in force from now
  // on. The clamp keeps it a valid index.
  const int dil = std::clamp(v.dilNo, 0, 1);
  if (d % 1000 >= 300 && Cekildi("Soru" + D(dil))) SoruyuAyarla(dil, std::max(iiiSoru[static_cast<size_t>(dil)], 0));
  if (d % 10000 >= 4000 && Cekildi("Jeton")) g.VeriSet("jeton", std::max(iiiJeton, 0), false);
  if (d % 100000 >= 50000 && Cekildi("Satis")) {
    v.satis = std::max(iiiSatis, 0);
    tercih.SetInt("satis", v.satis);
  }
  if (d % 1000000 >= 600000 && Cekildi("Reklamsiz")) {
    g.reklamsizMi = iiiReklamsiz == 1;
    tercih.SetInt("rklmsz", g.reklamsizMi ? 1 : 0);
    if (g.reklamsizMi) g.RekKald();
  }
  g.VeriYaz();
  g.iMenuGorunenKartNo = g.VeriGet("kart");
  g.MenuKartlariGuncelle();
  if (g.oyunKod) g.oyunKod->UIGuncelle();
  StartRoutine(DegisimYapildi());
}

Routine BulutKod::DegisimYapildi() {
  co_await Wait(kDegisimBekleme);
  // The order may have been acknowledged during the wait, which sets iiiDegisim to 0. The forced
  // upload is needed because the ordered values may lie below the cloud's, which the normal test
  // in SetStats would turn down.
  if (iiiDegisim > 0) SetStats(true);
}

void BulutKod::KayitGeriYukle() {
  Genel& g = *genelKod;
  Veri& v = g.veri;
  PreferenceStore& tercih = Svc().prefs;
  bool geriYukle = Cekildi("Dakika") && iiiDakika > v.dakika;
  if (iKayitAcilisModu == kAcOyuncu)
    geriYukle = geriYukle || (Cekildi("Kart") && iiiKart > g.VeriGet("kart")) ||
                (Cekildi("Reklamsiz") && iiiReklamsiz > tercih.GetInt("rklmsz", 0)) ||
                (Cekildi("Satis") && iiiSatis > v.satis);
  if (!geriYukle) return;

  if (Cekildi("Jeton") && iiiJeton > g.VeriGet("jeton")) g.VeriSet("jeton", iiiJeton, false);
  for (int dil = 0; dil < 2; ++dil) SoruVeSandigiAl(dil);
  if (Cekildi("Satis") && iiiSatis > v.satis) {
    tercih.SetInt("satis", iiiSatis);
    v.satis = iiiSatis;
  }
  if (v.satis > kReklamsizSatis || (Cekildi("Reklamsiz") && iiiReklamsiz == 1)) {
    if (v.satis > kReklamsizSatis) iiiReklamsiz = 1;
    tercih.SetInt("rklmsz", 1);
    g.reklamsizMi = true;
    g.RekKald();
  }
  if (Cekildi("Dakika")) v.dakika = std::max(v.dakika, iiiDakika);
  if (Cekildi("Kart") && iiiKart > g.VeriGet("kart")) {
    g.VeriSet("kart", iiiKart, false);
    if (Cekildi("FotoPerde")) v.fotoPerde = PerdeBirimleri(iiiFotoPerde, g.kart, g.VeriGet("kart"));
    g.PopupGoster(g.Yaz(kYazKayitYuklendi),
                  g.Yaz(kYazKayitYazisi) + std::to_string(g.VeriGet("kart")) + "\n" + g.Yaz(kYazJeton) + ": " +
                      std::to_string(g.VeriGet("jeton")) + "\n\n",
                  g.Yaz(kYazTamam), 0, false);
  }
  g.VeriYaz();
  if (panelEMailKayit) panelEMailKayit->SetActive(false);
  if (g.panelAyarlar) g.panelAyarlar->SetActive(false);
  g.MenuButon();
  engine().SetTimeScale(1);
  g.popupVarMi = g.PopupDurumu();
}

// A question counter never goes back: the device may be further on in one language. The chest goes
// with the question it was filled on: the cloud's comes with the cloud's question, the device keeps
// its own with its own, and on the same question the fuller one stays.
void BulutKod::SoruVeSandigiAl(int dil) {
  Genel& g = *genelKod;
  const size_t i = static_cast<size_t>(dil);
  const std::string sandik = "sandık" + D(dil);
  int cihazSoru = g.VeriGet("soru" + D(dil));
  bool soruCekildi = Cekildi("Soru" + D(dil));
  if (soruCekildi && iiiSoru[i] > cihazSoru) SoruyuAyarla(dil, iiiSoru[i]);
  if (!Cekildi("Sandik" + D(dil))) return;
  int bulutSandik = std::clamp(iiiSandik[i], 0, kSandikEnCok);
  if (soruCekildi && iiiSoru[i] < cihazSoru) return;
  if (soruCekildi && iiiSoru[i] == cihazSoru) bulutSandik = std::max(bulutSandik, g.VeriGet(sandik));
  g.VeriSet(sandik, bulutSandik, false);
}

// A new question number; the old question's decoys, extra words and opened letters go with it.
void BulutKod::SoruyuAyarla(int dil, int yeni) {
  Genel& g = *genelKod;
  Veri& v = g.veri;
  // With the same number the player keeps the decoys, extra words and opened letters of the
  // question in progress.
  if (g.VeriGet("soru" + D(dil)) == yeni) return;
  g.VeriSet("soru" + D(dil), yeni, false);
  const size_t i = static_cast<size_t>(dil);
  if (i < v.ekHarfler.size()) v.ekHarfler[i] = "";
  if (i < v.extKelime.size()) v.extKelime[i] = "";
  Svc().prefs.SetString("extklm" + D(dil), "");
  Svc().prefs.SetInt("acikHarf" + D(dil), 0);
  // The count in memory is that of the selected language, so a change to the other language must
  // leave it alone.
  if (dil == v.dilNo) v.acikHarfSay = 0;
}

// Gift coins are paid once: what was paid is remembered until the server has been told, so a
// fetch before that (in this launch or the next) pays only what came on top.
void BulutKod::HediyeOde() {
  if (!Cekildi("HediyeJeton")) return;
  Genel& g = *genelKod;
  PreferenceStore& tercih = Svc().prefs;
  // Example: 50 pending and nothing paid gives 50 coins and stores 50. If 80 are pending at the
  // next fetch, 30 more are paid and 80 is stored. If only 20 are pending, the 80 have been
  // cleared on the server, so the stored amount is dropped and all 20 are paid.
  int odenmis = std::max(tercih.GetInt(kOdenenHediyeAnahtari, 0), 0);
  const int gelen = iiiHediyeJeton;
  if (odenmis > 0 && gelen < odenmis) {
    // Fewer pending than paid: the acknowledgement reached the server after all.
    odenmis = 0;
    tercih.DeleteKey(kOdenenHediyeAnahtari);
  }
  if (gelen <= 0) return;
  const int ode = gelen - odenmis;
  if (ode > 0) {
    g.PopupGoster(g.Yaz(kYazHediye), "+" + std::to_string(ode), g.Yaz(kYazTamam), 1, false);
    g.VeriSet("jeton", ode, true);
    tercih.SetInt(kOdenenHediyeAnahtari, gelen);
    g.VeriYaz();
    if (g.psHavaiFisek && g.psHavaiFisek->particles) g.psHavaiFisek->particles->Play();
    g.SesCal("Çokiyi2");
    if (g.oyunKod) g.oyunKod->UIGuncelle();
  }
  // -1 tells SetStats to report the gift as paid. It is set even when nothing was left to pay, so
  // an acknowledgement that failed in an earlier launch is sent again.
  iiiHediyeJeton = -1;
}

// ---- Uploading ----

void BulutKod::SetStats(bool duzeltmeMi) {
  if (!genelKod) return;
  Svc().log.Info(std::string("SetStats ") + (duzeltmeMi ? "1" : "0"));
  if (!Svc().device.InternetReachable()) return;
  try {
    // The acknowledgements do not depend on the upload tests below. Each flag stays set until the
    // server has answered, so repeated calls queue no second copy.
    if (iiiHediyeJeton == -1 && !hediyeOnayiSirada_) {
      hediyeOnayiSirada_ = true;
      Yaz({{"HediyeJeton", 0}}, false);
    }
    if (iiiDegisim > 0 && !degisimOnayiSirada_) {
      degisimOnayiSirada_ = true;
      Yaz({{"Degisim", 0}}, false);
    }
    Genel& g = *genelKod;
    // Must be settled before TamYukleme, which copies iiiReklamsiz into the record.
    iiiReklamsiz = g.reklamsizMi || g.veri.satis > kReklamsizSatis ? 1 : 0;
    // The device must have more minutes than the cloud and no lower card. Against a record of 100
    // minutes and card 12, a device with 110 minutes uploads at card 12 but not at card 11.
    bool gerekli = duzeltmeMi || (iiiDakika < g.veri.dakika && g.VeriGet("kart") >= iiiKart);
    if (iBaglantiMod > 0 && yuklemeIzni_ && gerekli)
      Yaz(TamYukleme(), true);
    else
      Svc().log.Info("SET STATS - FALSE");
  } catch (const std::exception& e) {
    Svc().log.Error(std::string("SET STATS - HATA: ") + e.what());
  }
}

nlohmann::json BulutKod::TamYukleme() const {
  const Genel& g = *genelKod;
  const Veri& v = g.veri;
  return {{"Kart", g.VeriGet("kart")},
          {"Jeton", g.VeriGet("jeton")},
          {"Soru0", g.VeriGet("soru0")},
          {"Soru1", g.VeriGet("soru1")},
          {"Sandik0", g.VeriGet("sandık0")},
          {"Sandik1", g.VeriGet("sandık1")},
          {"FotoPerde", PerdeYuzdeOlarak(v.fotoPerde)},
          {"Satis", v.satis},
          {"Reklamsiz", iiiReklamsiz},
          {"Dakika", v.dakika},
          {"SeciliDil", v.dilNo},
          {"Android", g.iVersiyonNo}};
}

void BulutKod::Yaz(nlohmann::json istatistikler, bool tamMi) {
  if (tamMi)
    tamYukleme_ = std::move(istatistikler);  // only the newest record is worth sending
  else
    onaylar_.push_back(std::move(istatistikler));
  SiradakiniYaz();
}

// One write is under way at a time. Acknowledgements go first, in order, then the waiting full
// record; Yaz and each answer call this, so the queue empties itself.
void BulutKod::SiradakiniYaz() {
  if (yazmaYolda_) return;
  nlohmann::json istatistikler;
  bool tamMi = false;
  if (!onaylar_.empty()) {
    istatistikler = std::move(onaylar_.front());
    onaylar_.pop_front();
  } else if (tamYukleme_) {
    istatistikler = std::move(*tamYukleme_);
    tamYukleme_.reset();
    tamMi = true;
  } else {
    return;
  }
  // Set before sending, so that an answer delivered during the call could still clear it.
  yazmaYolda_ = true;
  nlohmann::json govde = {{"statistics", istatistikler}};
  Sunucu().Gonder(kYolIstatistik, &govde, true, [this, istatistikler, tamMi](const BulutCevap& c) {
    yazmaYolda_ = false;
    // A failed write is not queued again here. For an acknowledgement the flag is cleared below
    // while the -1 or the order number stays, so the next SetStats queues it anew.
    if (!c.ok) Svc().log.Info("SetStats - HATA: " + c.mesaj);
    if (tamMi) {
      // The cloud now holds this card, and later upload tests compare against it.
      if (c.ok) iiiKart = istatistikler["Kart"].get<int>();
    } else if (istatistikler.contains("HediyeJeton")) {
      hediyeOnayiSirada_ = false;
      if (c.ok) {
        // A fetch may have brought a new amount since the acknowledgement was queued; only the -1
        // marker is replaced.
        if (iiiHediyeJeton == -1) iiiHediyeJeton = 0;
        Svc().prefs.DeleteKey(kOdenenHediyeAnahtari);
        Svc().prefs.Flush();
      }
    } else if (istatistikler.contains("Degisim")) {
      degisimOnayiSirada_ = false;
      if (c.ok) iiiDegisim = 0;
    }
    SiradakiniYaz();
  });
}

}  // namespace zelvuna
