// A new player's tour of the shell as one scripted session through the program: into a question and
// back, the first card won and its coins, the carousel and a card popup, the sound and music
// switches, and the market with and without its coin warning.

#include <gtest/gtest.h>

#include <string>

#include "ScriptRun.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

using nlohmann::json;

using test::Coins;
using test::Heard;
using test::Shown;

TEST(ShellTour, ANewPlayerGoesThroughTheMenuTheSettingsAndTheMarket) {
  std::string script = R"(
wait 1
click @DilSecButon:0
wait 1
click @PlayButon
wait 3
dump
click @MenuButon
wait 1
dump
click @PlayButon
wait 3
spell GÖZ
wait 8
spell KEDİ
wait 8
spell ARI
wait 9.5
# the first card opens: its reward flies in as a shower of coins
click @KartOdulToplaButon:0
wait 5
dump
click @MenuButon
wait 1
node txKartMenu
click @KartCevirButon:0
wait 0.5
node txKartMenu
click @KartPopupButon:0
wait 0.5
dump
click @KartPopupKapat
wait 0.3
# sound off: closing the settings makes no click
click @AyarlarButon
wait 0.3
click panelGenel/panelAyarlar/imToggle0
dump
click @PopupKapat
wait 0.3
dump
# sound on again, and the music off and on: the click and the music come back
click @AyarlarButon
click panelGenel/panelAyarlar/imToggle0
click panelGenel/panelAyarlar/imToggle1
click panelGenel/panelAyarlar/imToggle1
click @PopupKapat
wait 0.3
dump
click panelGenel/goOrtakButonlar/btnMarket
wait 0.5
dump
click panelGenel/panelMarket/rtMarketPopup/btnMarketKapat
wait 0.3
dump
)";
  // The counter editor (eleven taps on its hidden corner) leaves the player 49 coins.
  for (int i = 0; i < 11; ++i) script += "click @HileButon:0\n";
  script += "input panelGenel/panelMenu/inHile 1*3*49\nclick @HileButon:1\nwait 0.3\n";
  script += "click panelGenel/goOrtakButonlar/btnMarket\nwait 0.5\ndump\n";

  TempDir data;
  test::Outcome r = test::Session(data.Path(), script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json>& out = r.lines;
  ASSERT_EQ(out.size(), 12u);

  EXPECT_TRUE(Shown(out[0], "panelOyun"));
  EXPECT_TRUE(Shown(out[1], "panelMenu"));
  EXPECT_FALSE(Shown(out[1], "panelOyun"));

  EXPECT_EQ(Coins(out[2]), 500 + 100) << "the card's shower pays exactly its total";
  EXPECT_EQ(out[2]["counters"]["kart"], 1);

  EXPECT_EQ(out[3]["text"], "1") << "the menu shows the card being played";
  EXPECT_EQ(out[4]["text"], "?") << "one step back: the first card";
  EXPECT_TRUE(Shown(out[5], "panelKartPopup")) << "the first card is won: its popup opens";
  EXPECT_TRUE(Heard(out[5], "Rüzgar"));

  EXPECT_TRUE(Shown(out[6], "panelAyarlar"));
  EXPECT_FALSE(Shown(out[7], "panelAyarlar"));
  EXPECT_TRUE(out[7]["sounds"].empty()) << "with the sound off nothing clicks";
  EXPECT_TRUE(Heard(out[8], "Düğme"));
  EXPECT_TRUE(Heard(out[8], "Fon")) << "the music comes back when it is switched on";

  EXPECT_TRUE(Shown(out[9], "panelMarket"));
  EXPECT_FALSE(Shown(out[9], "goJetonIkaz")) << "600 coins: no warning";
  EXPECT_FALSE(Shown(out[10], "panelMarket"));
  EXPECT_FALSE(out[10]["flags"]["popupVarMi"]);

  const json& shortOfCoins = out[11];
  EXPECT_EQ(Coins(shortOfCoins), 49);
  EXPECT_TRUE(Shown(shortOfCoins, "panelMarket"));
  EXPECT_TRUE(Shown(shortOfCoins, "goJetonIkaz"));
  EXPECT_TRUE(Heard(shortOfCoins, "Geçersiz"));
}

}  // namespace
}  // namespace zelvuna
