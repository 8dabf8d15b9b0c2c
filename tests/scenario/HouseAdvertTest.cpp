// The house adverts from the game's server, drawn by the game: the interstitial's close control
// after 5 s and the rewarded promotion's 15 s, both on real time while the game clock stands still.

#include "PuzzleFixture.hpp"
#include "services/ReklamKod.hpp"
#include "services/ServerAdService.hpp"
#include "platform/headless/FakeDevice.hpp"
#include "platform/headless/FakeHttp.hpp"

namespace zelvuna::test {
namespace {

// One usable creative for each kind, plus a second rewarded entry whose picture path steps out of
// its folder with ".." and which has no text or colour. The rewarded test relies on r1 being the
// one shown.
constexpr const char* kAds = R"({
  "banner": [{"id": "b1", "title": "Kartlar", "text": "311 kart", "picture": "sprites/kart_ikon", "color": "#3d7bd9ff"}],
  "interstitial": [{"id": "i1", "title": "Sandık", "text": "Aç", "picture": "sprites/sandik", "color": "#1b2a3aff"}],
  "rewarded": [{"id": "r1", "title": "Roket", "text": "Dene", "picture": "sprites/roket", "color": "#e0559bff"},
               {"id": "bad", "title": "x", "picture": "../../etc/passwd"}]
})";

class HouseAdverts : public Puzzle {
 protected:
  // The address and the answer must be in place before the game is launched. Only language 0 is
  // served here; a test that needs language 1 or a slow answer adds its own before launching.
  void SetUp() override {
    Puzzle::SetUp();
    world.device.online = true;
    options.settings.serverUrl = "http://127.0.0.1:9";
    world.http.ServeBody("http://127.0.0.1:9/ads?lang=0", kAds);
  }
  ReklamKod& R() { return *G().reklamKod; }
  // Usable only after a launch, since it goes through the running game.
  ServerAdService& Ads() { return *game->GetGame().HouseAdverts(); }
  void Started() {
    StartPlaying();
    D().Seconds(7);
  }
  bool Shown() { return D().IsActive("panelGenel/goReklam/panelReklam"); }
  bool CloseShown() { return D().IsActive("panelGenel/goReklam/panelReklam/goKutu/btnReklamKapat"); }
  static constexpr const char* kClose = "panelGenel/goReklam/panelReklam/goKutu/btnReklamKapat";
};

TEST_F(HouseAdverts, TheBannerShowsAHouseAdvert) {
  Started();
  EXPECT_TRUE(D().IsActive("panelGenel/rtBannerZemin/goBanner"));
  EXPECT_EQ(D().Text("panelGenel/rtBannerZemin/goBanner/txBannerBaslik"), "Kartlar");
}

TEST_F(HouseAdverts, ABannerIsInTheLanguageChosenAfterTheAdvertsWereLoaded) {
  // Both languages have a banner with a different title, so the text on screen tells which list
  // was used. The device is English, and the Turkish button is pressed only after both lists had
  // time to load.
  world.http.ServeBody("http://127.0.0.1:9/ads?lang=1", R"({"banner": [{"id": "e1", "title": "Cards", "text": "311",
    "picture": "sprites/kart_ikon", "color": "#3d7bd9ff"}], "interstitial": [], "rewarded": []})");
  world.device.language = "en";
  Launch();
  D().Seconds(8);  // the adverts are loaded before the player picks a language
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
  Play();
  D().Seconds(7);
  EXPECT_EQ(D().Text("panelGenel/rtBannerZemin/goBanner/txBannerBaslik"), "Kartlar");
}

TEST_F(HouseAdverts, ALanguageWithoutBannersTakesTheOtherLanguagesBannerDown) {
  // An empty list is a valid answer: switching to language 1 must hide the banner already on
  // screen rather than leave the one from language 0 standing.
  world.http.ServeBody("http://127.0.0.1:9/ads?lang=1", R"({"banner": [], "interstitial": [], "rewarded": []})");
  Started();
  ASSERT_TRUE(D().IsActive("panelGenel/rtBannerZemin/goBanner"));
  G().DilSecButon(1);
  D().Frames(2);
  EXPECT_FALSE(D().IsActive("panelGenel/rtBannerZemin/goBanner"));
}

TEST_F(HouseAdverts, TheFirstDueMenuReturnShowsTheInterstitialThoughTheAdvertsCameLate) {
  world.http.ServeBody("http://127.0.0.1:9/ads?lang=0", kAds, 40 * 12);  // about 12 s after the request
  StartPlaying();
  D().Seconds(30);
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/goUstBar/btnGeri"));
  D().Frames(2);
  EXPECT_TRUE(Shown()) << "the first menu return that is due";
}

TEST_F(HouseAdverts, AnInterstitialClosesAfterFiveSecondsWhileTheGameClockStands) {
  Started();
  D().Seconds(25);
  R().GecisReklamGoster();
  ASSERT_TRUE(Shown());
  // The engine clock is noted once the advert is up and must read exactly the same 4.5 s later.
  // The close control therefore cannot be timed by it, or it would never appear.
  double clock = D().GetEngine().Time();
  EXPECT_FALSE(CloseShown());
  D().Seconds(4.5);
  EXPECT_FALSE(CloseShown());
  EXPECT_EQ(D().GetEngine().Time(), clock);
  D().Key({KeyKind::Escape, {}});  // not before it may be closed
  D().Frames(1);
  EXPECT_TRUE(Shown());
  // This brings the total to just over 5.1 s, past the 5 s limit, whereas 4.5 s was still short of
  // it.
  D().Seconds(0.6);
  ASSERT_TRUE(CloseShown());
  D().Key({KeyKind::Escape, {}});  // the finished advert closes as its close control would
  D().Frames(1);
  EXPECT_FALSE(Shown());
  // Closing has to set the time scale back to 1, or the game would stay frozen behind the closed
  // advert.
  EXPECT_EQ(D().GetEngine().TimeScale(), 1.0f);
  D().Frames(2);
  EXPECT_TRUE(G().panelPopup[0]->ActiveSelf());  // the thanks
  auto records = Ads().TakeRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().kind, "interstitial");
  EXPECT_EQ(records.back().creative, "i1");
  EXPECT_EQ(records.back().ended, "closed");
}

TEST_F(HouseAdverts, ARewardedPromotionPaysAfterItsCountdownAndNothingWhenClosedEarly) {
  Started();
  R().OdulluReklamGoster(0);
  ASSERT_TRUE(Shown());
  D().Seconds(3);
  // The countdown sits beside the close control, not under it.
  const std::string countdown = "panelGenel/goReklam/panelReklam/goKutu/imReklamOdulSayac";
  EXPECT_TRUE(D().IsActive(countdown));
  EXPECT_FALSE(D().IsActive("panelGenel/goReklam/panelReklam/goKutu/txReklamSayac"));
  // Three of the 15 seconds have passed, so 12 remain. The rewarded promotion uses this countdown
  // and leaves the other label, txReklamSayac, hidden.
  EXPECT_EQ(D().Text(countdown + "/txReklamOdulSayac"), "12");
  D().Key({KeyKind::Escape, {}});  // stepping back forfeits nothing: it stays
  D().Frames(1);
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(D().Click(kClose));  // early
  D().Frames(2);
  EXPECT_FALSE(Shown());
  // An early close must leave nothing behind: no reward popup and no loading panel, only a record
  // that tells it apart from a paid view.
  EXPECT_FALSE(G().panelPopup[0]->ActiveSelf());
  EXPECT_FALSE(D().IsActive("panelGenel/goReklam/panelReklamYukleniyor"));
  EXPECT_EQ(Ads().TakeRecords().back().ended, "closed early");

  D().Frames(2);
  // Forfeiting one promotion does not block the next: another can be shown a few frames later, and
  // it needs its own full 15 s before closing it pays.
  R().OdulluReklamGoster(0);
  ASSERT_TRUE(Shown());
  D().Seconds(15.1);
  ASSERT_TRUE(D().Click(kClose));
  D().Frames(2);
  EXPECT_TRUE(G().panelPopup[0]->ActiveSelf());
  EXPECT_EQ(G().txPopup[3]->text->text, "+50");
  auto records = Ads().TakeRecords();
  EXPECT_EQ(records.back().creative, "r1");  // the invalid creative was left out
  EXPECT_EQ(records.back().ended, "rewarded");
}

// Runs the advert service without the game, so the test itself sets the pace: http.Poll moves the
// answers along, then ads.Poll lets the service take them in.
TEST(ServerAdverts, ALoadAskedForBeforeTheAdvertsArriveCompletesWhenTheyDo) {
  FakeHttp http;
  FakeDevice device;
  device.online = true;
  Log log;
  // The answers take 3 and 5 polls. After the first four rounds only language 0 has arrived; after
  // eight both have. Readiness waits for the slower one.
  http.ServeBody("http://127.0.0.1:9/ads?lang=0", kAds, 3);
  http.ServeBody("http://127.0.0.1:9/ads?lang=1", kAds, 5);
  ServerAdService ads(http, device, log, "http://127.0.0.1:9");
  ads.language = [] { return 0; };
  std::vector<AdEvent> heard;
  // The event is captured by value because the loop variable is gone by the time the handler runs;
  // the list is captured by reference so that all three handlers fill the same one.
  for (AdEvent e : {AdEvent::Initialised, AdEvent::RewardedLoaded, AdEvent::RewardedLoadFailed})
    ads.Subscribe(e, [&heard, e](AdShowId) { heard.push_back(e); });
  ads.Initialise();
  ads.LoadInterstitial("i");
  ads.LoadRewarded("r");
  for (int i = 0; i < 4; ++i) {
    http.Poll();
    ads.Poll();
  }
  EXPECT_FALSE(ads.InterstitialReady("i")) << "one language has not answered yet";
  EXPECT_TRUE(heard.empty());
  for (int i = 0; i < 4; ++i) {
    http.Poll();
    ads.Poll();
  }
  EXPECT_TRUE(ads.InterstitialReady("i"));
  EXPECT_TRUE(ads.RewardedReady("r"));
  // The waiting rewarded load is reported before Initialised, each exactly once, and no failure is
  // reported for having asked too early. The interstitial's load is missing from the list only
  // because no handler was subscribed for it.
  EXPECT_EQ(heard, (std::vector<AdEvent>{AdEvent::RewardedLoaded, AdEvent::Initialised}));
}

}  // namespace
}  // namespace zelvuna::test
