/*
 * Checks how the game's counters are stored, edited and used at start-up. VeriSet encodes a value
 * and writes it to both the Veri record and a preference; VeriGet decodes it, taking the current
 * language when the name carries no digit. Editor drives the hidden text field that sets three
 * counters at once. Online prepares the stored state a launch will find, then checks whether that
 * launch signs in or offers to save the game. Tests that launch more than once for separate cases
 * replace the stored data between Quit and Launch.
 */
#include "ScenarioFixture.hpp"
#include "services/BulutKod.hpp"

namespace zelvuna::test {
namespace {

using Counters = Scenario;

TEST_F(Counters, EncodingRoundTripsAndMatchesTheStoredForm) {
  struct Case {
    int value;
    int encoded;
  };
  // The encoding is -(2 × value + 1), so 500 becomes -1001 and zero becomes -1. Counts of zero and
  // above are therefore stored below zero, and only a negative count gives a positive number, as
  // -30 gives 59.
  for (Case c : {Case{0, -1}, Case{1, -3}, Case{500, -1001}, Case{2500, -5001}, Case{-30, 59}}) {
    EXPECT_EQ(Genel::SayiDonustur(c.value, true), c.encoded) << c.value;
    EXPECT_EQ(Genel::SayiDonustur(c.encoded, false), c.value) << c.encoded;
  }
}

TEST_F(Counters, ANewRecordReadsItsInitialCountersInBothLanguages) {
  Launch();
  for (int dil : {0, 1}) {
    G().veri.dilNo = dil;
    EXPECT_EQ(G().VeriGet("kart"), 0);
    EXPECT_EQ(G().VeriGet("jeton"), 500);
    EXPECT_EQ(G().VeriGet("soru"), 0);
    EXPECT_EQ(G().VeriGet("sandık"), 0);
  }
}

TEST_F(Counters, WritesGoToTheRecordAndToTheirPreference) {
  Launch();
  // With true as the last argument the value is added to the counter: 500 + 50 = 550, stored as
  // -1101. With false it replaces the counter.
  G().VeriSet("jeton", 50, true);
  EXPECT_EQ(G().veri.jeton, -1101);
  EXPECT_EQ(P().GetInt("zlvjtn"), -1101);
  EXPECT_EQ(G().VeriGet("jeton"), 550);

  // A bare "soru" goes to the language in dilNo, here place 1 of the record and the key ending in
  // 1; the count for language 0 must stay untouched.
  G().veri.dilNo = 1;
  G().VeriSet("soru", 7, false);
  EXPECT_EQ(G().veri.soru[1], Genel::SayiDonustur(7, true));
  EXPECT_EQ(P().GetInt("zlvsr1"), Genel::SayiDonustur(7, true));
  EXPECT_EQ(G().VeriGet("soru0"), 0);
  // The other language's key may be absent or may hold -1, which is an encoded zero; both mean
  // that nothing was written to it.
  EXPECT_FALSE(P().HasKey("zlvsr0") && P().GetInt("zlvsr0") != -1);

  G().VeriSet("sandık1", 40, false);
  EXPECT_EQ(G().VeriGet("sandık"), 40);
  EXPECT_EQ(P().GetInt("zlvsndk1"), Genel::SayiDonustur(40, true));
}

TEST_F(Counters, APositiveRecordPlaceFallsBackToThePreference) {
  Launch();
  // A plain 5 is not the encoded form of a count, so the read turns to the preference: -41 decodes
  // to (41 - 1) / 2 = 20. With the key deleted as well, the counter reads 0.
  G().veri.kart = 5;
  P().SetInt("zlvkrt", -41);
  EXPECT_EQ(G().VeriGet("kart"), 20);
  P().DeleteKey("zlvkrt");
  EXPECT_EQ(G().VeriGet("kart"), 0);
  // A negative count is stored in the same way and comes back unchanged.
  G().VeriSet("jeton", -30, false);
  EXPECT_EQ(G().veri.jeton, 59);
  EXPECT_EQ(G().VeriGet("jeton"), -30);
}

TEST_F(Counters, NamesOutsideTheTableReadZeroAndWriteNothing) {
  Launch();
  // Names match exactly, including case and the Turkish dotless ı, and the language digit ends at
  // 1. VeriSet must leave the whole record equal for an unmatched name, not just the counter asked
  // for.
  for (const char* name : {"Kart", "JETON", "sandik", "sandİk", "soru2", ""}) {
    EXPECT_EQ(G().VeriGet(name), 0) << name;
    Veri before = G().veri;
    G().VeriSet(name, 99, false);
    EXPECT_EQ(G().veri, before) << name;
  }
}

class Editor : public Scenario {
 protected:
  const char* kTarget = "panelGenel/panelMenu/goHileBtn";
  const char* kField = "panelGenel/panelMenu/inHile";
  // Each tap finds the target by its path, so it lands wherever the previous tap moved it. A
  // failed ASSERT ends only this helper, not the calling test.
  void Tap(int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(D().Click(kTarget)) << "tap " << i;
  }
  void Confirm(const std::string& text) {
    D().Find(kField)->inputField->text = text;
    ASSERT_TRUE(D().Click("panelGenel/panelMenu/inHile/btnHileOk"));
  }
};

TEST_F(Editor, TheEleventhTapWhereTheTargetNowIsOpensTheEditor) {
  Launch();
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
  G().VeriSet("kart", 12, false);
  G().VeriSet("soru", 140, false);
  G().VeriSet("jeton", 2300, false);
  // The start height is taken before the first tap. Ten taps over three places are three full
  // rounds and one step more, hence exactly 560 above it.
  float y0 = D().Find(kTarget)->LocalPosition().y;
  Tap(10);
  EXPECT_FALSE(D().IsActive(kField));
  // The target cycles through three places 560 apart.
  EXPECT_FLOAT_EQ(D().Find(kTarget)->LocalPosition().y, y0 + 560);
  Tap(1);
  EXPECT_TRUE(D().IsActive(kField));
  // The field opens filled with cards, question and coins of the current language, joined by
  // stars; confirming reads them back in the same order. The tap count returns to 0 on opening.
  EXPECT_EQ(D().Text(kField), "12*140*2300");
  EXPECT_EQ(G().iHile, 0);
}

TEST_F(Editor, ConfirmingSetsTheThreeCountersOrChangesNothing) {
  struct Case {
    const char* text;
    int cards, question, coins;
  };
  const Case cases[] = {
      {"3*10*999", 3, 10, 999},
      {"3*10", 0, 0, 500},              // fewer than three parts
      {"3*x*999", 0, 0, 500},           // not a decimal integer
      {"3*10*99999999999", 0, 0, 500},  // outside the integers
      {"31", 0, 0, 500},                // no star: only hides the field
  };
  for (const Case& c : cases) {
    Quit();
    // Fresh data gives each case the initial 0, 0 and 500, so a rejected text is seen to change
    // none of the three, even where its first parts are valid numbers.
    world.data = MemoryFileSystem();
    Launch();
    ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
    Tap(11);
    Confirm(c.text);
    EXPECT_FALSE(D().IsActive(kField)) << c.text;
    EXPECT_EQ(G().VeriGet("kart"), c.cards) << c.text;
    EXPECT_EQ(G().VeriGet("soru"), c.question) << c.text;
    EXPECT_EQ(G().VeriGet("jeton"), c.coins) << c.text;
  }
}

class Online : public Scenario {
 protected:
  // Call this before Launch, because start-up reads these values. The card count must be stored
  // encoded, 31 as -63, and the password goes to the credential store while the address goes to
  // the preferences.
  void Stored(int cards, const std::string& email, const std::string& password) {
    world.device.online = true;
    WithStoredPrefs([&](PreferenceStore& p) {
      p.SetInt("ilkDilSec", 1);
      p.SetInt("zlvkrt", Genel::SayiDonustur(cards, true));
      p.SetString("kaEMail", email);
    });
    world.credentials.Set("kaPass", password);
  }
  int SignIns() { return D().GetEngine().GetScene().FindFirst<BulutKod>()->baglantiDenemeleri; }
};

TEST_F(Online, StoredCredentialsLongerThanFiveCharactersSignIn) {
  // The address is six characters long here and five in the second half, while the password keeps
  // six, so only the address length decides the result.
  Stored(0, "a@b.co", "secret");
  Launch();
  EXPECT_EQ(SignIns(), 1);
  EXPECT_TRUE(game->GetLog().Has("MesajAl"));

  Quit();
  world.data = MemoryFileSystem();
  Stored(0, "a@b.c", "secret");
  Launch();
  EXPECT_EQ(SignIns(), 0);
}

TEST_F(Online, ThePlayerWithMoreThanThirtyCardsIsAskedOnceToSave) {
  // Thirty is the last count that does not ask and 31 the first that does. The final launch keeps
  // the data, so the stored kaydetSor is what silences the question.
  Stored(30, "", "");
  Launch();
  EXPECT_FALSE(G().popupVarMi);
  Quit();
  world.data = MemoryFileSystem();
  Stored(31, "", "");
  Launch();
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/txPopup0"), "OYUNU KAYDET");
  EXPECT_EQ(D().Text("panelGenel/panelPopup/goIcerik/btnPopup/txPopup2"), "KAYDET");
  EXPECT_TRUE(D().IsActive("panelGenel/panelPopup/goIcerik/btnKapat"));
  EXPECT_EQ(P().GetInt("kaydetSor"), 1);
  Quit();
  Launch();
  EXPECT_FALSE(G().popupVarMi);
}

TEST_F(Online, WithoutInternetStartUpEndsBeforeTheCloud) {
  // The address and password are the pair that signs in when online, so only the missing
  // connection can explain the zero attempts.
  Stored(50, "a@b.co", "secret");
  world.device.online = false;
  Launch();
  EXPECT_EQ(SignIns(), 0);
  EXPECT_FALSE(G().popupVarMi);
  EXPECT_FALSE(game->GetLog().Has("MesajAl"));
}

}  // namespace
}  // namespace zelvuna::test
