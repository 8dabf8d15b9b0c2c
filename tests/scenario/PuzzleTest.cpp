#include <algorithm>
#include <cmath>

#include "PuzzleFixture.hpp"

namespace zelvuna::test {
namespace {

TEST_F(Puzzle, ANewPlayerGetsQuestionZeroWithTheTutorialAndNoBoosters) {
  StartPlaying();
  EXPECT_FALSE(game->GetLog().HasPrefix("scene:")) << Errors();
  EXPECT_TRUE(D().IsActive("panelGenel/panelOyun"));
  EXPECT_FALSE(D().IsActive("panelGenel/panelMenu"));
  EXPECT_EQ(O().sKelime, "KAR");
  EXPECT_EQ(O().sSoru, "Kışın\nyağar");
  EXPECT_EQ(O().txSoru->text->text, "Kışın\nyağar");
  EXPECT_TRUE(O().goOgretim->ActiveSelf());
  EXPECT_TRUE(O().goParmak->ActiveSelf());
  for (Node* b : {O().goKaristirButon, O().goIpucuButon, O().goCekicButon, O().goRoketButon})
    EXPECT_FALSE(b->ActiveSelf()) << b->name;
  // A vowel and a consonant that the answer does not hold, stored with the record.
  const std::string& ek = G().veri.ekHarfler[0];
  ASSERT_EQ(HarfleriAyir(ek).size(), 2u) << ek;
  EXPECT_NE(std::string("EUIOÜAİÖ").find(HarfleriAyir(ek)[0]), std::string::npos);
  for (const auto& h : HarfleriAyir(ek)) EXPECT_EQ(std::string("KAR").find(h), std::string::npos);
  EXPECT_EQ(O().sBitisikKelime, "KAR" + ek);
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"", "", ""}));
  for (size_t i = 0; i < Oyun::kHarfSay; ++i) {
    EXPECT_EQ(O().goHarfKelime[i]->ActiveSelf(), i < 3) << i;
    EXPECT_EQ(Button(i)->ActiveSelf(), i < 5) << i;
  }
  // Five letters: radius 316.8, popped in to their resting scale 1.0235.
  for (size_t k = 0; k < 5; ++k) {
    Node* b = Button(static_cast<size_t>(O().harfSirasi[k]));
    EXPECT_NEAR(std::hypot(b->LocalPosition().x, b->LocalPosition().y), 316.8f, 0.01f);
    EXPECT_NEAR(b->LocalScale().x, 1.0235f, 1e-4f);
  }
  // Slot 0 is at the top.
  EXPECT_NEAR(Button(static_cast<size_t>(O().harfSirasi[0]))->LocalPosition().y, 316.8f, 0.01f);
  EXPECT_EQ(D().Sounds().CountOf("Pırtlama"), 5u);
}

TEST_F(Puzzle, TheWheelGrowsAndShrinksWithItsLetters) {
  // Answers of 3 to 8 letters; the decoys fill short ones up to 5 or 6, none beyond 7.
  options.overlay["content/tr/sorular.json"] =
      SoruDosyasi({{"KAR", "a"}, {"KALE", "b"}, {"KALEM", "c"}, {"KALEMİ", "d"}, {"KALEMLİ", "e"}, {"KALEMLER", "f"}});
  StartPlaying();
  struct Row {
    int soru;
    size_t n;
    float radius, scale;
  };
  for (Row r : {Row{0, 5, 316.8f, 1.0235f}, Row{1, 6, 331.2f, 0.979f}, Row{2, 7, 345.6f, 0.9345f},
                Row{3, 7, 345.6f, 0.9345f}, Row{4, 7, 345.6f, 0.9345f}, Row{5, 8, 360.0f, 0.89f}}) {
    G().VeriSet("soru", r.soru, false);
    G().veri.ekHarfler[0] = "";  // a new question has no decoys yet
    G().MenuButon();
    Play();
    EXPECT_EQ(O().harfler.size(), r.n) << r.soru;
    for (size_t k = 0; k < r.n; ++k) {
      Node* b = Button(static_cast<size_t>(O().harfSirasi[k]));
      double angle = (360.0 / static_cast<double>(r.n) * static_cast<double>(k) + 90) * M_PI / 180;
      EXPECT_NEAR(b->LocalPosition().x, r.radius * std::cos(angle), 0.05) << r.soru << " slot " << k;
      EXPECT_NEAR(b->LocalPosition().y, r.radius * std::sin(angle), 0.05) << r.soru << " slot " << k;
      EXPECT_NEAR(b->LocalScale().x, r.scale, 1e-4f) << r.soru;
    }
    std::vector<int> order = O().harfSirasi;
    std::sort(order.begin(), order.end());
    for (size_t k = 0; k < r.n; ++k) EXPECT_EQ(order[k], static_cast<int>(k));
  }
  EXPECT_EQ(G().veri.ekHarfler[0], "*");  // eight letters: no decoys
}

TEST_F(Puzzle, BoostersAppearQuestionByQuestion) {
  StartPlaying();
  struct Row {
    int soru;
    bool karistirIpucu, roket;
  };
  for (Row r : {Row{0, false, false}, Row{1, false, false}, Row{2, true, false}, Row{3, true, false},
                Row{4, true, true}, Row{5, true, true}}) {
    G().VeriSet("soru", r.soru, false);
    G().veri.ekHarfler[0] = "";
    G().MenuButon();
    Play();
    EXPECT_EQ(O().goKaristirButon->ActiveSelf(), r.karistirIpucu) << r.soru;
    EXPECT_EQ(O().goIpucuButon->ActiveSelf(), r.karistirIpucu) << r.soru;
    EXPECT_EQ(O().goRoketButon->ActiveSelf(), r.roket) << r.soru;
    const std::string& ek = G().veri.ekHarfler[0];
    EXPECT_EQ(O().goCekicButon->ActiveSelf(), r.soru >= 3 && !ek.empty() && ek != "*") << r.soru;
    EXPECT_EQ(O().goIntro->ActiveSelf(), r.soru >= 2 && r.soru <= 4) << r.soru;
    EXPECT_EQ(O().goOgretim->ActiveSelf(), r.soru < 2) << r.soru;
  }
  // From question 5 on, each question pushes the statistics.
  EXPECT_TRUE(game->GetLog().Has("SetStats 0"));
  // No rocket uses left: no rocket button.
  O().iRoketHakki = 0;
  G().MenuButon();
  Play();
  EXPECT_FALSE(O().goRoketButon->ActiveSelf());
}

TEST_F(Puzzle, EveryJudgementOutcome) {
  options.overlay["content/tr/sorular.json"] = SoruDosyasi({{"KALEM", "Yazı yazar"}, {"KEDİ", "Miyavlar"}});
  StartPlaying();
  ASSERT_EQ(O().sKelime, "KALEM");
  int sandik = G().VeriGet("sandık");

  // Too short: dropped silently, and the new player is shown the hand.
  ASSERT_TRUE(Spell("KA"));
  EXPECT_EQ(O().txCevap->text->text, "");
  EXPECT_FALSE(O().secimMi);
  EXPECT_TRUE(O().goParmak->ActiveSelf());

  // A rude word vanishes at once with its banner.
  ASSERT_TRUE(Spell("KEM"));
  EXPECT_EQ(O().txCevap->text->text, "");
  EXPECT_FALSE(O().goCevap->ActiveSelf());
  EXPECT_TRUE(O().ayipKelimeEfektMi);
  D().Seconds(0.15);  // the banner rises a moment after the word
  EXPECT_TRUE(O().imAyipKelime->ActiveSelf());
  D().Seconds(2);
  EXPECT_FALSE(O().imAyipKelime->ActiveSelf());

  // A word outside every list stays on screen for a moment, then goes; no popup.
  ASSERT_TRUE(Spell("MELAK"));
  EXPECT_EQ(O().txCevap->text->text, "MELAK");
  EXPECT_TRUE(O().goCevap->ActiveSelf());
  EXPECT_FALSE(G().popupVarMi);
  D().Seconds(1);
  EXPECT_FALSE(O().goCevap->ActiveSelf());

  // A known misspelling also names the right form.
  D().Sounds().Clear();
  ASSERT_TRUE(Spell("LAMEK"));
  EXPECT_TRUE(G().popupVarMi);
  EXPECT_EQ(G().txPopup[0]->text->text, "İMLA HATASI");
  EXPECT_EQ(G().txPopup[1]->text->text,
            "\nYanlış: LAMEK\n\nDoğru: KALEM\n\nTürk Dil Kurumu (TDK)\nTürkçe Sözlük'ten kontrol edebilirsiniz");
  EXPECT_EQ(G().txPopup[2]->text->text, "TAMAM");
  EXPECT_TRUE(Heard("Geçersiz"));
  // The wheel ignores the pointer while the popup is open.
  ASSERT_TRUE(Spell("KEL"));
  EXPECT_EQ(G().VeriGet("sandık"), sandik);
  G().PopupButon();
  EXPECT_FALSE(G().popupVarMi);

  // Without its circumflex: the proper form is shown and the word pays as an extra word.
  ASSERT_TRUE(Spell("MAL"));
  D().Seconds(0.15);
  EXPECT_TRUE(O().imYaziGoster->ActiveSelf());
  EXPECT_EQ(O().txYaziGoster->text->text, "MÂL");
  D().Seconds(2);  // the chest coin's flight
  EXPECT_EQ(G().VeriGet("sandık"), sandik + 1);

  // Extra words: length − 2 chest points, once each.
  ASSERT_TRUE(Spell("ELMA"));
  D().Seconds(2);
  EXPECT_EQ(G().VeriGet("sandık"), sandik + 3);
  EXPECT_EQ(G().veri.extKelime[0], "*ELMA**MAL*");
  EXPECT_EQ(O().txExtraKelimeler->text->text, "ELMA\nMAL");
  EXPECT_EQ(P().GetString("extklm0"), "*ELMA**MAL*");
  ASSERT_TRUE(Spell("ELMA"));
  EXPECT_EQ(G().VeriGet("sandık"), sandik + 3);
  EXPECT_EQ(O().txSandik->text->text, std::to_string(sandik + 3) + "%");

  // The answer: the counter moves on once, and the question's extra words are cleared.
  ASSERT_TRUE(Spell("KALEM"));
  EXPECT_TRUE(O().kelimeBulunduEfektMi);
  EXPECT_EQ(G().VeriGet("soru"), 1);
  EXPECT_EQ(G().veri.extKelime[0], "");
  EXPECT_EQ(P().GetString("sorulanlar"), "*1*");
  D().Seconds(7);
  EXPECT_EQ(G().VeriGet("soru"), 1);
  EXPECT_EQ(O().sKelime, "KEDİ");
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(Puzzle, DraggingBackUndoesTheLastLetterAndTheLineFollowsTheFinger) {
  StartPlaying();
  ASSERT_TRUE(Drag("KA"));
  EXPECT_TRUE(O().secimMi);
  EXPECT_EQ(O().txCevap->text->text, "KA");
  EXPECT_EQ(O().cizgi->polyline->points.size(), 3u);
  D().DragToPoint(Button(static_cast<size_t>(FreeButton("R")))->WorldPosition().XY());
  EXPECT_EQ(O().txCevap->text->text, "KAR");
  // Back onto A: R is undone.
  D().Sounds().Clear();
  int a = -1;
  for (size_t i = 0; i < O().harfler.size(); ++i)
    if (O().harfler[i] == "A") a = static_cast<int>(i);
  D().DragToPoint(Button(static_cast<size_t>(a))->WorldPosition().XY());
  EXPECT_EQ(O().txCevap->text->text, "KA");
  EXPECT_EQ(O().cizgi->polyline->points.size(), 3u);
  EXPECT_TRUE(Heard("Seç1"));
  // The line's free end follows the pointer on the fixed tick.
  D().DragToPoint({200, -900});
  D().Frames(2);
  EXPECT_NEAR(O().cizgi->polyline->points.back().x, 200, 0.5);
  EXPECT_NEAR(O().cizgi->polyline->points.back().y, -900, 0.5);
  // Released far from every letter: still judged (a two-letter word is dropped).
  D().Release();
  EXPECT_FALSE(O().secimMi);
  EXPECT_TRUE(O().cizgi->polyline->points.empty());
}

TEST_F(Puzzle, APointerThatLeavesTheWindowEndsTheSelectionAsAReleaseDoes) {
  StartPlaying();
  ASSERT_TRUE(Drag("KAR"));
  D().Leave();
  EXPECT_TRUE(O().cozulduMu);
  EXPECT_EQ(G().VeriGet("soru"), 1);
  for (Node* b : O().goHarfSec) {
    ASSERT_TRUE(b->hitArea);
    EXPECT_EQ(b->hitArea->radius, Oyun::kHalkaBuyuk);
  }
}

TEST_F(Puzzle, KeyboardPlayTypesUndoesJudgesAndClears) {
  options.overlay["content/tr/sorular.json"] = SoruDosyasi({{"ŞİŞE", "Su konur"}, {"KEDİ", "Miyavlar"}});
  StartPlaying();
  ASSERT_EQ(O().sKelime, "ŞİŞE");
  EXPECT_EQ(O().harfler.size(), 6u);
  D().Key({KeyKind::Text, "şi"});
  EXPECT_EQ(O().txCevap->text->text, "Şİ");
  D().Key({KeyKind::Backspace, ""});
  EXPECT_EQ(O().txCevap->text->text, "Ş");
  D().Key({KeyKind::Escape, ""});
  EXPECT_FALSE(O().secimMi);
  EXPECT_EQ(O().txCevap->text->text, "");
  D().Key({KeyKind::Text, "ŞİŞE"});
  EXPECT_EQ(O().txCevap->text->text, "ŞİŞE");
  EXPECT_TRUE(Heard("Seç3") || Heard("Seç4"));
  D().Key({KeyKind::Return, ""});
  EXPECT_TRUE(O().cozulduMu);
  EXPECT_EQ(G().VeriGet("soru"), 1);
  // Four letters of four bytes and more: the last answer box holds "E".
  D().Seconds(2);
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"Ş", "İ", "Ş", "E"}));
}

}  // namespace
}  // namespace zelvuna::test
