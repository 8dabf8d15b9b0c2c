/*
 * Checks what the game loads at launch and what it leaves on disk, using the in-memory device that
 * the fixture keeps in `world`. That device outlives the game object, so `Quit` followed by
 * `Launch` acts as a restart on the same disk. Tests that need an earlier state write a save or
 * preferences first and then launch, because loading happens during start-up. Results are read
 * through the running game, its log, or the save file decoded afresh. Counts such as coins, cards
 * and questions are held in a converted form, while the language number is stored plainly.
 */
#include "ScenarioFixture.hpp"
#include "data/VeriSerializer.hpp"

namespace zelvuna::test {
namespace {

// The stored form of a count, needed wherever a test touches a record field or preference
// directly; `VeriGet` and `VeriSet` take plain numbers. For example, 1000 coins are stored as
// -2001.
int Enc(int n) { return Genel::SayiDonustur(n, true); }

class Save : public Scenario {
 protected:
  // Writes a record in the game's own format before a launch. The folder is created first because
  // no game may have run on this device yet.
  void PutSave(const Veri& v) {
    auto bytes = VeriSerilestir(v);
    world.data.MakeDirectories(world.dataDir);
    ASSERT_TRUE(world.data.WriteAtomic(SavePath(), bytes));
  }
  // Decodes what is on disk, not the record in memory, so a test can tell a completed write from a
  // change that never reached the file.
  Veri ReadSave() {
    auto bytes = world.data.ReadAll(SavePath(), 1 << 20);
    EXPECT_TRUE(bytes);
    auto r = VeriCoz(*bytes);
    EXPECT_TRUE(r.veri) << r.hata;
    // A record that cannot be decoded has already failed the test above; the default lets this
    // function still return a value, which a gtest ASSERT would not allow here.
    return r.veri.value_or(Veri{});
  }
  // Marks the language as already chosen, so the launch does not wait at the first start's picker.
  void StoredChoice() {
    WithStoredPrefs([](PreferenceStore& p) {
      p.SetInt("ilkDilSec", 1);
      p.SetInt("zlvversion", 34);
    });
  }
};

TEST_F(Save, ProgressSurvivesARestartThroughTheSaveFile) {
  Launch();
  // The last argument chooses between adding and setting: true adds 250 to the initial 500, giving
  // the 750 expected below, while false makes the card count exactly 4.
  G().VeriSet("jeton", 250, true);
  G().VeriSet("kart", 4, false);
  G().veri.fotoPerde = 12.5f;
  G().veri.extKelime[0] = "KAR*ÇAY";
  G().VeriYaz();
  Quit();
  Launch();
  EXPECT_EQ(G().VeriGet("jeton"), 750);
  EXPECT_EQ(G().VeriGet("kart"), 4);
  EXPECT_EQ(G().veri.fotoPerde, 12.5f);
  EXPECT_EQ(G().veri.extKelime[0], "KAR*ÇAY");
  // Without this check the values could have come from the preference copies instead of the file.
  EXPECT_FALSE(game->GetLog().Has("Veri Dosyası Yok"));
}

TEST_F(Save, HighWaterMarksOfOlderVersionsAreMergedOnLoad) {
  StoredChoice();
  Veri v;
  v.soru[0] = Enc(40);
  // The larger of the two marks wins: 55 replaces 40 here, and 6 replaces 2 for the cards below.
  v.aktifSoru[0] = Enc(55);
  v.soru[1] = Enc(9);
  v.aktifSoru[1] = Enc(3);  // behind: ignored
  v.kart = Enc(2);
  v.aktifKart = Enc(6);
  PutSave(v);
  Launch();
  EXPECT_EQ(G().VeriGet("soru0"), 55);
  EXPECT_EQ(G().VeriGet("soru1"), 9);
  EXPECT_EQ(G().VeriGet("kart"), 6);
}

TEST_F(Save, QuestionMarksOfAnotherLengthAreNotMergedButTheCardMarkIs) {
  StoredChoice();
  Veri v;
  v.soru[0] = Enc(40);
  // Three entries do not match the length of `soru`, so the whole list is passed over and question
  // 40 stays, even though the first entry is higher. The card mark is a single number and still
  // merges to 6.
  v.aktifSoru = {Enc(55), Enc(55), Enc(55)};
  v.kart = Enc(2);
  v.aktifKart = Enc(6);
  PutSave(v);
  Launch();
  EXPECT_EQ(G().VeriGet("soru0"), 40);
  EXPECT_EQ(G().VeriGet("kart"), 6);
}

TEST_F(Save, ACorruptSaveIsKeptAsideAndThePreferencesTakeOver) {
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvversion", 34);
    p.SetInt("zlvjtn", -2001);
    p.SetInt("zlvkrt", Enc(3));
    p.SetInt("zlvsr0", Enc(12));
    p.SetString("zlvextraklm0", "KAR");
    p.SetString("zlvextraklm1", "CAT*DOG");
    p.SetString("zlvekhrf1", "QZ");
  });
  // Raw text goes in directly, since `PutSave` can only produce a well-formed record.
  world.data.Put(SavePath(), "this is not a save file");
  Launch();
  EXPECT_TRUE(game->GetLog().Has("Veri Dosyası Okuma Hatası"));
  EXPECT_EQ(G().VeriGet("jeton"), 1000);
  EXPECT_EQ(G().VeriGet("kart"), 3);
  EXPECT_EQ(G().VeriGet("soru0"), 12);
  // Each language gets back its own extra words and decoys.
  EXPECT_EQ(G().veri.extKelime[0], "KAR");
  EXPECT_EQ(G().veri.extKelime[1], "CAT*DOG");
  EXPECT_EQ(G().veri.ekHarfler[1], "QZ");
  // The unreadable file was moved aside whole, and a fresh save took its place.
  EXPECT_EQ(world.data.Text(SavePath() + ".bozuk1"), "this is not a save file");
  // The fresh save holds the coins in stored form, the same -2001 that the preferences supplied.
  EXPECT_EQ(ReadSave().jeton, -2001);
}

TEST_F(Save, NoSaveAndNoPreferencesGiveTheInitialRecord) {
  Launch();
  // Other tests build on this starting balance when they add coins.
  EXPECT_EQ(G().VeriGet("jeton"), 500);
  EXPECT_EQ(G().VeriGet("kart"), 0);
  EXPECT_EQ(G().VeriGet("sandık"), 0);
}

TEST_F(Save, ANegativeCoinCountIsRaisedToZeroAtLoad) {
  // Spending past zero leaves the same positive stored form in the record and its preference.
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvjtn", Enc(-20));
  });
  // The record and the preference agree on -20, so neither can supply a better value, and 0 also
  // differs from the initial 500.
  Veri v;
  v.jeton = Enc(-20);
  PutSave(v);
  Launch();
  EXPECT_EQ(G().VeriGet("jeton"), 0);
}

TEST_F(Save, TheStoredCardCountNeverGoesDown) {
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetInt("ilkDilSec", 1);
    p.SetInt("zlvkrt", Enc(15));
  });
  Launch();
  // Set on the record directly, in stored form. Saving 12 must leave the preference at 15; the
  // later 20 is higher and replaces it.
  G().veri.kart = Enc(12);
  G().VeriYaz();
  EXPECT_EQ(P().GetInt("zlvkrt"), Enc(15));
  G().veri.kart = Enc(20);
  G().VeriYaz();
  EXPECT_EQ(P().GetInt("zlvkrt"), Enc(20));
}

TEST_F(Save, AFailedWriteKeepsTheOldSaveAndThePreferenceCopies) {
  Launch();
  G().VeriSet("jeton", 100, false);
  G().VeriYaz();
  world.data.failWrites = true;
  // From here the two copies part: the file keeps the 100 written before the failure, while the
  // running game's preferences take 999.
  G().VeriSet("jeton", 999, false);
  G().VeriYaz();
  EXPECT_TRUE(game->GetLog().Has("Veri Dosyası Yazma Hatası"));
  world.data.failWrites = false;
  EXPECT_EQ(Genel::SayiDonustur(ReadSave().jeton, false), 100);
  EXPECT_EQ(P().GetInt("zlvjtn"), Enc(999));
}

TEST_F(Save, AFolderThatCannotBeWrittenIsToldOnceALaunchAndEverySaveStillTries) {
  world.data.failWrites = true;
  Launch();  // a first launch: the language chosen at creation already saves
  ASSERT_TRUE(D().Click("panelGenel/panelDilSec/goKutu/btnTurkce"));
  D().Frames(3);
  ASSERT_TRUE(D().IsActive("panelGenel/goIkazBalon"));
  EXPECT_NE(D().Text("panelGenel/goIkazBalon/goBalon/txIkaz").find("KAYIT YAPILAMIYOR"), std::string::npos);
  G().PopupKapat(false);
  // This save fails too, but the warning was already shown in this launch, so the closed balloon
  // must stay closed.
  G().VeriSet("jeton", 700, false);
  G().VeriYaz();
  D().Frames(3);
  EXPECT_FALSE(D().IsActive("panelGenel/goIkazBalon")) << "once a launch";
  world.data.failWrites = false;
  G().VeriYaz();
  EXPECT_EQ(Genel::SayiDonustur(ReadSave().jeton, false), 700) << "the next save that can be written is";
}

TEST_F(Save, ALanguageOutsideTheListsLoadsAsTurkish) {
  StoredChoice();
  Veri v;
  v.dilNo = 42;
  v.soru = {Enc(3)};  // a short list from a damaged or foreign save
  PutSave(v);
  Launch();
  EXPECT_EQ(G().veri.dilNo, 0);
  // The one stored entry survives as Turkish question 3, and the list is filled up to its full ten
  // entries.
  EXPECT_EQ(G().VeriGet("soru"), 3);
  EXPECT_EQ(G().veri.soru.size(), 10u);
}

// A save or preference write killed before its rename leaves a temporary file; the next launch
// removes them and keeps the files themselves.
TEST_F(Save, TemporariesLeftByCutShortWritesAreRemovedAtLaunch) {
  Launch();
  G().VeriSet("jeton", 250, true);
  G().VeriYaz();
  // The game must be closed before the leftovers are planted, because the clean-up runs at launch.
  Quit();
  const std::string prefs = FileSystem::Join(world.dataDir, Game::kPreferenceFile);
  for (const std::string& leftover : {SavePath() + ".tmp-a1B2c3", SavePath() + ".tmp-Zz9yX8", prefs + ".tmp-q7W8e9"})
    world.data.Put(leftover, "half");
  Launch();
  EXPECT_EQ(world.data.Files().count(SavePath() + ".tmp-a1B2c3"), 0u);
  EXPECT_EQ(world.data.Files().count(SavePath() + ".tmp-Zz9yX8"), 0u);
  EXPECT_EQ(world.data.Files().count(prefs + ".tmp-q7W8e9"), 0u);
  EXPECT_TRUE(game->GetLog().Has("Yarım Kalan Veri Dosyası Silindi: " + SavePath() + ".tmp-a1B2c3"));
  EXPECT_TRUE(game->GetLog().HasPrefix("Preferences file " + prefs + ": removed " + prefs + ".tmp-q7W8e9"));
  EXPECT_EQ(G().VeriGet("jeton"), 750);
  EXPECT_FALSE(game->GetLog().Has("Veri Dosyası Okuma Hatası"));
}

// Only Turkish and English have content and texts: any other stored number, from the save or from
// the preference copies, starts the game in Turkish (and is saved so).
TEST_F(Save, ALanguageOtherThanTurkishOrEnglishStartsInTurkish) {
  for (bool fromSave : {true, false}) {
    for (int dil : {2, 7, 9, -1}) {
      SCOPED_TRACE((fromSave ? "save, language " : "preferences, language ") + std::to_string(dil));
      // Set before anything is written, since both the save path and the preferences path derive
      // from it. Save with language 2 uses /data/12, for instance, so no case loads what an
      // earlier one saved.
      world.dataDir = "/data/" + std::to_string(fromSave) + std::to_string(dil);  // a fresh device
      StoredChoice();
      if (fromSave) {
        Veri v;
        v.dilNo = dil;
        PutSave(v);
      } else {
        // No save is written in this branch, so the load falls back to the preference copy of the
        // language.
        WithStoredPrefs([&](PreferenceStore& p) { p.SetInt("zlvdilno", dil); });
      }
      Launch();
      EXPECT_EQ(G().veri.dilNo, 0);
      EXPECT_EQ(G().sYaz.at(3), "TAMAM");
      // The question list must follow the corrected number as well; the English content would
      // begin with QQ0.
      EXPECT_EQ(G().soru.liste.at(0), "SORU0");
      EXPECT_EQ(ReadSave().dilNo, 0);
      EXPECT_TRUE(game->GetLog().Has("Veri dilNo geçersiz: " + std::to_string(dil)));
      Quit();
    }
  }
}

}  // namespace
}  // namespace zelvuna::test
