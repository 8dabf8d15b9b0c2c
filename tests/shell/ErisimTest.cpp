// The settings' reading aids played through the real game: larger text and reduced motion, both
// off at first, kept across launches, and read safely from another version's preferences.

#include <gtest/gtest.h>

#include "scenario/ScenarioFixture.hpp"
#include "shell/UcanJeton.hpp"

namespace zelvuna::test {
namespace {

// Plays the two reading switches through the launched game and checks that the live flag, the
// stored number and the screen agree. Presses go through the settings panel, and a quit and
// relaunch shows that the choice comes back from the preferences. The last test sets the motion
// flag directly and steps frames to see what moves and when coins are paid.
constexpr const char* kLargerText = "panelGenel/panelAyarlar/imToggleBuyukYazi";
constexpr const char* kReduceMotion = "panelGenel/panelAyarlar/imToggleAzHareket";
constexpr const char* kClue = "panelGenel/panelOyun/goSoru/imSoruZemin/txSoru";
constexpr const char* kPopupText = "panelGenel/panelPopup/goIcerik/txPopup1";

class Erisim : public Scenario {
 protected:
  void Start() {
    WithStoredPrefs([](PreferenceStore& p) { p.SetInt("ilkDilSec", 1); });
    Launch();
    D().Seconds(0.5);
  }
  void OpenSettings() { ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnAyarlar")); }
  float Size(const char* path) { return D().Find(path)->text->fontSize; }
};

TEST_F(Erisim, BothAreOffAtFirstAndEachSwitchIsStoredAndKept) {
  Start();
  EXPECT_FALSE(G().buyukYaziMi);
  EXPECT_FALSE(G().azHareketMi);
  // Taken before any switch is touched; the later sizes are compared with these.
  const float clue = Size(kClue), popup = Size(kPopupText);
  OpenSettings();
  EXPECT_EQ(D().Find(kLargerText)->image->picture, "sprites/anahtar_kapali");
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(kLargerText));
  ASSERT_TRUE(D().Click(kReduceMotion));
  EXPECT_EQ(D().Sounds().CountOf("Düğme"), 2u);
  // The -1 fallback tells a key that was never written from a stored 0.
  EXPECT_EQ(P().GetInt("buyukYazi", -1), 1);
  EXPECT_EQ(P().GetInt("azHareket", -1), 1);
  EXPECT_EQ(D().Find(kLargerText)->image->picture, "sprites/anahtar_acik");
  EXPECT_FALSE(D().IsActive("panelGenel/panelAyarlar/goKutu/imBuyukYaziIkon/imKapali"));
  EXPECT_FLOAT_EQ(Size(kClue), clue * 1.3f);
  EXPECT_FLOAT_EQ(Size(kPopupText), popup * 1.3f);
  EXPECT_FLOAT_EQ(D().Find(kPopupText)->text->fitMinSize, popup) << "it shrinks back inside its panel, to the size it had";

  Quit();
  Launch();
  EXPECT_TRUE(G().buyukYaziMi);
  EXPECT_TRUE(G().azHareketMi);
  // Still 1.3 times the first size, not 1.69: relaunching does not enlarge text that was already
  // enlarged.
  EXPECT_FLOAT_EQ(Size(kClue), clue * 1.3f);
  OpenSettings();
  ASSERT_TRUE(D().Click(kLargerText));
  EXPECT_FLOAT_EQ(Size(kClue), clue) << "off: the layout's own size again";
  EXPECT_FLOAT_EQ(D().Find(kPopupText)->text->fitMinSize, 0.0f);
  EXPECT_EQ(P().GetInt("buyukYazi", -1), 0);
}

TEST_F(Erisim, StoredValuesOfAnotherVersionCountAsOnOnlyWhenOne) {
  for (auto [stored, on] : {std::pair{7, false}, {-1, false}, {0, false}, {1, true}}) {
    Quit();
    // A fresh world for each case, so nothing saved by the previous one can decide the result.
    world = {};
    WithStoredPrefs([stored = stored](PreferenceStore& p) {
      p.SetInt("buyukYazi", stored);
      p.SetInt("azHareket", stored);
    });
    Start();
    EXPECT_EQ(G().buyukYaziMi, on) << stored;
    EXPECT_EQ(G().azHareketMi, on) << stored;
  }
}

TEST_F(Erisim, ReducedMotionLandsCoinsInTheirTurnWithoutFlyingAndPulsesStayAtRest) {
  Start();
  G().PopupKapat(false);
  G().azHareketMi = true;
  const int before = G().VeriGet("jeton");
  // Ten coins share 50, so each pays 5, and coin number i lands after i times 0.1 s.
  G().JetonOlustur(10, 50, false, {0, 0, 0});
  D().Frames(2);
  EXPECT_EQ(G().VeriGet("jeton"), before + 5) << "coin 0 has no wait: it lands at once";
  const Vec3 start = G().ucanJetonlar[5]->WorldPosition();
  // Coins 1, 2 and 3 land in this time; with coin 0 that makes 4 times 5, or 20. Coin 5 is due at
  // 0.5 s and is still waiting.
  D().Seconds(0.3);
  EXPECT_EQ(G().ucanJetonlar[5]->WorldPosition().x, start.x) << "waiting coins do not drift";
  EXPECT_EQ(G().VeriGet("jeton"), before + 20) << "the others land in their turn, 0.1 s apart";
  D().Seconds(1);
  EXPECT_EQ(G().VeriGet("jeton"), before + 50);
  EXPECT_EQ(D().Sounds().CountOf("Jeton"), 10u);

  Node* coin = D().Find("panelGenel/panelMenu/goMenuJeton");
  const Vec3 rest = coin->LocalScale();
  D().Sounds().Clear();
  G().StartRoutine(G().EfektBuyutKucult(coin, 2));
  // Checked on every frame, since a pulse ends at its resting size and a check at the end would
  // miss it.
  for (int i = 0; i < 30; ++i) {
    D().Frames(1);
    EXPECT_EQ(coin->LocalScale().x, rest.x) << "frame " << i;
  }
  EXPECT_EQ(D().Sounds().CountOf("Geçersiz"), 2u) << "the double pulse still sounds twice";
  EXPECT_FALSE(G().efektBKaktifMi);
}

}  // namespace
}  // namespace zelvuna::test
