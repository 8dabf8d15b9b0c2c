#pragma once
// The advertising service on the desktop: house adverts from the game's own server. Initialising
// reads the server's creatives for the player's language (GET /ads?lang=N); the adverts are drawn
// by the game itself on the advert screen (ReklamEkrani): the banner in its strip, the
// interstitial full-screen with a close control after 5 s, the rewarded promotion for 15 s with a
// countdown. Events are queued and delivered at the start of the next frame (Poll), as a platform
// service delivers them between frames. Every advert shown is recorded with how it ended.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/AdService.hpp"
#include "platform/engine/Device.hpp"
#include "platform/engine/Http.hpp"
#include "platform/engine/Log.hpp"

namespace zelvuna {

class ReklamEkrani;

enum class AdKind { Banner, Interstitial, Rewarded };
const char* AdKindName(AdKind kind);

// One house advert as the server serves it: data the game draws itself.
struct AdCreative {
  std::string id;
  std::string title;
  std::string text;
  std::string picture;  // one of the game's own pictures ("sprites/...")
  std::string color;    // backdrop colour, "#rrggbbaa"
};

// What became of an advert shown: "closed", "rewarded" (closed after its reward), "closed early",
// "display failed".
struct AdRecord {
  std::string kind;
  std::string creative;
  std::string ended;
};

class ServerAdService : public AdService {
 public:
  // Most creatives kept of one kind.
  static constexpr size_t kMaxCreatives = 32;
  // Longest title and text kept, in bytes.
  static constexpr size_t kMaxTitle = 80;
  static constexpr size_t kMaxText = 200;

  ServerAdService(Http& http, const Device& device, Log& log, std::string serverUrl);
  ~ServerAdService() override;
  ServerAdService(const ServerAdService&) = delete;
  ServerAdService& operator=(const ServerAdService&) = delete;

  // The player's language number, asked at each initialisation.
  std::function<int()> language;
  // The screen the adverts are drawn on; none: every showing fails.
  void Attach(ReklamEkrani* ekran) { ekran_ = ekran; }
  // Delivers the queued events (called at the start of every frame).
  void Poll();
  // The adverts that ended since the previous call.
  std::vector<AdRecord> TakeRecords() { return std::exchange(records_, {}); }

  void Subscribe(AdEvent event, Handler handler) override;
  void Initialise() override;
  void CreateBanner(const std::string& unit) override;
  void SetBannerWidth(const std::string&, float) override {}  // the banner always spans its strip
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void LoadInterstitial(const std::string& unit) override;
  bool InterstitialReady(const std::string&) const override { return interstitialReady_; }
  AdShowId ShowInterstitial(const std::string& unit) override;
  void LoadRewarded(const std::string& unit) override;
  bool RewardedReady(const std::string&) const override { return rewardedReady_; }
  AdShowId ShowRewarded(const std::string& unit) override;

  // The server's answer as creatives of one kind; invalid entries are left out.
  static std::vector<AdCreative> ParseCreatives(const std::string& body, const std::string& kind);

 private:
  struct Pending {
    AdEvent event;
    AdShowId show;
  };
  void Queue(AdEvent event, AdShowId show = 0) { pending_.push_back({event, show}); }
  void Answered(int lang, const HttpResult& result);
  // The player's language now (it may change after loading), and its creatives of a kind.
  int Lang() const;
  std::vector<AdCreative>& Creatives(AdKind kind);
  // The next creative of a kind in turn; null when there is none.
  const AdCreative* Next(AdKind kind);
  AdShowId ShowFull(AdKind kind);
  bool Loading() const { return inFlight_[0] || inFlight_[1]; }
  void CompleteLoads();
  void Ended(AdKind kind, const std::string& creative, AdShowId show, const std::string& how);

  Http& http_;
  const Device& device_;
  Log& log_;
  std::string serverUrl_;
  ReklamEkrani* ekran_ = nullptr;
  std::vector<std::pair<AdEvent, Handler>> handlers_;
  std::deque<Pending> pending_;
  // Both languages' creatives are loaded, so a language chosen after loading shows its own.
  std::vector<AdCreative> creatives_[2][3];
  size_t turn_[2][3] = {{0, 0, 0}, {0, 0, 0}};
  int answered_ = 0;
  int bannerLang_ = -1;  // the language of the banner on screen; -1 when none is
  bool anyLoaded_ = false;
  bool interstitialReady_ = false;
  bool rewardedReady_ = false;
  // A load asked for while the adverts are still on their way completes when they arrive.
  bool interstitialAsked_ = false;
  bool rewardedAsked_ = false;
  bool bannerCreated_ = false;
  AdShowId lastShow_ = 0;
  HttpRequestId inFlight_[2] = {};
  std::vector<AdRecord> records_;
};

}  // namespace zelvuna
