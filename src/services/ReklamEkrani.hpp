#pragma once
// The advert screen the desktop's house adverts are drawn on: the banner in its strip at the
// bottom, and a full-screen panel for interstitials (a close control after 5 s) and rewarded
// promotions (15 s with a countdown; closing earlier earns nothing). While the panel is up the game
// clock stands still (time scale 0); the countdown and the close control run on real time.

#include <functional>

#include "platform/engine/Behaviour.hpp"
#include "services/ServerAdService.hpp"

namespace zelvuna {

class Node;

class ReklamEkrani : public Behaviour {
 public:
  static constexpr double kKapatmaGecikmesi = 5;  // seconds before an interstitial can be closed
  static constexpr double kOdulluSure = 15;       // seconds a rewarded promotion runs

  void Awake() override;

  void BannerGoster(const AdCreative& reklam);
  void BannerGizle();
  // Shows a full-screen advert; false when one is already up (or the scene lacks the panel).
  // `earned` runs when a rewarded promotion's countdown ends, `closed` (with whether it was earned)
  // when the player closes the advert.
  bool Ac(AdKind tur, const AdCreative& reklam, std::function<void()> earned, std::function<void(bool)> closed);
  // The close control.
  void CloseAdvert();
  bool AcikMi() const { return acikMi_; }

 private:
  void Bagla();
  // Runs every frame on real time.
  void Tik();
  Node* Sayac() const;  // the countdown text of the advert on screen
  void Kapat();
  // Whether Escape may close it: marks the close control as the screen's back button.
  void BittiMi(bool bitti);

  Node* panel_ = nullptr;
  Node* resim_ = nullptr;
  Node* baslik_ = nullptr;
  Node* yazi_ = nullptr;
  Node* sayac_ = nullptr;      // an interstitial's countdown, where its close control comes
  Node* odulSayac_ = nullptr;  // a rewarded promotion's, beside its close control
  Node* kapat_ = nullptr;
  Node* banner_ = nullptr;
  Node* bannerResim_ = nullptr;
  Node* bannerBaslik_ = nullptr;
  Node* bannerYazi_ = nullptr;
  bool bagliMi_ = false;
  bool acikMi_ = false;
  AdKind tur_ = AdKind::Interstitial;
  double acilis_ = 0;
  bool kazanildiMi_ = false;
  float eskiZamanOlcegi_ = 1;
  std::function<void()> earned_;
  std::function<void(bool)> closed_;
};

}  // namespace zelvuna
