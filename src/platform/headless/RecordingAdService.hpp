#pragma once
// An advertising service for tests: every call is recorded in order, loads finish at once (ready
// unless the test says otherwise), and the test fires the events a real service would send.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/AdService.hpp"

namespace zelvuna {

class RecordingAdService : public AdService {
 public:
  void Subscribe(AdEvent event, Handler handler) override { handlers[event].push_back(std::move(handler)); }
  void Initialise() override {
    calls.push_back("initialise");
    ++initialisations;
    if (initialiseAnswers) Fire(initialiseFails ? AdEvent::InitialiseFailed : AdEvent::Initialised);
  }
  void CreateBanner(const std::string& unit) override { calls.push_back("create banner " + unit); }
  void SetBannerWidth(const std::string& unit, float pixels) override {
    calls.push_back("banner width " + unit + " " + std::to_string(static_cast<int>(pixels)));
    bannerWidth = pixels;
  }
  void ShowBanner(const std::string& unit) override {
    calls.push_back("show banner " + unit);
    bannerShown = true;
  }
  void HideBanner(const std::string& unit) override {
    calls.push_back("hide banner " + unit);
    bannerShown = false;
  }
  void LoadInterstitial(const std::string& unit) override {
    calls.push_back("load interstitial " + unit);
    ++interstitialLoads;
  }
  bool InterstitialReady(const std::string&) const override { return interstitialReady; }
  AdShowId ShowInterstitial(const std::string& unit) override {
    calls.push_back("show interstitial " + unit);
    interstitialsShown.push_back(++lastShow);
    return lastShow;
  }
  void LoadRewarded(const std::string& unit) override {
    calls.push_back("load rewarded " + unit);
    ++rewardedLoads;
  }
  bool RewardedReady(const std::string&) const override { return rewardedReady; }
  AdShowId ShowRewarded(const std::string& unit) override {
    calls.push_back("show rewarded " + unit);
    rewardedShown.push_back(++lastShow);
    return lastShow;
  }

  // Sends an event to every subscribed handler, about the advert `show` (default: the last shown).
  void Fire(AdEvent event, AdShowId show = 0) {
    auto it = handlers.find(event);
    if (it == handlers.end()) return;
    auto copy = it->second;
    for (auto& h : copy)
      if (h) h(show ? show : lastShow);
  }
  size_t Subscribers(AdEvent event) const {
    auto it = handlers.find(event);
    return it == handlers.end() ? 0 : it->second.size();
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  bool initialiseAnswers = true;  // false: initialise waits for the test's Fire
  bool initialiseFails = false;
  bool interstitialReady = true;
  bool rewardedReady = true;
  bool bannerShown = false;
  float bannerWidth = 0;
  int initialisations = 0;
  int interstitialLoads = 0;
  int rewardedLoads = 0;
  AdShowId lastShow = 0;
  std::vector<AdShowId> interstitialsShown;
  std::vector<AdShowId> rewardedShown;
  std::vector<std::string> calls;
  std::map<AdEvent, std::vector<Handler>> handlers;
};

}  // namespace zelvuna
