#pragma once
// The advertising service: a banner along the bottom of the screen, full-screen interstitials and
// rewarded adverts, each under an ad unit of the game's account. Loading happens in the background;
// results arrive as events on the main thread, between frames. Like the platforms' own services, a
// subscription adds a handler and never replaces one: subscribing twice hears an event twice.

#include <cstdint>
#include <functional>
#include <string>

namespace zelvuna {

enum class AdEvent {
  Initialised,
  InitialiseFailed,
  BannerLoaded,
  BannerLoadFailed,
  InterstitialHidden,
  InterstitialDisplayFailed,
  RewardedLoaded,
  RewardedLoadFailed,
  RewardedHidden,
  RewardedDisplayFailed,
  RewardReceived,
};

// The number the service gives an advert it shows (0: none was shown). Events about a shown advert
// carry it, so a listener can tell one showing from the next.
using AdShowId = uint64_t;

class AdService {
 public:
  using Handler = std::function<void(AdShowId)>;

  virtual ~AdService() = default;
  virtual void Subscribe(AdEvent event, Handler handler) = 0;
  virtual void Initialise() = 0;
  // A banner at the bottom centre that loads by itself and reports loaded or load failed.
  virtual void CreateBanner(const std::string& unit) = 0;
  virtual void SetBannerWidth(const std::string& unit, float pixels) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool InterstitialReady(const std::string& unit) const = 0;
  // Shows a loaded interstitial full-screen; hidden when it closes, display failed when it cannot.
  virtual AdShowId ShowInterstitial(const std::string& unit) = 0;
  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool RewardedReady(const std::string& unit) const = 0;
  // Shows a loaded rewarded advert; reward received once it has been earned, then hidden.
  virtual AdShowId ShowRewarded(const std::string& unit) = 0;
};

}  // namespace zelvuna
