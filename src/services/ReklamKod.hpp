#pragma once
// The advertising component: the banner's room on screen, the pacing of interstitials and their
// thank-you coins, the rewards of rewarded adverts, and the recovery after the device was offline.
// The adverts themselves come from the advertising service the platform provides.

#include <string>

#include "platform/engine/AdService.hpp"
#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class Genel;
class Node;
class Oyun;

// The three ad units of the game's account (16 hexadecimal digits each).
struct ReklamBirimleri {
  std::string banner;
  std::string gecis;
  std::string odullu;
};

class ReklamKod : public Behaviour {
 public:
  // Interstitials are at least this far apart on the game clock, in seconds.
  static constexpr float kGecisAraligi = 180;
  // A paid reward counts as an interstitial this long before it.
  static constexpr float kOdulGeriSayim = 60;

  // `servis` may be null (a build without adverts): every request then finds no adverts.
  ReklamKod(AdService* servis, ReklamBirimleri birimler);

  void Start() override;

  void GecisReklamGoster();
  // 0: 50 coins; 1: the open treasure chest pays 200; 2: the completed card pays double.
  void OdulluReklamGoster(int hangiOdul);
  void BannerGizle();
  void BannerReklamHazirla();
  // Places a created banner's strip by the game area's shape (at its creation and after a resize).
  void BannerYerlestir();
  void GecisReklamHazirla();
  void OdulluReklamHazirla();
  void ReklamSdkHazirla();

  Node* goBannerZemin = nullptr;
  float fSonRekTime = -150;
  bool internetYoktuMu = false;
  int odulNo = 0;
  Node* panelReklamYukleniyor = nullptr;
  Genel* genelKod = nullptr;
  Oyun* oyunKod = nullptr;
  std::string bannerID;
  std::string gecisID;
  std::string odulluID;

  // What was asked of this component, for the tests and the session record.
  int gecisIstekleri = 0;            // interstitial requests made while online
  int odulIstekleri[3] = {0, 0, 0};  // rewarded requests made while online, by reward
  bool bannerGizliMi = false;

 private:
  Routine ReklamHazirlamaIslemi();
  void Abone(AdEvent olay, void (ReklamKod::*islem)(AdShowId));
  void Baslatildi(AdShowId);
  void Baslatilamadi(AdShowId);
  void BannerYuklendi(AdShowId);
  void BannerYuklenemedi(AdShowId);
  void GecisKapandi(AdShowId reklam);
  void GecisGosterilemedi(AdShowId reklam);
  void OdulluYuklendi(AdShowId);
  void OdulluYuklenemedi(AdShowId);
  void OdulluBitti(AdShowId reklam);
  void OdulAlindi(AdShowId reklam);
  void GecisReklamYukle();
  void OdulluReklamYukle();
  // Pays the reward of `odulNo`; false when its chest or card panel has closed meanwhile.
  bool OdulVer();
  void YukleniyorGizle();
  bool Cevrimici() const;
  bool ReklamsizMi() const;
  float Saat() const;

  AdService* servis_;
  ReklamBirimleri birimler_;
  // Which events this component already listens to: each is subscribed once, however often the
  // service is initialised.
  bool baslatmaAbone_ = false;
  bool bannerAbone_ = false;
  bool gecisAbone_ = false;
  bool odulluAbone_ = false;
  bool bannerVar_ = false;
  // The interstitial on screen (its thanks are due when it closes) and the rewarded advert on screen
  // (it pays at most once).
  AdShowId gosterilenGecis_ = 0;
  AdShowId gosterilenOdullu_ = 0;
  bool odulOdendi_ = false;
};

}  // namespace zelvuna
