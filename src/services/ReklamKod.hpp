#pragma once
// The advertising component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class ReklamKod : public Behaviour {
 public:
  // Shows an interstitial when the pacing allows (a stand-in until the adverts are built: it only counts).
  void GecisReklamGoster() { ++gecisIstekleri; }
  int gecisIstekleri = 0;
  // Shows a rewarded advert: 0 the 50 coins, 1 the chest, 2 the card reward (a stand-in: it counts).
  void OdulluReklamGoster(int odulNo) {
    if (odulNo >= 0 && odulNo < 3) ++odulIstekleri[odulNo];
  }
  int odulIstekleri[3] = {0, 0, 0};
  // Hides the banner advert (a stand-in: it only remembers).
  void BannerGizle() { bannerGizliMi = true; }
  bool bannerGizliMi = false;
  // Game time of the last advert shown, in seconds; long enough ago before any.
  float fSonRekTime = -150;
};

}  // namespace zelvuna
