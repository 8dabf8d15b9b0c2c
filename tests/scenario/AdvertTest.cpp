// The adverts played through the real game with a recording advertising service: pacing by the game
// clock, the thanks after an interstitial, each reward and its guard, the banner's strip by screen
// shape and the recovery after the device was offline.

#include "PuzzleFixture.hpp"
#include "platform/headless/RecordingAdService.hpp"
#include "services/ReklamKod.hpp"

namespace zelvuna::test {
namespace {

// Runs the real game with `ads` in place of the advertising service. Requests enter through R(),
// the service's answers are sent with ads.Fire, and the results are read from the recorded calls,
// the popup and the stored values.
class Adverts : public Puzzle {
 protected:
  // The service pointer and the online flag are set here, before a test launches the game. A test
  // that wants an offline launch clears the flag again before StartPlaying.
  void SetUp() override {
    Puzzle::SetUp();
    options.adService = &ads;
    world.device.online = true;
  }

  ReklamKod& R() { return *G().reklamKod; }
  // Engine time in seconds, the scale for each pacing limit below. ClockTo runs only the
  // difference from it, so its target has to lie ahead of the present time.
  double Clock() { return D().GetEngine().Time(); }
  // Launched and past the start-up routine, which initialises the service after 5 s.
  void Started() {
    StartPlaying();
    D().Seconds(6.5);
    ASSERT_EQ(ads.initialisations, 1);
  }
  // Runs the game clock on until `t` seconds since launch.
  void ClockTo(double t) { D().Seconds(t - Clock()); }
  int Shown() { return static_cast<int>(ads.interstitialsShown.size()); }
  bool PopupShown() { return G().panelPopup[0]->ActiveSelf(); }
  std::string PopupReward() { return G().txPopup[3]->text->text; }
  Node* Loading() { return D().Find("panelGenel/goReklam/panelReklamYukleniyor"); }
  int Chest() { return G().VeriGet("sandık"); }
  // Writes the chest's amount directly and then refreshes the puzzle screen, so the test needs no
  // solved questions to fill it.
  void SetChest(int n) {
    G().VeriSet("sandık", n, false);
    O().UIGuncelle();
  }
  bool PanelShown() { return O().SandikPaneliAcikMi(); }
  // Steps one frame at a time and tests `done` before each, then once more after the last. The
  // default 6 s allows 6 × 40 = 240 frames. A condition that already holds costs no frame, and
  // `done` may itself act, as the card test's click does.
  bool Until(const std::function<bool()>& done, double seconds = 6) {
    for (int f = 0; f < static_cast<int>(seconds * 40); ++f) {
      if (done()) return true;
      D().Frames(1);
    }
    return done();
  }

  RecordingAdService ads;
};

TEST_F(Adverts, InterstitialsArePacedByTheGameClock) {
  Started();
  R().GecisReklamGoster();  // about 9 s after launch: within the first 30 s
  EXPECT_EQ(Shown(), 0);
  // One second past the opening 30 s, so the first interstitial is due.
  ClockTo(31);
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 1);
  ClockTo(131);  // 100 s later
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 1);
  // 212 − 31 = 181 s after the first showing. The 100 s tried before was too short; the reward
  // test below narrows the interval to between 179 and 181 s.
  ClockTo(212);
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 2);
  // Not ready when due: a load is asked for and nothing shows.
  ads.interstitialReady = false;
  ClockTo(400);
  // Loads have been counted since launch, so only the difference across the call tells whether
  // this request asked for one.
  int loads = ads.interstitialLoads;
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(ads.interstitialLoads, loads + 1);
}

TEST_F(Adverts, TheThanksComeWhenAShownInterstitialClosesNeverAfterAFailure) {
  Started();
  ClockTo(31);
  R().GecisReklamGoster();
  ASSERT_EQ(Shown(), 1);
  EXPECT_FALSE(PopupShown());  // not while the advert is on screen
  ads.Fire(AdEvent::InterstitialDisplayFailed);
  EXPECT_FALSE(PopupShown());
  ads.Fire(AdEvent::InterstitialHidden);  // a late close of the failed one brings nothing either
  EXPECT_FALSE(PopupShown());

  // 215 − 31 = 184 s after the first showing, so the second is due even if the failed one counts
  // for the pacing.
  ClockTo(215);
  R().GecisReklamGoster();
  ASSERT_EQ(Shown(), 2);
  ads.Fire(AdEvent::InterstitialHidden);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupReward(), "+10");
  // Read while the thanks are still unclaimed. The three calls that follow run the payment through
  // without moving the clock, so the difference is exactly the 10 promised.
  int coins = G().VeriGet("jeton");
  G().PopupButon();
  G().BekleyenOduluOde();
  G().JetonlariIndir();
  EXPECT_EQ(G().VeriGet("jeton"), coins + 10);
}

TEST_F(Adverts, TheCoinRewardPaysOnceAndNeverBringsTheNextInterstitialSooner) {
  Started();
  ClockTo(31);
  R().GecisReklamGoster();
  ASSERT_EQ(Shown(), 1);
  // Kept to compare exactly: the reward must leave this very value in place, not one close to it.
  float lastInterstitial = R().fSonRekTime;
  ClockTo(40);
  // Kind 0 is the coin reward, worth 50. The loading panel stands from this request until the
  // service reports an outcome.
  R().OdulluReklamGoster(0);
  ASSERT_EQ(ads.rewardedShown.size(), 1u);
  EXPECT_TRUE(Loading()->ActiveSelf());
  ads.Fire(AdEvent::RewardReceived);
  ads.Fire(AdEvent::RewardReceived);  // a second report of the same showing
  EXPECT_EQ(PopupReward(), "+50");
  EXPECT_FALSE(Loading()->ActiveSelf());
  // 40 − 60 is earlier than the interstitial at 31: the pacing keeps 31.
  EXPECT_EQ(R().fSonRekTime, lastInterstitial);
  // The popup is closed first, so that one opened by the third report would be seen. That report
  // belongs to a showing that has already paid.
  G().PopupKapat(true);
  EXPECT_FALSE(PopupShown());
  ads.Fire(AdEvent::RewardReceived);
  EXPECT_FALSE(PopupShown());
}

TEST_F(Adverts, AfterARewardTheNextInterstitialWaits120Seconds) {
  Started();
  // Late enough that t − 60, about 240, is later than the pacing time held so far. At 40 s, as in
  // the test above, the earlier value would win and this rule would not show.
  ClockTo(300);
  R().OdulluReklamGoster(0);
  float t = static_cast<float>(Clock());
  ads.Fire(AdEvent::RewardReceived);
  // The stored time is a float, hence the tolerance of a thousandth of a second.
  EXPECT_NEAR(R().fSonRekTime, t - 60, 1e-3);
  G().PopupKapat(true);
  // The stored time is t − 60, so t + 119 lies 179 s after it and is refused, while t + 121 lies
  // 181 s after it and shows. That is how a wait of 120 s comes out of an interval of 180 s.
  ClockTo(t + 119);
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 0);
  ClockTo(t + 121);
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 1);
}

TEST_F(Adverts, TheChestRewardPaysOnlyWhileTheChestIsOpen) {
  Started();
  G().MenuButon();
  // Filled while the menu is shown; going back into play is what opens the chest.
  SetChest(100);
  Play();
  // The double button is pressed only once the opening has finished and the panel is up.
  ASSERT_TRUE(Until([&] { return !O().SandikAciliyorMu() && PanelShown(); }));
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/panelSandikAc0/panelSandikAc4/btnSandikReklam"));
  ASSERT_EQ(ads.rewardedShown.size(), 1u);
  ads.Fire(AdEvent::RewardReceived);
  // Twice the 100 in the chest. The popup takes over the whole payment, so the chest is emptied
  // and its panel closed in the same step.
  EXPECT_EQ(PopupReward(), "+200");
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Chest(), 0);
  ads.Fire(AdEvent::RewardedHidden);
  G().PopupKapat(true);

  // The chest was collected meanwhile: the advert's reward finds nothing to double.
  SetChest(100);
  G().MenuButon();
  Play();
  ASSERT_TRUE(Until([&] { return !O().SandikAciliyorMu() && PanelShown(); }));
  ASSERT_TRUE(D().Click("panelGenel/panelOyun/panelSandikAc0/panelSandikAc4/btnSandikReklam"));
  // Collects the chest while the advert is still running, so the reward that arrives next has no
  // open chest to pay for. The loading panel must go all the same.
  O().SandikOduluAlButon();
  ads.Fire(AdEvent::RewardReceived);
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(Loading()->ActiveSelf());
}

TEST_F(Adverts, TheCardPanels2XButtonDoublesTheCardRewardAfterTheAdvert) {
  Started();
  G().veri.fotoPerde = 45;
  G().MenuButon();
  Play();
  ASSERT_TRUE(Spell(O().sKelime));
  ASSERT_TRUE(Until([&] { return O().KartPaneliAcikMi(); }, 12));
  const std::string twice = "panelGenel/panelOyun/panelKartGoster0/panelKartGoster3/btnKartReklam";
  // The click is repeated each frame until an advert has really been requested, since a click can
  // land before the button acts. The count checked next shows that the repeats did not start a
  // second one.
  ASSERT_TRUE(Until([&] { return D().Click(twice) && !ads.rewardedShown.empty(); }, 6));
  ASSERT_EQ(ads.rewardedShown.size(), 1u) << "one press, one advert";
  // Read after the advert has started and before its reward, so the 200 covers all that the card
  // pays from there on.
  const int coins = G().VeriGet("jeton");
  ads.Fire(AdEvent::RewardReceived);
  D().Seconds(4);
  EXPECT_FALSE(O().KartPaneliAcikMi());
  EXPECT_EQ(G().VeriGet("jeton"), coins + 200);
}

TEST_F(Adverts, TheCardRewardPaysNothingOnceTheCardPanelHasClosed) {
  Started();
  ASSERT_FALSE(O().KartPaneliAcikMi());
  int coins = G().VeriGet("jeton");
  ClockTo(100);
  // Taken before the request, because a paid reward at 100 s could move the pacing time to 100 −
  // 60 = 40.
  const float paced = R().fSonRekTime;
  R().OdulluReklamGoster(2);
  ads.Fire(AdEvent::RewardReceived);
  D().Seconds(2);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(G().VeriGet("jeton"), coins);
  EXPECT_EQ(R().fSonRekTime, paced) << "nothing paid, the pacing stays";
}

TEST_F(Adverts, TheLoadingPanelGoesHoweverTheRewardedAdvertEnds) {
  Started();
  // Neither ending carries a reward. Both must remove the panel and ask for exactly one new
  // advert, or the next request would find none loaded.
  for (AdEvent end : {AdEvent::RewardedHidden, AdEvent::RewardedDisplayFailed}) {
    R().OdulluReklamGoster(0);
    ASSERT_TRUE(Loading()->ActiveSelf());
    int loads = ads.rewardedLoads;
    ads.Fire(end);
    EXPECT_FALSE(Loading()->ActiveSelf());
    EXPECT_EQ(ads.rewardedLoads, loads + 1);
    EXPECT_FALSE(PopupShown());
  }
  // Not ready: the video warning, and no panel.
  ads.rewardedReady = false;
  R().OdulluReklamGoster(0);
  EXPECT_FALSE(Loading()->ActiveSelf());
  EXPECT_EQ(G().goIkazBalon->FindDeep("txIkaz")->text->text, G().sYaz.at(17));
}

TEST_F(Adverts, LaunchedOfflineTheFirstRequestsInitialiseAndPayOnceAfterASecondInitialisation) {
  world.device.online = false;
  StartPlaying();
  // Longer than the 5 s after which the start-up routine initialises the service, so the zero
  // comes from being offline and not from being early.
  D().Seconds(8);
  EXPECT_EQ(ads.initialisations, 0);
  world.device.online = true;
  // Past the opening 30 s, so the pacing alone would not hold this interstitial back.
  ClockTo(40);
  R().GecisReklamGoster();  // initialises, shows nothing
  EXPECT_EQ(ads.initialisations, 1);
  EXPECT_EQ(Shown(), 0);
  // Offline again, then a rewarded request online: initialises again and warns.
  world.device.online = false;
  // This offline request is what makes the next online one initialise the service again.
  R().OdulluReklamGoster(0);
  world.device.online = true;
  R().OdulluReklamGoster(0);
  EXPECT_EQ(ads.initialisations, 2);
  EXPECT_EQ(ads.rewardedShown.size(), 0u);
  EXPECT_EQ(G().goIkazBalon->FindDeep("txIkaz")->text->text, G().sYaz.at(17));
  G().PopupKapat(false);
  // Each event is heard once however often the service was initialised.
  for (AdEvent e : {AdEvent::Initialised, AdEvent::RewardReceived, AdEvent::InterstitialHidden})
    EXPECT_EQ(ads.Subscribers(e), 1u);
  // The second initialisation must reuse the banner that the first one created.
  EXPECT_EQ(ads.Count("create banner"), 1);
  R().OdulluReklamGoster(0);
  ASSERT_EQ(ads.rewardedShown.size(), 1u);
  int coins = G().VeriGet("jeton");
  ads.Fire(AdEvent::RewardReceived);
  G().PopupButon();
  G().BekleyenOduluOde();
  G().JetonlariIndir();
  EXPECT_EQ(G().VeriGet("jeton"), coins + 50);
}

TEST_F(Adverts, WithAdvertsRemovedOnlyRewardedAdvertsRun) {
  Started();
  G().reklamsizMi = true;
  // Past question 55, from where the support request may come, and 200 s is past the opening 30 s:
  // with adverts removed, neither may appear.
  G().VeriSet("soru", 60, false);
  ClockTo(200);
  R().GecisReklamGoster();
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(G().panelDestekYorum->ActiveSelf());
  R().OdulluReklamGoster(0);
  EXPECT_EQ(ads.rewardedShown.size(), 1u);
}

TEST_F(Adverts, TheReviewRequestComesWhileTheIntervalRuns) {
  Started();
  G().VeriSet("soru", 56, false);
  ClockTo(31);
  R().GecisReklamGoster();
  ASSERT_EQ(Shown(), 1);
  ClockTo(100);
  R().GecisReklamGoster();  // interval running, but the clock is below 120 s
  EXPECT_FALSE(G().panelDestekYorum->ActiveSelf());
  // 125 − 31 = 94 s, so the next interstitial is still held back, while the clock has passed 120
  // s. The request needs both, and question 56 as the first one past 55.
  ClockTo(125);
  R().GecisReklamGoster();
  EXPECT_TRUE(G().panelDestekYorum->ActiveSelf());
  EXPECT_TRUE(G().popupVarMi);
}

// One screen shape, as height over width, with the strip expected for it: the backdrop's height,
// how far the main panel is raised, and whether the service is given a width.
struct BannerRow {
  float ratio;
  float backdropHeight;
  float bottomOffset;
  bool fullWidth;
};

class AdvertBanner : public Adverts, public ::testing::WithParamInterface<BannerRow> {};

TEST_P(AdvertBanner, TheStripFollowsTheScreenShape) {
  BannerRow row = GetParam();
  // The width stays 1000, so a ratio of 1.5 gives 1000 × 1500. It has to be set before Started,
  // which launches the game.
  options.screen = {1000, 1000 * row.ratio};
  Started();
  D().Frames(1);
  ASSERT_NE(R().goBannerZemin, nullptr);
  EXPECT_EQ(R().goBannerZemin->Size().y, row.backdropHeight);
  EXPECT_EQ(R().goBannerZemin->Size().x, 2600);
  EXPECT_EQ(G().panelGenel->GetStretch()->offsetMin.y, row.bottomOffset);
  EXPECT_EQ(ads.Count("banner width"), row.fullWidth ? 1 : 0);
  ads.Fire(AdEvent::BannerLoaded);
  EXPECT_TRUE(ads.bannerShown);
  G().RekKald();
  EXPECT_FALSE(ads.bannerShown);
}

// 1.99 and 2.05 expect the same strip, so the steps lie between 1.5 and 1.99 and between 2.05 and
// 2.1.
INSTANTIATE_TEST_SUITE_P(Ratios, AdvertBanner,
                         ::testing::Values(BannerRow{1.5f, 230, 0, false}, BannerRow{1.99f, 315, 75, true},
                                           BannerRow{2.05f, 315, 75, true}, BannerRow{2.1f, 345, 110, true}));

// A player past question 55 meets the support request between two interstitials; either of its
// buttons lets them play on, and its answer is kept.
class SupportRequest : public Adverts {
 protected:
  void SetUp() override {
    Adverts::SetUp();
    std::vector<SoruCifti> sorular;
    // The questions are repeated nine times, so that a player placed at 56 still has some to
    // solve.
    for (int i = 0; i < 9; ++i)
      for (const SoruCifti& s : OyunSorulari()) sorular.push_back(s);
    options.overlay["content/tr/sorular.json"] = SoruDosyasi(sorular);
  }
  static constexpr const char* kPanel = "panelGenel/panelDestekYorum";
  // Solves questions from 56 on, closing an interstitial and claiming its thanks on the way, until
  // the request shows.
  void PlayUntilTheRequest() {
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
    G().VeriSet("soru", 56, false);
    Play();
    // The first solved question after this meets the first interstitial, whose thanks have to be
    // claimed before play goes on.
    ClockTo(31);
    Solve();
    ASSERT_EQ(Shown(), 1) << "the first interstitial is due";
    ads.Fire(AdEvent::InterstitialHidden);
    D().Frames(2);
    ASSERT_TRUE(D().Click("panelGenel/panelPopup/goIcerik/btnPopup")) << "the thanks are claimed";
    D().Seconds(3);
    // Only 94 s after that interstitial, so the next solved question brings the request in its
    // place and the count stays at one.
    ClockTo(125);
    EXPECT_FALSE(D().IsActive(kPanel));
    Solve();
    ASSERT_TRUE(D().IsActive(kPanel));
    EXPECT_EQ(Shown(), 1);
  }
  // The wheel answers again once the request has gone.
  void PlaysOn() {
    D().Seconds(0.5);
    EXPECT_FALSE(D().IsActive(kPanel));
    EXPECT_FALSE(G().popupVarMi);
    // A question number that moves on by one shows that the wheel takes input again, which the
    // panel flags alone would not prove.
    int question = G().VeriGet("soru");
    Solve();
    EXPECT_EQ(G().VeriGet("soru"), question + 1);
    EXPECT_FALSE(D().IsActive(kPanel)) << "an answered request is not asked again";
  }
};

TEST_F(SupportRequest, DeclinedByItsButtonOrByEscapeAndThePlayerPlaysOn) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the decline button");
    // The game is ended before the world under it is replaced. The new world starts from defaults,
    // so language and connection are set again; `ads` is assigned in place, so the pointer in the
    // options stays good and its counts restart at zero.
    Quit();
    world = HeadlessWorld();
    world.device.language = "tr";
    world.device.online = true;
    ads = RecordingAdService();
    PlayUntilTheRequest();
    Node* label = D().Find(std::string(kPanel) + "/goKutu/btnDestekHayir/txDestekHayir");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text->text, "HAYIR, TEŞEKKÜRLER");
    if (escape)
      D().Key({KeyKind::Escape, {}});
    else
      ASSERT_TRUE(D().Click(std::string(kPanel) + "/goKutu/btnDestekHayir"));
    // Declining stores 1 and rating stores 2, and either value keeps the request from coming back.
    EXPECT_EQ(P().GetInt("destekiste"), 1);
    EXPECT_TRUE(world.device.openedUrls.empty());
    PlaysOn();
  }
}

TEST_F(SupportRequest, RatingOpensTheStorePageAndThePlayerPlaysOn) {
  PlayUntilTheRequest();
  ASSERT_TRUE(D().Click(std::string(kPanel) + "/goKutu/btnDestekPuanla"));
  EXPECT_EQ(P().GetInt("destekiste"), 2);
  EXPECT_EQ(world.device.openedUrls, std::vector<std::string>{Settings{}.zelvunaStore.android});
  PlaysOn();
  Quit();
  // A second launch reads the answer back from what was stored, not from the running game.
  Launch();
  EXPECT_EQ(G().iDestekiste, 2);
}

}  // namespace
}  // namespace zelvuna::test
