/*
 * Fetches advert creatives for languages 0 and 1, checks them and hands them out in rotation to
 * the advert screen. Initialise sends one request per language; once both are answered, Answered
 * finishes the loads that were waiting and announces the result. Outcomes reach subscribers as
 * events that collect in pending_ until Poll delivers them. Creatives and turns are stored by
 * language and kind, and the language is looked up at each use. Each full-screen showing gets a
 * number that its events carry, and its ending is added to records_.
 */
#include "services/ServerAdService.hpp"

#include <nlohmann/json.hpp>

#include "services/ReklamEkrani.hpp"

namespace zelvuna {

namespace {

// The enum's order is the second index of creatives_ and turn_, so a new kind also needs those
// arrays widened from 3.
size_t Slot(AdKind kind) { return static_cast<size_t>(kind); }

bool Printable(const std::string& s) {
  // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as negative chars they would fall
  // below 0x20 and be refused.
  for (unsigned char c : s)
    if (c < 0x20 && c != '\n') return false;
  return true;
}

// A picture of the game's own: "sprites/" and a plain name.
bool OwnPicture(const std::string& s) {
  const std::string prefix = "sprites/";
  // The 64 bytes include the 8 of the prefix, leaving 56 for the name. Dots and further slashes
  // are refused below, so "sprites/kart_1" passes and "sprites/../x" doesn't.
  if (s.rfind(prefix, 0) != 0 || s.size() == prefix.size() || s.size() > 64) return false;
  for (size_t i = prefix.size(); i < s.size(); ++i) {
    char c = s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool Colour(const std::string& s) {
  // Nine characters are the '#' and eight hex digits, two for each of red, green, blue and alpha;
  // both letter cases pass.
  if (s.size() != 9 || s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
  }
  return "banner";
}

ServerAdService::ServerAdService(Http& http, const Device& device, Log& log, std::string serverUrl)
    : http_(http), device_(device), log_(log), serverUrl_(std::move(serverUrl)) {}

ServerAdService::~ServerAdService() {
  // The callbacks hold `this`, so requests still running must not outlive the object.
  for (HttpRequestId id : inFlight_)
    if (id) http_.Cancel(id);
}

void ServerAdService::Subscribe(AdEvent event, Handler handler) { handlers_.emplace_back(event, std::move(handler)); }

void ServerAdService::Poll() {
  // A banner drawn before the player chose a language is drawn again in the new one.
  if (bannerLang_ >= 0 && bannerLang_ != Lang()) ShowBanner({});
  // Handlers may queue more: those wait for the next frame.
  std::deque<Pending> due = std::exchange(pending_, {});
  for (const Pending& p : due) {
    // A handler may call Subscribe, which can move handlers_ while it is being walked. The copy is
    // made anew for each event, so a handler added during one event already hears the next.
    auto copy = handlers_;
    for (auto& [event, handler] : copy)
      if (event == p.event && handler) handler(p.show);
  }
}

void ServerAdService::Initialise() {
  if (serverUrl_.empty() || !device_.InternetReachable()) {
    Queue(AdEvent::InitialiseFailed);
    return;
  }
  answered_ = 0;
  anyLoaded_ = false;
  for (int lang = 0; lang < 2; ++lang) {
    // When Initialise is called again, an answer to the earlier request would be counted towards
    // the two now awaited, so that request is cancelled.
    if (inFlight_[lang]) http_.Cancel(inFlight_[lang]);
    std::string url = serverUrl_ + "/ads?lang=" + std::to_string(lang);
    inFlight_[lang] = http_.Get(url, [this, lang](const HttpResult& result) {
      // Cleared before Answered runs, so that Loading() no longer counts a finished request.
      inFlight_[lang] = {};
      Answered(lang, result);
    });
  }
}

// Language 0 stays 0; every other number, and a missing `language` function, gives 1, which keeps
// the result a valid index.
int ServerAdService::Lang() const { return language && language() == 0 ? 0 : 1; }

std::vector<AdCreative>& ServerAdService::Creatives(AdKind kind) { return creatives_[Lang()][Slot(kind)]; }

std::vector<AdCreative> ServerAdService::ParseCreatives(const std::string& body, const std::string& kind) {
  std::vector<AdCreative> out;
  // Parsing without exceptions turns a broken body into a value that is not an object, so it ends
  // as an empty list.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains(kind) || !j[kind].is_array()) return out;
  for (const auto& c : j[kind]) {
    if (out.size() >= kMaxCreatives) break;
    if (!c.is_object()) continue;
    // A missing or non-string field reads as empty. Only the id is required, so an advert may come
    // without title, text or picture.
    auto text = [&c](const char* key) {
      return c.contains(key) && c[key].is_string() ? c[key].get<std::string>() : std::string();
    };
    AdCreative a{text("id"), text("title"), text("text"), text("picture"), text("color")};
    if (a.id.empty() || a.id.size() > 32 || a.title.size() > kMaxTitle || a.text.size() > kMaxText) continue;
    if (!Printable(a.title) || !Printable(a.text) || !Printable(a.id)) continue;
    if (!a.picture.empty() && !OwnPicture(a.picture)) continue;
    // A bad colour is replaced by a default backdrop, whereas a bad picture drops the whole entry.
    if (!Colour(a.color)) a.color = "#1b2a3aff";
    out.push_back(std::move(a));
  }
  return out;
}

// A failed answer still counts towards the two, and leaves the creatives loaded earlier for that
// language in place. One successful answer is enough for Initialised, even if it held no usable
// advert.
void ServerAdService::Answered(int lang, const HttpResult& result) {
  if (result.ok) {
    anyLoaded_ = true;
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
      creatives_[lang][Slot(kind)] = ParseCreatives(result.body, AdKindName(kind));
      turn_[lang][Slot(kind)] = 0;
    }
  } else {
    log_.Info("adverts: the server gave no adverts for language " + std::to_string(lang) + " (" +
              std::to_string(result.status) + ")");
  }
  if (++answered_ < 2) return;
  CompleteLoads();
  // The answers arrived between frames: handlers hear of them now.
  Queue(anyLoaded_ ? AdEvent::Initialised : AdEvent::InitialiseFailed);
  Poll();
}

const AdCreative* ServerAdService::Next(AdKind kind) {
  auto& list = Creatives(kind);
  if (list.empty()) return nullptr;
  size_t& turn = turn_[Lang()][Slot(kind)];
  // With three creatives and turn 2, the third is returned and turn goes back to 0. The pointer
  // leads into the stored list, so it holds only until a new answer replaces that list.
  const AdCreative* c = &list[turn % list.size()];
  turn = (turn + 1) % list.size();
  return c;
}

void ServerAdService::CreateBanner(const std::string&) {
  bannerCreated_ = true;
  Queue(Creatives(AdKind::Banner).empty() ? AdEvent::BannerLoadFailed : AdEvent::BannerLoaded);
}

void ServerAdService::ShowBanner(const std::string&) {
  const AdCreative* c = bannerCreated_ ? Next(AdKind::Banner) : nullptr;
  // Poll compares this with the current language. When nothing is drawn it is set to -1, so Poll
  // doesn't try again every frame.
  bannerLang_ = c && ekran_ ? Lang() : -1;
  if (!ekran_) return;
  if (!c) {
    // Nothing to show in this language: no banner of another one stays up.
    ekran_->BannerGizle();
    return;
  }
  ekran_->BannerGoster(*c);
  records_.push_back({AdKindName(AdKind::Banner), c->id, "shown"});
}

void ServerAdService::HideBanner(const std::string&) {
  // Without this reset, a later change of language would make Poll bring the hidden banner back.
  bannerLang_ = -1;
  if (ekran_) ekran_->BannerGizle();
}

void ServerAdService::LoadInterstitial(const std::string&) {
  interstitialReady_ = !Creatives(AdKind::Interstitial).empty();
  // With nothing to show yet but requests still running, the load is postponed to CompleteLoads.
  // No event is queued for interstitials; callers ask InterstitialReady.
  interstitialAsked_ = !interstitialReady_ && Loading();
}

void ServerAdService::LoadRewarded(const std::string&) {
  rewardedReady_ = !Creatives(AdKind::Rewarded).empty();
  rewardedAsked_ = !rewardedReady_ && Loading();
  if (!rewardedAsked_) Queue(rewardedReady_ ? AdEvent::RewardedLoaded : AdEvent::RewardedLoadFailed);
}

// The loads asked for before the adverts arrived, done now with what came.
void ServerAdService::CompleteLoads() {
  if (std::exchange(interstitialAsked_, false)) interstitialReady_ = !Creatives(AdKind::Interstitial).empty();
  if (std::exchange(rewardedAsked_, false)) {
    rewardedReady_ = !Creatives(AdKind::Rewarded).empty();
    Queue(rewardedReady_ ? AdEvent::RewardedLoaded : AdEvent::RewardedLoadFailed);
  }
}

AdShowId ServerAdService::ShowInterstitial(const std::string&) {
  // Readiness is used up even if the showing fails, so another load is needed before the next one.
  interstitialReady_ = false;
  return ShowFull(AdKind::Interstitial);
}

AdShowId ServerAdService::ShowRewarded(const std::string&) {
  rewardedReady_ = false;
  return ShowFull(AdKind::Rewarded);
}

AdShowId ServerAdService::ShowFull(AdKind kind) {
  // Numbers start at 1, because 0 is what Queue uses for events that belong to no showing.
  AdShowId show = ++lastShow_;
  bool rewarded = kind == AdKind::Rewarded;
  AdEvent failed = rewarded ? AdEvent::RewardedDisplayFailed : AdEvent::InterstitialDisplayFailed;
  const AdCreative* c = Next(kind);
  // The id is copied because the closing callback may run after the creative list has been
  // replaced.
  std::string creative = c ? c->id : "";
  auto earned = [this, show] { Queue(AdEvent::RewardReceived, show); };
  auto closed = [this, kind, creative, show, rewarded](bool paid) {
    Queue(rewarded ? AdEvent::RewardedHidden : AdEvent::InterstitialHidden, show);
    Ended(kind, creative, show, !rewarded ? "closed" : paid ? "rewarded" : "closed early");
  };
  // No creative, no screen and a screen that refuses to open all end alike: a display-failed event
  // and a record, with the number still returned.
  if (!c || !ekran_ || !ekran_->Ac(kind, *c, earned, closed)) {
    Queue(failed, show);
    Ended(kind, creative, show, "display failed");
  }
  return show;
}

void ServerAdService::Ended(AdKind kind, const std::string& creative, AdShowId, const std::string& how) {
  log_.Info(std::string("advert ") + AdKindName(kind) + " " + creative + ": " + how);
  records_.push_back({AdKindName(kind), creative, how});
}

}  // namespace zelvuna
