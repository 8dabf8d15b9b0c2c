/*
 * Launches the game over a simulated device, file store and preferences, and checks what startup
 * leaves in the player's data, the preferences, the log and the scene. Each test sets the
 * language, clock, screen or stored preferences before Launch when its case depends on them. Quit
 * followed by Launch plays a restart over the same world, so the second run reads what the first
 * one stored. The last tests let game time pass to check the menu's movement and the minute
 * counter.
 */
#include <regex>

#include "ScenarioFixture.hpp"
#include "data/VeriSerializer.hpp"

namespace zelvuna::test {
namespace {

using Startup = Scenario;

TEST_F(Startup, FirstLaunchOnATurkishDeviceShowsTheChooserWithTurkishApplied) {
  world.device.language = "tr";
  Launch();
  EXPECT_TRUE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_TRUE(D().IsActive("panelGenel/panelMenu"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelOyun"));
  // 0 is Turkish and 1 is English; the texts, the questions and the labels in the scene must all
  // follow this number.
  EXPECT_EQ(G().veri.dilNo, 0);
  EXPECT_EQ(G().sYaz.at(3), "TAMAM");
  EXPECT_EQ(G().soru.liste.at(0), "SORU0");
  EXPECT_EQ(D().Text("panelGenel/panelMenu/btnPlay/txPlay"), "OYNA");
  EXPECT_EQ(D().Text("panelGenel/panelMenu/txVersion"), "Version 1.20");
  EXPECT_EQ(P().GetInt("ilkDilSec"), 1);
  // The language choice wrote the save and the coin copy, so the migration ran with version 0.
  EXPECT_TRUE(world.data.Exists(SavePath()));
  // The copy in the preferences is kept in converted form: -1001 there belongs to the 500 coins
  // that VeriGet returns below.
  EXPECT_EQ(P().GetInt("zlvjtn"), -1001);
  EXPECT_EQ(P().GetInt("zlvversion"), 34);
  EXPECT_EQ(G().VeriGet("jeton"), 500);
  EXPECT_EQ(G().VeriGet("kart"), 0);
  EXPECT_EQ(G().VeriGet("soru"), 0);
  EXPECT_TRUE(world.device.keepScreenOn);
  EXPECT_TRUE(D().Sounds().IsPlaying("Fon"));  // music on by default
  EXPECT_EQ(D().GetEngine().TargetFrameRate(), 40);
  EXPECT_TRUE(game->GetLog().Has("Veri Dosyası Yok"));
  EXPECT_FALSE(game->GetLog().HasPrefix("scene:")) << Errors();
}

TEST_F(Startup, FirstLaunchOnAnyOtherDeviceAppliesEnglish) {
  for (const char* language : {"en", "de"}) {
    // A world of its own for each language makes both runs true first launches, with no save or
    // preference left from the run before.
    HeadlessWorld fresh;
    fresh.device.language = language;
    HeadlessGame g(fresh, options);
    ASSERT_TRUE(g.Boot());
    EXPECT_EQ(g.GetGenel().veri.dilNo, 1) << language;
    EXPECT_EQ(g.GetGenel().sYaz.at(3), "OK") << language;
    EXPECT_EQ(g.Driver().Text("panelGenel/panelMenu/btnPlay/txPlay"), "PLAY") << language;
    EXPECT_TRUE(g.Driver().IsActive("panelGenel/panelDilSec")) << language;
  }
}

TEST_F(Startup, ChoosingALanguageIsKeptForTheNextLaunch) {
  world.device.language = "tr";
  Launch();
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnEnglish"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_EQ(G().veri.dilNo, 1);
  EXPECT_EQ(G().sYaz.at(3), "OK");
  EXPECT_EQ(G().soru.liste.at(0), "QQ0");
  EXPECT_TRUE(G().sozluk.GecerliMi("CAT"));
  EXPECT_EQ(D().Text("panelGenel/panelMenu/btnPlay/txPlay"), "PLAY");
  // Copied rather than referenced, because Quit ends the game that owns the string.
  std::string id = G().veri.oyuncuID;
  Quit();

  // The save holds the new language at once.
  auto saved = VeriCoz(*world.data.ReadAll(SavePath(), 1 << 20));
  ASSERT_TRUE(saved.veri) << saved.hata;
  EXPECT_EQ(saved.veri->dilNo, 1);

  Launch();
  EXPECT_FALSE(D().IsActive("panelGenel/panelDilSec"));
  EXPECT_EQ(G().veri.dilNo, 1);
  EXPECT_EQ(G().sYaz.at(3), "OK");
  EXPECT_EQ(G().veri.oyuncuID, id);
}

TEST_F(Startup, NewPlayerGetsAnIdentityOfTheRightShapeStoredInPreferences) {
  world.device.now = {2026, 12, 23, 9, 5, 47};  // day 23, second 47: "2347" -> "347"
  Launch();
  const std::string& id = G().veri.oyuncuID;
  // The letters leave out I, O and X. Three groups of three and two dashes give the eleven
  // characters that a stored identity must have to be reused.
  EXPECT_TRUE(std::regex_match(id, std::regex("[QWERTYUPASDFGHJKLZCVBNM0-9]{3}-347-[0-9]{3}"))) << id;
  // The last group starts at index 8, after "XXX-347-". Its range of 100 to 998 keeps it at three
  // digits.
  int tail = std::stoi(id.substr(8));
  EXPECT_GE(tail, 100);
  EXPECT_LE(tail, 998);
  EXPECT_EQ(P().GetString("zlvoynn"), id);
}

TEST_F(Startup, StoredIdentityIsReusedOnlyWhenItHasElevenCharacters) {
  struct Case {
    std::string stored;
    bool reused;
  };
  // The lengths are 11, 1 and 12, so a value one character too long is replaced just as a short
  // one is.
  for (const Case& c : {Case{"ABC-123-456", true}, Case{"-", false}, Case{"ABC-123-4567", false}}) {
    Quit();
    // Emptying the files removes the save of the previous case, whose identity would otherwise be
    // found instead of the stored preference.
    world.data = MemoryFileSystem();
    WithStoredPrefs([&](PreferenceStore& p) { p.SetString("zlvoynn", c.stored); });
    Launch();
    EXPECT_EQ(G().veri.oyuncuID == c.stored, c.reused) << c.stored;
    EXPECT_EQ(G().veri.oyuncuID.size(), 11u);
  }
}

TEST_F(Startup, MusicStaysOffWhenThePlayerTurnedItOff) {
  WithStoredPrefs([](PreferenceStore& p) { p.SetInt("muzik", 0); });
  Launch();
  EXPECT_FALSE(G().muzikAcikMi);
  EXPECT_FALSE(D().Sounds().IsPlaying("Fon"));
  // A count of zero shows that the music never started, not merely that it was stopped.
  EXPECT_EQ(D().Sounds().CountOf("Fon"), 0u);
}

TEST_F(Startup, ScreenShapeMovesTheTopEdgeOnlyOnScreensTallerThanTwoPointOne) {
  // 2100 / 1000 is exactly 2.1 and leaves the edge in place; 2200 / 1000 is 2.2 and moves it down
  // by 70.
  options.screen = {1000, 2100};
  Launch();
  Node* panel = D().Find("panelGenel");
  ASSERT_TRUE(panel->GetStretch());
  EXPECT_EQ(panel->GetStretch()->offsetMax.y, 0);
  options.screen = {1000, 2200};
  Launch();
  // The node is looked up again because the second launch builds a new scene.
  panel = D().Find("panelGenel");
  EXPECT_EQ(panel->GetStretch()->offsetMax.y, -70);
  EXPECT_EQ(panel->GetStretch()->offsetMin.y, 0);
  EXPECT_TRUE(game->GetLog().HasPrefix("fEkranOran = 2.2"));
}

TEST_F(Startup, MenuDecorationsMoveOnEveryTickWhileTheMenuShows) {
  Launch();
  Node* pulse = D().Find("panelGenel/panelMenu/goHareketli0");
  Node* up = D().Find("panelGenel/panelMenu/goHareketliKutu1/goHareketli1");
  Node* down = D().Find("panelGenel/panelMenu/goHareketliKutu2/goHareketli2");
  D().Seconds(0.5);
  double t = D().GetEngine().Time();
  float p = TriangleWave(static_cast<float>(60 * t), 40);
  EXPECT_NEAR(pulse->LocalScale().x, 1 + 0.1f * TriangleWave(static_cast<float>(1.5 * t), 1), 0.02f);
  // At 3000 ticks a minute, or 50 a second, the wave moves 60 / 50 = 1.2 units a tick, so the
  // tolerance allows about two ticks between the movement and the clock read here.
  EXPECT_NEAR(up->LocalPosition().y, p - 20, 2.5f);
  EXPECT_FLOAT_EQ(up->LocalPosition().y, -down->LocalPosition().y);
}

TEST_F(Startup, PlayTimeCountsWholeMinutesOfTicks) {
  Launch();
  D().Seconds(59);
  EXPECT_EQ(G().veri.dakika, 0);
  D().Seconds(2);
  EXPECT_EQ(G().veri.dakika, 1);
  // A minute is exactly 3000 ticks: ten minutes since launch count ten, not nine.
  D().Seconds(600 - D().GetEngine().Time());
  EXPECT_EQ(G().veri.dakika, 10);
  G().veri.dakika = 2000000000;  // past the limit the counter stops
  D().Seconds(61);
  EXPECT_EQ(G().veri.dakika, 2000000000);
}

}  // namespace
}  // namespace zelvuna::test
