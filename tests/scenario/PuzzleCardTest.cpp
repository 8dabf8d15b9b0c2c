// The curtain, the sparks and the card: solving breaks bricks, the final square opens the card,
// collecting pays; and what survives a quit, a crash and a trip to the menu.

#include <cmath>
#include <functional>

#include "PuzzleFixture.hpp"

namespace zelvuna::test {
namespace {

// The curtain is accounted in two halves: fotoPerde holds the units already broken and
// CurtainLeft() those still standing, 37 + 9 = 46 at the start. A solved word breaks one unit per
// letter, so KAR takes the count to 40 and KEDİ to 44. ŞİŞE has four letters for the two squares
// left, and the card opens on the last of them.
TEST_F(Puzzle, TheFirstCardStartsWith37UnitsBrokenAndOpensAfterThreeAnswers) {
  StartPlaying();
  EXPECT_FLOAT_EQ(O().fPerdeToplamBaslangic, 46);
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 37);
  EXPECT_FLOAT_EQ(CurtainLeft(), 9);
  EXPECT_EQ(O().imKart->image->picture, "cards/kart000");
  for (int i = 0; i < 37; ++i) EXPECT_EQ(O().imFotoKareler[static_cast<size_t>(i)]->image->fill, 0) << i;
  for (int i = 37; i < 46; ++i) EXPECT_EQ(O().imFotoKareler[static_cast<size_t>(i)]->image->fill, 1) << i;

  Solve();  // KAR: squares 37, 38, 39
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 40);
  EXPECT_FLOAT_EQ(G().veri.fotoPerde + CurtainLeft(), 46);
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"", "", "", ""}));
  Solve();  // KEDİ: 40 to 43
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 44);
  EXPECT_FALSE(O().KartPaneliAcikMi());

  // ŞİŞE: square 44, then the final square opens the card.
  ASSERT_TRUE(Spell(O().sKelime));
  D().Seconds(4);
  ASSERT_TRUE(O().KartPaneliAcikMi());
  EXPECT_TRUE(G().popupVarMi);
  // The card counter moves on and the broken count returns to 0 as the panel opens, before
  // anything is collected. The panel itself still has to show the card just finished, kart000.
  EXPECT_EQ(G().VeriGet("kart"), 1);
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 0);
  EXPECT_TRUE(Heard("Vaav"));
  EXPECT_FALSE(O().txKartAciklama->text->text.empty());
  EXPECT_EQ(O().txKartAciklama->text->text.find("   "), std::string::npos);
  EXPECT_EQ(O().panelKartGoster[1]->image->picture, "cards/kart000");
  // The next question waits for the card to be collected.
  D().Seconds(3);
  EXPECT_EQ(O().sKelime, "ŞİŞE");

  int jeton = G().VeriGet("jeton");
  // The panel already counts as open during its opening animation, so a tap now must neither close
  // it nor pay. After three more seconds the collect buttons are active and the same call works.
  O().KartOdulToplaButon(false);  // still opening: nothing
  EXPECT_TRUE(O().KartPaneliAcikMi());
  EXPECT_EQ(G().VeriGet("jeton"), jeton);
  D().Seconds(3);
  EXPECT_TRUE(O().panelKartGoster[3]->ActiveInHierarchy());
  EXPECT_NEAR(O().panelKartGoster[0]->image->color.a, 200.0f / 255, 1e-3);
  EXPECT_NEAR(O().panelKartGoster[1]->image->color.a, 250.0f / 255, 1e-3);
  O().KartOdulToplaButon(false);
  O().KartOdulToplaButon(false);  // a double tap pays once
  D().Seconds(4);                 // the coins' flight
  EXPECT_EQ(G().VeriGet("jeton"), jeton + 100);
  EXPECT_FALSE(O().KartPaneliAcikMi());
  EXPECT_FALSE(G().popupVarMi);
  WaitAsked();
  EXPECT_EQ(O().sKelime, "KALEM");
  EXPECT_EQ(O().imKart->image->picture, "cards/kart001");
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 0);
  // The preset of broken squares belongs to the first card; the second starts with its whole
  // curtain standing.
  EXPECT_FLOAT_EQ(CurtainLeft(), O().fPerdeToplamBaslangic);
  EXPECT_EQ(O().txKart->text->text, "1");
}

TEST_F(Puzzle, AVideoDoublesTheCardReward) {
  StartPlaying();
  // With 45 of 46 units broken, the final square alone is left. Going to the menu and back makes
  // the game take the curtain from the changed record, so the next word opens the card.
  G().veri.fotoPerde = 45;
  G().MenuButon();
  Play();
  ASSERT_TRUE(Spell(O().sKelime));
  D().Seconds(9);
  ASSERT_TRUE(O().KartPaneliAcikMi());
  int jeton = G().VeriGet("jeton");
  // The argument true asks for the doubled reward, 200 coins where the plain collect pays 100.
  O().KartOdulToplaButon(true);
  D().Seconds(4);
  EXPECT_EQ(G().VeriGet("jeton"), jeton + 200);
}

TEST_F(Puzzle, QuittingAndStartingAgainResumesTheSameQuestionDecoysBricksAndCoins) {
  StartPlaying();
  Solve();
  std::string kelime = O().sKelime, bitisik = O().sBitisikKelime;
  float perde = G().veri.fotoPerde;
  int jeton = G().VeriGet("jeton");
  // Taken before the shutdown, since O() refers to the new game after Launch(). Comparing square
  // by square also catches a curtain with the right total but the wrong bricks broken.
  std::vector<float> kalan(O().fPerdeGuncelDegerler.begin(), O().fPerdeGuncelDegerler.begin() + 46);
  game->GetGame().Shutdown();
  Launch();
  Play();
  EXPECT_EQ(O().sKelime, kelime);
  EXPECT_EQ(O().sBitisikKelime, bitisik);
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, perde);
  EXPECT_EQ(G().VeriGet("jeton"), jeton);
  EXPECT_EQ(std::vector<float>(O().fPerdeGuncelDegerler.begin(), O().fPerdeGuncelDegerler.begin() + 46), kalan);
}

TEST_F(Puzzle, TheRecordIsSavedOnceTheWordsLastSparkHasHit) {
  StartPlaying();
  ASSERT_TRUE(Spell(O().sKelime));
  // Wait for the sparks only, then the process dies: nothing runs on the way out.
  for (int i = 0; i < 200 && (O().kelimeBulunduEfektMi || AnySparkFlying()); ++i) D().Frames(1);
  // The loop above also ends after 200 frames, so this makes sure that it stopped because the
  // sparks had landed.
  ASSERT_FALSE(AnySparkFlying());
  Quit();
  Launch();
  // 37 preset units plus the three letters of KAR. Quit() comes without Shutdown() here, so the 40
  // must have been saved while the game was still running.
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 40);
  EXPECT_EQ(G().VeriGet("soru"), 1);
}

TEST_F(Puzzle, QuittingWhileSparksFlyLandsThemFirst) {
  StartPlaying();
  ASSERT_TRUE(Spell(O().sKelime));
  D().Frames(3);
  // Three frames leave the sparks in the air, so Shutdown() itself has to land their hits and save
  // them before Quit() drops the game.
  game->GetGame().Shutdown();
  Quit();
  Launch();
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 40);
  EXPECT_EQ(G().VeriGet("soru"), 1);
}

TEST_F(Puzzle, GoingToTheMenuAtAnyMomentOfASolveAndComingBackLeavesNothingStuck) {
  // The delays place the menu tap at different stages of the solve, from the very frame the word
  // is accepted (0) to well after it (140).
  for (int frames : {0, 3, 12, 40, 90, 140}) {
    // An empty disk for each round: with the previous round's progress, the game would not start
    // at KAR with 37 units broken.
    world.data = MemoryFileSystem();
    StartPlaying();
    ASSERT_TRUE(Spell(O().sKelime));
    D().Frames(frames);
    G().MenuButon();
    D().Frames(20);
    Play();
    D().Seconds(8);
    EXPECT_EQ(G().VeriGet("soru"), 1) << frames;
    EXPECT_EQ(O().sKelime, "KEDİ") << frames;
    EXPECT_FALSE(O().kelimeBulunduEfektMi) << frames;
    EXPECT_FALSE(O().cozulduMu) << frames;
    EXPECT_FALSE(O().secimMi) << frames;
    EXPECT_FLOAT_EQ(G().veri.fotoPerde, 40) << frames;
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Button(i)->ActiveSelf()) << frames;
    // The wheel still takes a word.
    ASSERT_TRUE(Spell("KEDİ")) << frames;
    // No time passes after the spelling: the question counter moves when the answer is accepted,
    // not when its sparks land.
    EXPECT_EQ(G().VeriGet("soru"), 2) << frames;
    Quit();
  }
}

TEST_F(Puzzle, ADoublePlayAsksOnceAndTheAnswerIsJudgedOnce) {
  StartPlaying();
  G().MenuButon();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  G().PlayButon();
  WaitAsked();
  EXPECT_EQ(O().sKelime, "KAR");
  for (size_t i = 0; i < O().harfler.size(); ++i) EXPECT_TRUE(Button(i)->ActiveSelf());
  // Spelled, then confirmed from the keyboard at once: one question further, not two.
  ASSERT_TRUE(Spell("KAR"));
  // The Return key and the direct call are two more ways into the same solve. If either were
  // accepted again, the counter would pass 1.
  D().Key({KeyKind::Return, ""});
  O().KelimeBulunduBaslat();
  D().Seconds(7);
  EXPECT_EQ(G().VeriGet("soru"), 1);
  EXPECT_EQ(O().sKelime, "KEDİ");
}

TEST_F(Puzzle, AHitOnABrokenSquareOrOnAnOpenedCardChangesNothing) {
  StartPlaying();
  // A hit carries the number of the card it was sent to, so that a late spark cannot break a
  // square of the next card.
  int kart = G().VeriGet("kart");
  EXPECT_FALSE(O().PerdeyeVur(0, kart));  // broken by the first card's preset
  EXPECT_TRUE(O().PerdeyeVur(37, kart));
  EXPECT_FALSE(O().PerdeyeVur(37, kart));
  EXPECT_FALSE(O().PerdeyeVur(38, kart + 1));  // sent to another card
  // Squares run from 0 to 45, so 46 and -1 are the nearest numbers outside on either side.
  EXPECT_FALSE(O().PerdeyeVur(46, kart));
  EXPECT_FALSE(O().PerdeyeVur(-1, kart));
  // One hit out of six was accepted. A refused hit that changed just one of the two counts would
  // break this sum.
  EXPECT_FLOAT_EQ(G().veri.fotoPerde + CurtainLeft(), O().fPerdeToplamBaslangic);
}

TEST_F(Puzzle, TargetsRunThroughTheBricksAndReachTheFinalSquareInTheSameWord) {
  StartPlaying();
  G().veri.fotoPerde = 42;  // three type-1 bricks left
  G().MenuButon();
  Play();
  O().HedefFotoKareleriGuncelle(5);
  // Five targets are asked for but four squares remain, 42 to 45; the value 999 fills the slots
  // without a target.
  EXPECT_EQ(O().iHedefFotoKareler, (std::array<int, 8>{42, 43, 44, 45, 999, 999, 999, 999}));
  O().HedefFotoKareleriGuncelle(1);
  EXPECT_EQ(O().iHedefFotoKareler[0], 42);
  ASSERT_TRUE(Spell(O().sKelime));  // KAR: 42, 43, 44
  D().Seconds(7);
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 45);
  O().HedefFotoKareleriGuncelle(4);
  EXPECT_EQ(O().iHedefFotoKareler[0], 45);
  EXPECT_EQ(O().iHedefFotoKareler[1], 999);
}

TEST_F(Puzzle, ALanguageSwitchOnTheFirstCardKeepsTheBricksAlreadyBroken) {
  StartPlaying();
  G().veri.fotoPerde = 41;
  G().MenuButon();
  Play();
  // Entering the game on the first card must not put the preset of 37 back over the player's 41.
  EXPECT_FLOAT_EQ(G().veri.fotoPerde, 41);
  EXPECT_FLOAT_EQ(CurtainLeft(), 5);
}

TEST_F(Puzzle, StoredProgressFromADamagedDiskNeverBreaksTheCardOrCrashes) {
  StartPlaying();
  for (float bozuk : {-5.0f, 1000.0f, NAN}) {
    G().veri.fotoPerde = bozuk;
    G().VeriSet("kart", 3, false);
    G().MenuButon();
    Play();
    // This also catches a NaN left in the record, because every ordered comparison with NaN is
    // false.
    EXPECT_GE(G().veri.fotoPerde, 0) << bozuk;
    // Strictly below the total, so that something is left to break; a full count would leave no
    // hit to open the card.
    EXPECT_LT(G().veri.fotoPerde, O().fPerdeToplamBaslangic) << bozuk;
    EXPECT_TRUE(O().imFotoKareler[45]->ActiveSelf()) << bozuk;
  }
}

TEST_F(Puzzle, ACounterPastTheEndDrawsAnEarlyQuestionInsideTheList) {
  options.overlay["content/tr/sorular.json"] = SoruDosyasi(OyunSorulari());  // 8 questions
  StartPlaying();
  // With eight questions the valid numbers are 0 to 7: 8 is the first past the end, and -3 and
  // 1000 lie far outside.
  for (int bozuk : {8, -3, 1000}) {
    G().VeriSet("soru", bozuk, false);
    G().MenuButon();
    Play();
    int q = G().VeriGet("soru");
    EXPECT_GE(q, 5) << bozuk;
    EXPECT_LE(q, 7) << bozuk;
    // The replacement number is drawn from a range, so the expected word is looked up from the
    // number the game stored.
    EXPECT_EQ(O().sKelime, OyunSorulari()[static_cast<size_t>(q)].cevap);
  }
}

// Matches a whole line exactly, not a part of it; an empty log gives false.
bool Logged(const Log& log, const std::string& line) {
  for (const LogLine& l : log.Lines())
    if (l.text == line) return true;
  return false;
}

TEST_F(Puzzle, AListWithoutAPlayableQuestionAsksNothingShowsNoWheelAndSavesNothing) {
  // The list alternates answer and clue. The second one holds two questions, whose answers of zero
  // and two letters are both too short to play.
  for (const char* liste : {R"({"liste": []})", R"({"liste": ["", "Boş", "AB", "İki harf"]})"}) {
    SCOPED_TRACE(liste);
    Quit();
    world = HeadlessWorld();
    // The new world drops the device settings, so the language has to be set again for the Turkish
    // list to be used.
    world.device.language = "tr";
    options.overlay["content/tr/sorular.json"] = liste;
    StartPlaying();
    EXPECT_TRUE(Logged(game->GetLog(), "SORU YOK"));
    EXPECT_TRUE(O().harfler.empty());
    // Runs over every button slot, because harfler is empty here and a loop over its size would
    // check nothing.
    for (size_t i = 0; i < Oyun::kHarfSay; ++i) {
      EXPECT_FALSE(Button(i)->ActiveInHierarchy()) << i;
      EXPECT_FALSE(O().goHarfKelime[i]->ActiveInHierarchy()) << i;
    }
    EXPECT_FALSE(O().goIpucuButon->ActiveSelf());
    G().MenuButon();
    EXPECT_EQ(G().veri.ekHarfler[0], "") << "no decoys are kept for a question never asked";
    EXPECT_EQ(G().VeriGet("soru"), 0);
  }
}

// Damaged content: answers the wheel cannot hold are passed over, each with its line, as the content
// check refuses them.
TEST_F(Puzzle, AQuestionWhoseAnswerIsNotThreeToEightLettersIsSkipped) {
  options.overlay["content/tr/sorular.json"] = SoruDosyasi({{"KAR", "Yağar"},
                                                            {"", "Boş"},
                                                            {"AB", "İki"},
                                                            {"KALEMLİKÇİ", "On harf"},
                                                            {"KEDİ", "Miyavlar"},
                                                            {"ÇOK", "Fazla"}});
  StartPlaying();
  EXPECT_EQ(O().sKelime, "KAR");
  Solve();
  EXPECT_EQ(O().sKelime, "KEDİ") << "questions 1 to 3 are passed over";
  // KAR is question 0; numbers 1, 2 and 3 are skipped, so the stored counter jumps to 4 rather
  // than counting solved words.
  EXPECT_EQ(G().VeriGet("soru"), 4);
  for (const char* line : {"Soru Atlandı: 1 \"\"", "Soru Atlandı: 2 \"AB\"", "Soru Atlandı: 3 \"KALEMLİKÇİ\""})
    EXPECT_TRUE(Logged(game->GetLog(), line)) << line;
  EXPECT_EQ(ShownBoxes().size(), 4u);
  Solve();
  EXPECT_EQ(O().sKelime, "ÇOK");
  // Past the end, the early questions drawn again pass over the damaged ones too.
  Solve();
  // Counts letters, not bytes: in UTF-8 ÇOK is four bytes but three letters.
  size_t n = HarfleriAyir(O().sKelime).size();
  EXPECT_TRUE(n >= 3 && n <= 8) << O().sKelime;
  EXPECT_EQ(ShownBoxes().size(), n);
}

TEST_F(Puzzle, HintedLettersReopenAndAStoredHintCountPastTheLettersStops) {
  StartPlaying();
  G().veri.acikHarfSay = 2;
  G().MenuButon();
  Play();
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"K", "A", ""}));  // middle, then first
  G().veri.acikHarfSay = 50;
  G().MenuButon();
  Play();
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"K", "A", "R"}));
  // With all three letters open there is none left to reveal, which is reported as -1.
  EXPECT_EQ(O().AcilacakHarfNo(), -1);
}

// The card and chest overlays dim the whole game screen, the coin counter with it: it is drawn
// under them and a tap on it finds their backdrop, until the reward is collected.
TEST_F(Puzzle, TheCoinCounterIsDimmedAndShutUnderTheCardAndChestOverlays) {
  StartPlaying();
  Node* counter = G().btnMarket;
  Node* shared = counter->Parent();
  // Parent, sibling index and position are noted before an overlay opens, as the counter changes
  // parent meanwhile and must return to the same place in the drawing order.
  const size_t place = counter->SiblingIndex();
  const Vec3 where = counter->WorldPosition();
  struct Overlay {
    const char* name;
    std::function<void()> open, collect;
    Node* backdrop;
  };
  const Overlay overlays[] = {
      {"chest",
       [&] {
         // ARK pays one chest coin, its length less two, so 99 becomes 100 and the chest opens.
         G().VeriSet("sandık", 99, false);
         WaitAsked();
         ASSERT_TRUE(Spell("ARK"));
         D().Seconds(6);
       },
       [&] { ASSERT_TRUE(D().Click("panelGenel/panelOyun/panelSandikAc0/panelSandikAc4/btnSandikTopla")); },
       O().panelSandikAc[0]},
      {"card",
       [&] {
         G().veri.fotoPerde = 45;
         G().MenuButon();
         Play();
         ASSERT_TRUE(Spell(O().sKelime));
         D().Seconds(12);
       },
       [&] { ASSERT_TRUE(D().Click("panelGenel/panelOyun/panelKartGoster0/panelKartGoster3/btnKartTopla")); },
       O().panelKartGoster[0]},
  };
  for (const Overlay& o : overlays) {
    SCOPED_TRACE(o.name);
    o.open();
    ASSERT_TRUE(o.backdrop->ActiveSelf());
    // Sibling indexes can be compared only under a common parent, so this has to hold for the next
    // check to mean anything.
    EXPECT_EQ(counter->Parent(), o.backdrop->Parent());
    EXPECT_LT(counter->SiblingIndex(), o.backdrop->SiblingIndex()) << "drawn before the overlay: dimmed by it";
    // Moving to another parent must not shift the counter on screen.
    EXPECT_LT((counter->WorldPosition() - where).Length(), 0.01f);
    EXPECT_EQ(Input::HitTest(G().engine().GetScene(), counter->WorldPosition().XY()), o.backdrop);
    ASSERT_TRUE(D().Click(*counter));
    EXPECT_FALSE(D().IsActive("panelGenel/panelMarket"));
    o.collect();
    // Checked before any time passes: the counter goes back with the collect itself, not after the
    // coins have flown.
    EXPECT_EQ(counter->Parent(), shared);
    EXPECT_EQ(counter->SiblingIndex(), place);
    D().Seconds(4);
    ASSERT_TRUE(D().Click(*counter));
    EXPECT_TRUE(D().IsActive("panelGenel/panelMarket"));
    // Closes the market so that the next overlay opens without another popup in its way.
    G().PopupKapat(false);
    EXPECT_EQ(counter->Parent(), shared);
  }
}

}  // namespace
}  // namespace zelvuna::test
