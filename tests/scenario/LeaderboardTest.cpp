// The leaderboard component against recording game services: what it reports, when it asks for a
// sign-in and when it opens the services' screen.

#include "ScenarioFixture.hpp"
#include "platform/headless/RecordingGameServices.hpp"
#include "services/RekorServis.hpp"

namespace zelvuna::test {
namespace {

constexpr const char* kButton = "panelGenel/panelMenu/btnRekor";

class Leaderboard : public Scenario {
 protected:
  void SetUp() override {
    // The game gets a pointer to the fixture's own member, and this has to be set before Launch.
    options.gameServices = &services;
    world.device.language = "en";
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
    G().VeriSet("kart", 4, false);
    G().VeriSet("jeton", 730, false);
    // The launch and the switch of language are left out of the record, so each test compares only
    // the calls it causes itself.
    services.calls.clear();
    D().Sounds().Clear();
  }
  void Press() { ASSERT_TRUE(D().Click(kButton)); }
  RekorServis& R() { return *G().rekorKod; }

  RecordingGameServices services;
};

TEST_F(Leaderboard, StartActivatesTheServicesWithoutSigningIn) {
  EXPECT_EQ(services.activations, 1);
  EXPECT_TRUE(services.waiting.empty());
  ASSERT_NE(G().rekorKod, nullptr);
  EXPECT_FALSE(R().baglandiMi);
}

TEST_F(Leaderboard, TheFirstPressSignsInAndTheNextOpensTheCardsBoard) {
  Press();
  // Nothing is reported before the sign-in request, because the services are not signed in yet.
  EXPECT_EQ(services.calls, std::vector<std::string>{"signin"});
  ASSERT_TRUE(services.Answer(SignInStatus::Success));
  EXPECT_TRUE(R().baglandiMi);
  EXPECT_TRUE(services.shown.empty()) << "a successful sign-in does not open the screen by itself";
  // The press that only signs in is silent; the button sound comes with the screen opening.
  EXPECT_EQ(D().Sounds().CountOf("Düğme"), 0u);

  Press();
  EXPECT_EQ(services.shown, std::vector<std::string>{"kart"});
  EXPECT_EQ(D().Sounds().CountOf("Düğme"), 1u);
}

TEST_F(Leaderboard, EveryPressReportsBothBoardsBeforeTheScreenOpens) {
  // Two states are kept apart here: the services' own signedIn decides whether scores are
  // reported, the component's baglandiMi whether the screen opens. With only the first set, a
  // press reports and then still asks for a sign-in.
  services.signedIn = true;  // signed in by the platform, outside the game
  Press();
  EXPECT_EQ(services.calls, (std::vector<std::string>{"report kart 4", "report jeton 730", "signin"}));
  services.Answer(SignInStatus::Success);
  services.calls.clear();
  // The true adds to the stored amount: 730 + 20 = 750.
  G().VeriSet("jeton", 20, true);
  Press();
  EXPECT_EQ(services.calls, (std::vector<std::string>{"report kart 4", "report jeton 750", "show kart"}));
}

TEST_F(Leaderboard, AFailedSignInTriesTheManualOneAndTheNextPressAsksAgain) {
  struct Case {
    SignInStatus manual;
    bool signedIn;
  };
  // Both cases fail the automatic sign-in first, and the outcome then depends on the manual one
  // alone. Canceled leaves the next press asking again, Success lets it open the board.
  for (Case c : {Case{SignInStatus::Canceled, false}, Case{SignInStatus::Success, true}}) {
    services.calls.clear();
    R().baglandiMi = false;
    Press();
    services.Answer(SignInStatus::Failed);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"signin", "manual signin"}));
    EXPECT_FALSE(R().baglandiMi);
    services.Answer(c.manual);
    EXPECT_EQ(R().baglandiMi, c.signedIn);
    Press();
    EXPECT_EQ(services.calls.back(), c.signedIn ? "show kart" : "signin");
    // Empties the queue of waiting sign-ins, including any that an answer starts, so the next case
    // does not answer a request left over from this one.
    while (services.Answer(SignInStatus::Canceled)) {
    }
  }
}

TEST_F(Leaderboard, ACardSlidingInReportsOnlyWhenSignedIn) {
  for (bool signedIn : {false, true}) {
    services.signedIn = signedIn;
    services.reports.clear();
    G().PlayButon();
    // Gives the card time to slide in, which is when the reports are made.
    D().Seconds(3);
    std::vector<RecordingGameServices::Report> expected;
    if (signedIn) expected = {{4, "kart"}, {730, "jeton"}};
    EXPECT_EQ(services.reports, expected) << "signed in: " << signedIn;
    G().MenuButon();
    D().Seconds(1);
  }
}

TEST_F(Leaderboard, AnUnknownBoardNameReportsToNoBoard) {
  services.signedIn = true;
  R().RekorYolla("kupa", 9);
  // A name that matches no board is still passed on to the services once rather than dropped.
  ASSERT_EQ(services.reports.size(), 1u);
  EXPECT_EQ(services.reports[0].leaderboard, "");
}

}  // namespace
}  // namespace zelvuna::test
