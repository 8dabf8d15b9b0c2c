/*
 * Plants the saved preferences of earlier versions, launches the game and reads back what loading
 * made of them. Counters are stored encoded, so the tests write and compare the stored ones
 * through Enc, while VeriGet returns plain values. Preferences and content have to be in place
 * before Launch, because the migration runs during it. The versions tested from 0 to 4 have
 * question numbers and cards capped; versions 7 and 34 react only to a question list that has
 * grown.
 */
#include "ScenarioFixture.hpp"

namespace zelvuna::test {
namespace {

int Enc(int n) { return Genel::SayiDonustur(n, true); }

using Migration = Scenario;

TEST_F(Migration, VersionThreeClampsTurkishQuestionsAndCardsAndForgetsTheCurtain) {
  // Six thousand Turkish questions make 5000 a valid position, so the drop to 4050 comes from the
  // version's cap and not from the length of the list.
  options.overlay = SmallContent(6000, 10);
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("zlvversion", 3);
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvjtn", Enc(800));
    p.SetInt("zlvkrt", Enc(250));
    p.SetInt("zlvsr0", Enc(5000));
    p.SetInt("zlvsr1", Enc(2400));
    p.SetFloat("zlvprd", 12.5f);
    p.SetString("zlvextraklm0", "KAR*ÇAY");
    p.SetString("zlvekhrf0", "ŞZ");
    p.SetInt("eskisorucount0", 6000);  // keeps the later new-questions check quiet
  });
  Launch();
  EXPECT_EQ(G().VeriGet("soru0"), 4050);
  EXPECT_EQ(P().GetInt("zlvsr0"), Enc(4050));
  EXPECT_EQ(G().VeriGet("soru1"), 2400);  // below 2500: left alone
  EXPECT_EQ(G().VeriGet("kart"), 191);
  EXPECT_EQ(G().veri.fotoPerde, 0);
  EXPECT_EQ(G().veri.extKelime[0], "");
  EXPECT_EQ(G().veri.ekHarfler[0], "");
  EXPECT_EQ(P().GetString("extklm0", "x"), "");
  EXPECT_EQ(G().VeriGet("jeton"), 800);
  EXPECT_EQ(P().GetInt("zlvversion"), 34);
}

TEST_F(Migration, TheThresholdsFollowTheStoredVersion) {
  struct Case {
    int version;
    int question;
    int cards;
  };
  // The planted 5999, 2999 and 300 lie above every cap in the table, so each result is the cap
  // itself. The English cap of 2500 is the same for all four versions.
  for (Case c : {Case{0, 2700, 101}, Case{1, 3050, 151}, Case{2, 3050, 151}, Case{4, 4050, 211}}) {
    Quit();
    // Starts from empty storage, since the previous round has already raised the stored version.
    world.data = MemoryFileSystem();
    options.overlay = SmallContent(6000, 3000);
    WithStoredPrefs([&](PreferenceStore& p) {
      p.SetInt("zlvversion", c.version);
      p.SetInt("ilkDilSec", 1);
      p.SetInt("zlvkrt", Enc(300));
      p.SetInt("zlvsr0", Enc(5999));
      p.SetInt("zlvsr1", Enc(2999));
      p.SetInt("eskisorucount0", 6000);
      p.SetInt("eskisorucount1", 3000);
    });
    Launch();
    EXPECT_EQ(G().VeriGet("soru0"), c.question) << "version " << c.version;
    EXPECT_EQ(G().VeriGet("soru1"), 2500) << "version " << c.version;
    EXPECT_EQ(G().VeriGet("kart"), c.cards) << "version " << c.version;
  }
}

TEST_F(Migration, LaterVersionsOnlyCheckForNewQuestions) {
  options.overlay = SmallContent(4300, 10);
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("zlvversion", 7);
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvjtn", Enc(100));
    p.SetInt("zlvkrt", Enc(250));
    p.SetInt("zlvsr0", Enc(4100));
    // The player stands at 4100, past the old count of 4050, and the list now holds 4300. The
    // player is therefore taken back to 4051, the first of the new questions, and 4300 becomes the
    // count to compare with next time.
    p.SetInt("eskisorucount0", 4050);
    p.SetString("zlvextraklm0", "KAR");
  });
  Launch();
  EXPECT_EQ(G().VeriGet("soru"), 4051);
  EXPECT_EQ(P().GetInt("zlvsr0"), Enc(4051));
  EXPECT_EQ(P().GetInt("eskisorucount0"), 4300);
  EXPECT_EQ(G().VeriGet("kart"), 250);  // no card cap in the later versions
  EXPECT_EQ(G().veri.extKelime[0], "");
  EXPECT_EQ(P().GetInt("zlvversion"), 34);
}

TEST_F(Migration, NewQuestionsCheckLeavesAPlayerBelowTheOldCountAlone) {
  options.overlay = SmallContent(4300, 10);
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("zlvversion", 34);
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvjtn", Enc(100));
    // 4000 lies below the old count, so the player will reach the new questions anyway and keeps
    // both position and extra words.
    p.SetInt("zlvsr0", Enc(4000));
    p.SetString("zlvextraklm0", "KAR");
  });
  Launch();
  EXPECT_EQ(G().VeriGet("soru"), 4000);
  G().YeniSorularVarMiKontrol();  // default old count 4050 for Turkish
  EXPECT_EQ(G().VeriGet("soru"), 4000);
  EXPECT_EQ(G().veri.extKelime[0], "KAR");
  EXPECT_EQ(P().GetInt("eskisorucount0"), 4300);
}

TEST_F(Migration, SwitchingLanguageChecksNewQuestionsOnlyAfterTenSeconds) {
  options.overlay = SmallContent(10, 10);
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvversion", 34);
    p.SetInt("zlvjtn", Enc(100));
    p.SetInt("eskisorucount1", 2);
    p.SetInt("zlvsr1", Enc(7));
  });
  Launch();
  G().DilSecButon(1);
  EXPECT_EQ(G().VeriGet("soru"), 7);
  // Passes the ten-second mark. The switch above came right after the launch and left the position
  // at 7.
  D().Seconds(10.5);
  G().DilSecButon(1);
  // The old count was 2 and the list now holds 10, so a player at 7 goes back to 2 + 1 = 3.
  EXPECT_EQ(G().VeriGet("soru"), 3);
  EXPECT_EQ(P().GetInt("eskisorucount1"), 10);
}

}  // namespace
}  // namespace zelvuna::test
