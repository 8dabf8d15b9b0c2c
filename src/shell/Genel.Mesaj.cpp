// The message board: once a launch the document of the player's language is fetched and read; it
// may carry a message (shown once per message number to players with enough cards) and the lowest
// current version (older ones are asked to update). Also the game's outbound links.

#include "data/Genel.hpp"

#include <memory>
#include <optional>

#include "platform/engine/Engine.hpp"
#include "platform/engine/WebAddress.hpp"
#include "services/ReklamKod.hpp"
#include "shell/MesajBelgesi.hpp"

namespace zelvuna {

namespace {

void MetinYaz(Node* n, const std::string& metin) {
  if (!n->text) n->text.emplace();
  n->text->text = metin;
}

bool Icerir(const std::string& s, std::string_view parca) { return s.find(parca) != std::string::npos; }

// Lets go of the request however the routine ends (done, stopped, or its owner gone).
class IstekTutucu {
 public:
  IstekTutucu(Http& http, HttpRequestId id) : http_(http), id_(id) {}
  ~IstekTutucu() { http_.Cancel(id_); }
  IstekTutucu(const IstekTutucu&) = delete;
  IstekTutucu& operator=(const IstekTutucu&) = delete;

 private:
  Http& http_;
  HttpRequestId id_;
};

// The update request waits for a free popup: it must not overwrite the start-up prompt or a claim.
Routine GuncellemeIstemi(Genel& g) {
  while (g.panelPopup[0]->ActiveInHierarchy()) co_await NextFrame();
  g.PopupGoster(g.sYaz.at(21), g.sYaz.at(32), g.sYaz.at(5), 0, true);
}

// The news waits while the first start's language picker is up: it shows once the player has
// chosen, with its labels in the chosen language.
Routine HaberIstemi(Genel& g) {
  while (g.panelDilSec->ActiveInHierarchy()) co_await NextFrame();
  g.MesajVarButon(false);
}

// The only way out to the browser: anything but a plain web address is refused.
void AdresAc(Services& svc, const std::string& adres) {
  if (!IsOpenableWebAddress(adres)) {
    svc.log.Error("URL AÇ - geçersiz adres reddedildi: " + GunlukIcin(adres));
    return;
  }
  svc.device.OpenUrl(adres);
}

// The page behind a link key for the running platform; any other text is an address itself.
std::string LinkAdresi(const Settings& s, bool androidMi, const std::string& anahtar) {
  auto magaza = [androidMi](const Settings::StorePage& p) { return androidMi ? p.android : p.ios; };
  if (anahtar == "Zelvuna") return magaza(s.zelvunaStore);
  if (anahtar == "Brovanta") return magaza(s.brovantaStore);
  if (anahtar == "Kestrumi") return magaza(s.kestrumiStore);
  if (anahtar == "Palvoren") return androidMi ? s.palvorenAndroidStore : s.kestrumiStore.ios;
  if (anahtar == "Politika") return s.privacyPage;
  return anahtar;
}

}  // namespace

void Genel::MesajPaneliBagla() {
  panelMesajVar = Bul("panelGenel/goMesaj/panelMesajVar");
  txMsjBaslik = Bul("panelGenel/goMesaj/panelMesajVar/goIcerik/txMsjBaslik");
  txMsjAciklama = Bul("panelGenel/goMesaj/panelMesajVar/goIcerik/txMsjAciklama");
  goMesajLinkVar = Bul("panelGenel/goMesaj/panelMesajVar/goIcerik/goMesajLinkVar");
  txMsjLinkBaslik = Bul("panelGenel/goMesaj/panelMesajVar/goIcerik/goMesajLinkVar/txMsjLinkBaslik");
  txMsjLinkButon = Bul("panelGenel/goMesaj/panelMesajVar/goIcerik/goMesajLinkVar/btnMesajLink/txMsjLinkButon");
  // The ad-removal offer is the price of the market's ad-removal pack; its mark takes its place.
  goFreeAdsButon = Bul("panelGenel/panelMarket/rtMarketPopup/goPaket0/goFreeAdsButon");
  goFreeAdsAlindi = Bul("panelGenel/panelMarket/rtMarketPopup/goPaket0/goFreeAdsAlindi");
}

Routine Genel::MesajAl() {
  svc_.log.Info("MesajAl");
  auto cevap = std::make_shared<std::optional<HttpResult>>();
  HttpRequestId id = svc_.http.Get(sMesajYolu, [cevap](const HttpResult& r) { *cevap = r; });
  IstekTutucu tutucu(svc_.http, id);
  while (!cevap->has_value()) co_await NextFrame();
  const HttpResult& r = **cevap;
  svc_.log.Info("DATA-AL");
  if (!r.ok) {
    svc_.log.Error("DATA-AL Webden okuma HATASI");
    svc_.log.Info("HTTP: " + r.error);
    co_return;
  }
  BelgeGovdesi belge = GovdeAyir(r.body);
  switch (belge.durum) {
    case GovdeDurumu::Bolme1:
      svc_.log.Error("Data Bölme HATA-1");
      break;
    case GovdeDurumu::Bolme2:
      svc_.log.Error("Data Bölme HATA-2");
      break;
    case GovdeDurumu::SiraHata:
      svc_.log.Error("DATA-AL - HATASI");
      break;
    case GovdeDurumu::Tamam:
      if (MesajAlindi(belge.govde)) StartRoutine(HaberIstemi(*this));
      break;
  }
}

bool Genel::MesajAlindi(const std::string& sMsj) {
  svc_.log.Info("MSJ= " + GunlukIcin(sMsj));
  sMesaj = MesajVarsayilanlari();
  MesajAlanlari m = AlanlariAyir(sMsj);
  if (m.durum == AlanDurumu::BolmeHata) {
    svc_.log.Error("Mesaj Bölme HATA");
    return false;
  }
  if (m.durum == AlanDurumu::VeriHata) {
    svc_.log.Error("MESAJ VERİ ÇEK - HATASI");
    return false;
  }
  sMesaj = std::move(m.alanlar);
  int eskiNo = svc_.prefs.GetInt("msjno", 0);
  iMesajGosterKartLimit = m.kartLimit;
  int kartlar = VeriGet("kart");
  if (m.versiyon > iVersiyonNo && kartlar >= 1) StartRoutine(GuncellemeIstemi(*this));
  svc_.log.Info("MsjNo Yeni:" + std::to_string(m.mesajNo) + " - Eski:" + std::to_string(eskiNo));
  return m.mesajNo > eskiNo && Icerir(sMesaj[0], "Mesaj:VAR") && kartlar > iMesajGosterKartLimit;
}

void Genel::MesajVarButon(bool kapatMi) {
  panelMesajVar->SetActive(!kapatMi);
  popupVarMi = PopupDurumu();
  SesCal("Düğme");
  if (kapatMi) return;
  std::optional<int> no = sMesaj.size() >= kMesajAlanSayisi ? MesajSayisi(sMesaj[1]) : std::nullopt;
  std::optional<int> bugun = MesajSayisi(FormatDateTime(svc_.device.Now(), "yyMMdd"));
  if (!no || !bugun) {
    panelMesajVar->SetActive(false);
    popupVarMi = PopupDurumu();
    svc_.log.Error("Mesaj Okuma Hatası");
    return;
  }
  MetinYaz(txMsjBaslik, sMesaj[2]);
  MetinYaz(txMsjAciklama, sMesaj[3]);
  MetinYaz(txMsjLinkBaslik, sMesaj[4]);
  MetinYaz(txMsjLinkButon, sMesaj[5]);
  goMesajLinkVar->SetActive(Icerir(sMesaj[0], "Link:VAR"));
  svc_.prefs.SetInt("msjno", *no);
  svc_.prefs.SetInt("msjgoster", *bugun);
}

void Genel::MesajLinkButon() {
  if (sMesaj.size() > 6) AdresAc(svc_, sMesaj[6]);
  MesajVarButon(true);
  panelMesajVar->SetActive(false);
}

void Genel::UrlAc(const std::string& sUrl) {
  svc_.log.Info("URL AÇ");
  SesCal("Düğme");
  AdresAc(svc_, LinkAdresi(svc_.settings, androidMi, sUrl));
}

void Genel::DestekYorumButon(bool kapatMi) {
  iDestekiste = kapatMi ? 1 : 2;
  svc_.prefs.SetInt("destekiste", iDestekiste);
  PopupKapat(true);
  if (iDestekiste == 2) UrlAc("Zelvuna");
}

void Genel::RekKald() {
  goFreeAdsAlindi->SetActive(true);
  goFreeAdsButon->SetActive(false);
  if (reklamKod) reklamKod->BannerGizle();
}

}  // namespace zelvuna
