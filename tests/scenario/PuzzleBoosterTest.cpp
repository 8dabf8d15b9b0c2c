// The four boosters played through their buttons: hint, hammer, shuffle and rocket.

#include <cmath>
#include <functional>

#include "PuzzleFixture.hpp"

namespace zelvuna::test {
namespace {

class Boosters : public Puzzle {
 protected:
  // Past the first card, whose few bricks would open it within a few answers.
  void Begin() {
    StartPlaying();
    G().VeriSet("kart", 3, false);
    G().veri.fotoPerde = 0;
  }
  // Question `q` asked afresh, no letter hinted, with the decoys `ek` (as the record would hold them).
  void AtQuestion(int q, const std::string& ek) {
    G().VeriSet("soru", q, false);
    G().veri.ekHarfler[0] = ek;
    G().veri.acikHarfSay = 0;
    G().MenuButon();
    Play();
  }
  void Coins(int n) {
    G().VeriSet("jeton", n, false);
    O().UIGuncelle();
  }
  int CoinsLeft() { return G().VeriGet("jeton"); }

  // Advances frame by frame until `done` holds; false after `seconds` without it.
  bool Until(const std::function<bool()>& done, double seconds = 5) {
    for (double t = 0; t < seconds; t += D().FrameSeconds()) {
      if (done()) return true;
      D().Frames(1);
    }
    return done();
  }
  bool HintFlying() { return O().goUcanIpucu->ActiveSelf(); }
  bool RocketFlying() { return O().ucanAtesKodlar[Oyun::kRoketAtesi]->UcuyorMu(); }

  // Presses the hint and waits for it to land; the index of the box it opened, or -1.
  int Hint() {
    std::vector<std::string> before = ShownBoxes();
    if (!D().Click(*O().goIpucuButon)) return -1;
    if (!Until([&] { return !HintFlying(); })) return -1;
    std::vector<std::string> after = ShownBoxes();
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
      if (before[i].empty() && !after[i].empty()) return static_cast<int>(i);
    return -1;
  }

  // Local positions of the wheel's shown buttons.
  std::vector<Vec3> Places() {
    std::vector<Vec3> out;
    for (size_t i = 0; i < O().harfler.size(); ++i) out.push_back(Button(i)->LocalPosition());
    return out;
  }
  float Radius(size_t i) { return std::hypot(Button(i)->LocalPosition().x, Button(i)->LocalPosition().y); }

  bool MarketWithWarning() { return D().IsActive("panelGenel/panelMarket") && G().goJetonIkaz->ActiveSelf(); }
};

bool Near(Vec3 a, Vec3 b) { return (a - b).Length() < 0.01f; }

TEST_F(Boosters, HintsOpenTheMiddleTheFirstTheLastThenRightToLeftAndTheLastOneSolves) {
  options.overlay["content/tr/sorular.json"] = SoruDosyasi({{"KAR", "-"},
                                                            {"KAR", "-"},
                                                            {"KAR", "3"},
                                                            {"KALE", "4"},
                                                            {"KALEM", "5"},
                                                            {"KALEMİ", "6"},
                                                            {"KALEMLİ", "7"},
                                                            {"KALEMLER", "8"},
                                                            {"KAR", "-"}});
  Begin();
  struct Row {
    int soru;
    std::vector<int> order;
  };
  for (const Row& r : {Row{2, {1, 0, 2}}, Row{3, {1, 0, 3, 2}}, Row{4, {2, 0, 4, 3, 1}}, Row{5, {2, 0, 5, 4, 3, 1}},
                       Row{6, {3, 0, 6, 5, 4, 2, 1}}, Row{7, {3, 0, 7, 6, 5, 4, 2, 1}}}) {
    AtQuestion(r.soru, "*");
    Coins(1000);
    D().Sounds().Clear();
    std::vector<int> opened;
    for (size_t k = 0; k < r.order.size(); ++k) {
      EXPECT_EQ(G().veri.acikHarfSay, static_cast<int>(k)) << r.soru;
      opened.push_back(Hint());
    }
    EXPECT_EQ(opened, r.order) << O().sKelime;
    EXPECT_EQ(CoinsLeft(), 1000 - 50 * static_cast<int>(r.order.size())) << r.soru;
    EXPECT_EQ(D().Sounds().CountOf("İpucu"), r.order.size());
    EXPECT_EQ(D().Sounds().CountOf("Harf Aç"), r.order.size());
    // The last letter's arrival is the answer found.
    EXPECT_TRUE(O().cozulduMu) << r.soru;
    EXPECT_EQ(G().VeriGet("soru"), r.soru + 1);
    D().Seconds(7);
    EXPECT_EQ(G().veri.acikHarfSay, 0);
  }
}

TEST_F(Boosters, TheHintFliesFromItsButtonAndRefusesWhileFlyingOrWithEveryLetterOpen) {
  Begin();
  AtQuestion(4, "*");  // SALON
  Coins(200);
  D().Sounds().Clear();
  Vec3 start = O().goUcanIpucu->WorldPosition();
  Vec3 box = O().txHarfKelime[2]->WorldPosition();
  ASSERT_TRUE(D().Click(*O().goIpucuButon));
  EXPECT_TRUE(HintFlying());
  EXPECT_FALSE(O().goIntro->ActiveSelf());
  EXPECT_EQ(CoinsLeft(), 150);
  EXPECT_TRUE(Heard("İpucu"));
  D().Frames(3);
  Vec3 p = O().goUcanIpucu->WorldPosition();
  EXPECT_LT((box - p).Length(), (box - start).Length());  // on its way to the middle letter
  // A second press while it flies: nothing, and no coins.
  O().IpucuButon();
  EXPECT_EQ(CoinsLeft(), 150);
  EXPECT_EQ(G().veri.acikHarfSay, 1);
  ASSERT_TRUE(Until([&] { return !HintFlying(); }));
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"", "", "L", "", ""}));
  EXPECT_TRUE(Near(O().goUcanIpucu->LocalPosition(), {0, 0, 0}));

  // Every letter open by other means: the press takes nothing.
  for (Node* t : O().txHarfKelime) t->SetActive(true);
  O().IpucuButon();
  EXPECT_FALSE(HintFlying());
  EXPECT_EQ(CoinsLeft(), 150);
  EXPECT_EQ(G().veri.acikHarfSay, 1);
}

TEST_F(Boosters, TwoHammerBlowsBreakTheConsonantThenTheVowelAndTheWheelShrinks) {
  Begin();
  AtQuestion(5, "UT");  // MASA + U T
  ASSERT_EQ(O().sBitisikKelime, "MASAUT");
  ASSERT_TRUE(O().goCekicButon->ActiveSelf());
  Coins(100);
  EXPECT_NEAR(Radius(0), 331.2f, 0.05f);
  struct Blow {
    size_t broken;
    std::string wheel, decoys;
    float radius;
    bool buttonAfter;
  };
  for (const Blow& b : {Blow{5, "MASAU", "U", 316.8f, true}, Blow{4, "MASA", "*", 302.4f, false}}) {
    D().Sounds().Clear();
    Vec3 rest = O().goCekic->WorldPosition();
    ASSERT_TRUE(D().Click(*O().goCekicButon));
    EXPECT_TRUE(Heard("Çekiç"));
    EXPECT_TRUE(O().goCekic->ActiveSelf());  // the hammer shows while it flies
    EXPECT_GT(O().iKaristirSay, 0);
    // It strikes the last decoy's button, turned down onto it.
    ASSERT_TRUE(Until([&] { return Heard("Puff"); }));
    EXPECT_TRUE(Near(O().goCekic->WorldPosition(), Button(b.broken)->WorldPosition()));
    EXPECT_FLOAT_EQ(O().goCekic->LocalRotation().z, -45);
    EXPECT_FALSE(Button(b.broken)->ActiveSelf());
    EXPECT_TRUE(O().psHarfPatlama[b.broken]->particles->playing);
    // Then back at rest, the wheel laid out again for fewer letters and shuffled.
    ASSERT_TRUE(Until([&] { return O().iKaristirSay == 0 && !O().goCekic->ActiveSelf(); }));
    EXPECT_TRUE(Heard("Rüzgar"));
    EXPECT_TRUE(Near(O().goCekic->WorldPosition(), rest));
    EXPECT_FLOAT_EQ(O().goCekic->LocalRotation().z, 0);
    EXPECT_EQ(O().sBitisikKelime, b.wheel);
    EXPECT_EQ(G().veri.ekHarfler[0], b.decoys);
    EXPECT_EQ(O().harfler.size(), HarfleriAyir(b.wheel).size());
    for (size_t i = 0; i < O().harfler.size(); ++i) EXPECT_NEAR(Radius(i), b.radius, 0.05f) << i;
    EXPECT_EQ(O().goCekicButon->ActiveSelf(), b.buttonAfter);
  }
  EXPECT_EQ(CoinsLeft(), 10);
  // The blows are saved: the next launch asks the same question without decoys.
  Quit();
  Launch();
  Play();
  EXPECT_EQ(O().sBitisikKelime, "MASA");
  EXPECT_FALSE(O().goCekicButon->ActiveSelf());
  // Called with no decoys left, the hammer only hides its button.
  O().goCekicButon->SetActive(true);
  O().CekicButon();
  EXPECT_FALSE(O().goCekicButon->ActiveSelf());
  EXPECT_EQ(CoinsLeft(), 10);
}

TEST_F(Boosters, AShuffleSwapsTwoPairsOfFiveLettersAndRefusesWhileTheyMove) {
  Begin();
  AtQuestion(7, "U");  // KAPI + U: five letters, the hammer shown
  ASSERT_EQ(O().harfler.size(), 5u);
  Coins(100);
  std::vector<Vec3> before = Places();
  D().Sounds().Clear();
  ASSERT_TRUE(D().Click(*O().goKaristirButon));
  EXPECT_EQ(D().Sounds().CountOf("Rüzgar"), 1u);
  EXPECT_EQ(O().iKaristirSay, 2);  // two swaps run
  // A second shuffle and a hammer while the letters move do nothing, and cost nothing.
  O().KaristirButon();
  O().CekicButon();
  EXPECT_EQ(D().Sounds().CountOf("Rüzgar"), 1u);
  EXPECT_FALSE(Heard("Çekiç"));
  EXPECT_EQ(CoinsLeft(), 100);
  ASSERT_TRUE(Until([&] { return O().iKaristirSay == 0; }, 1));
  std::vector<Vec3> after = Places();
  int stayed = 0, swapped = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (Near(after[i], before[i])) {
      ++stayed;
      continue;
    }
    for (size_t j = 0; j < before.size(); ++j)
      if (j != i && Near(after[i], before[j]) && Near(after[j], before[i])) ++swapped;
  }
  EXPECT_EQ(stayed, 1);
  EXPECT_EQ(swapped, 4);
  // The wheel's slot order follows the buttons.
  for (size_t k = 0; k < O().harfSirasi.size(); ++k) {
    double angle = (360.0 / 5 * static_cast<double>(k) + 90) * M_PI / 180;
    Vec3 p = Button(static_cast<size_t>(O().harfSirasi[k]))->LocalPosition();
    EXPECT_NEAR(p.x, 316.8 * std::cos(angle), 0.05) << k;
    EXPECT_NEAR(p.y, 316.8 * std::sin(angle), 0.05) << k;
  }
  // At rest again the shuffle answers.
  O().KaristirButon();
  EXPECT_EQ(D().Sounds().CountOf("Rüzgar"), 2u);
}

// The rocket's uses are read back at start: a stored count outside 0..3 is brought within it.
TEST_F(Boosters, AStoredRocketCountOutsideItsRangeIsBroughtWithinIt) {
  for (auto [stored, uses] : std::vector<std::pair<int, int>>{{99, 3}, {-4, 0}, {2, 2}}) {
    WithStoredPrefs([stored = stored](PreferenceStore& p) { p.SetInt("RktHkk", stored); });
    Launch();
    EXPECT_EQ(O().iRoketHakki, uses) << stored;
    Quit();
  }
}
TEST_F(Boosters, ThreeRocketsAQuestionThenTheButtonHidesAndTheNextQuestionHasThreeAgain) {
  Begin();
  AtQuestion(4, "*");
  Coins(200);
  Vec3 launch = O().goRoketButon->Child(0)->WorldPosition();
  for (int k = 1; k <= 3; ++k) {
    float left = CurtainLeft();
    D().Sounds().Clear();
    ASSERT_TRUE(D().Click(*O().goRoketButon)) << k;
    EXPECT_TRUE(RocketFlying());
    EXPECT_TRUE(Heard("Roket"));
    EXPECT_LT((O().goUcanAtes[Oyun::kRoketAtesi]->WorldPosition() - launch).Length(), 100);
    EXPECT_EQ(CoinsLeft(), 200 - 35 * k);
    EXPECT_EQ(O().iRoketHakki, 3 - k);
    EXPECT_EQ(P().GetInt("RktHkk"), 3 - k);
    EXPECT_EQ(O().goRoketButon->ActiveSelf(), k < 3);
    ASSERT_TRUE(Until([&] { return !RocketFlying(); }));
    EXPECT_FLOAT_EQ(CurtainLeft(), left - 1) << k;
  }
  // A fourth, however it is called, does nothing.
  O().RoketButon();
  EXPECT_FALSE(RocketFlying());
  EXPECT_EQ(CoinsLeft(), 95);
  EXPECT_EQ(O().iRoketHakki, 0);
  EXPECT_EQ(P().GetInt("RktHkk"), 0);
  Solve();
  EXPECT_EQ(O().iRoketHakki, 3);
  EXPECT_EQ(P().GetInt("RktHkk"), 3);
  EXPECT_TRUE(O().goRoketButon->ActiveSelf());
}

TEST_F(Boosters, EachPaidBoosterBuysWithItsPriceAndOneCoinLessOpensTheMarket) {
  Begin();
  struct Row {
    const char* booster;
    int cost;
    void (Oyun::*press)();
    const char* sound;
  };
  for (const Row& r : {Row{"hint", 50, &Oyun::IpucuButon, "İpucu"}, Row{"hammer", 45, &Oyun::CekicButon, "Çekiç"},
                       Row{"rocket", 35, &Oyun::RoketButon, "Roket"}}) {
    AtQuestion(5, "UT");
    // One coin short: the market with its warning, nothing else.
    Coins(r.cost - 1);
    D().Sounds().Clear();
    (O().*r.press)();
    EXPECT_TRUE(MarketWithWarning()) << r.booster;
    EXPECT_EQ(CoinsLeft(), r.cost - 1) << r.booster;
    EXPECT_FALSE(Heard(r.sound)) << r.booster;
    EXPECT_FALSE(HintFlying() || RocketFlying() || O().goCekic->ActiveSelf()) << r.booster;
    EXPECT_EQ(O().iRoketHakki, 3) << r.booster;
    EXPECT_EQ(G().veri.acikHarfSay, 0) << r.booster;
    G().PopupKapat(false);
    G().PopupKapat(false);  // and the advert offer that leaving the market short of coins brings
    // Exactly the price: bought, nothing left.
    Coins(r.cost);
    (O().*r.press)();
    EXPECT_FALSE(D().IsActive("panelGenel/panelMarket")) << r.booster;
    EXPECT_EQ(CoinsLeft(), 0) << r.booster;
    EXPECT_TRUE(Heard(r.sound)) << r.booster;
    EXPECT_EQ(O().txJeton->text->text, "0") << r.booster;
    D().Seconds(3);
  }
}

TEST_F(Boosters, NoBoosterActsDuringADragOrUnderAPopup) {
  Begin();
  AtQuestion(5, "UT");
  Coins(500);
  D().Sounds().Clear();
  ASSERT_TRUE(Drag("MA"));
  O().IpucuButon();
  O().CekicButon();
  O().KaristirButon();
  EXPECT_TRUE(O().secimMi);
  D().Release();
  G().MarketButon(false);
  ASSERT_TRUE(G().popupVarMi);
  O().IpucuButon();
  O().CekicButon();
  O().KaristirButon();
  O().RoketButon();
  G().PopupKapat(false);
  EXPECT_EQ(CoinsLeft(), 500);
  for (const char* s : {"İpucu", "Çekiç", "Rüzgar", "Roket"}) EXPECT_FALSE(Heard(s)) << s;
  EXPECT_FALSE(HintFlying() || RocketFlying() || O().goCekic->ActiveSelf());
  EXPECT_EQ(O().iKaristirSay, 0);
  EXPECT_EQ(O().iRoketHakki, 3);
}

TEST_F(Boosters, ARocketThatWouldLaunchNothingCostsNeitherCoinsNorAUse) {
  Begin();
  AtQuestion(4, "*");
  Coins(500);
  struct Case {
    const char* why;
    std::function<void()> make, undo;
  };
  float perde = G().veri.fotoPerde;
  for (const Case& c : {
           Case{"the answer's sparks fly", [&] { ASSERT_TRUE(Spell(O().sKelime)); }, [&] { D().Seconds(7); }},
           Case{"the curtain is complete", [&] { G().veri.fotoPerde = O().fPerdeToplamBaslangic; },
                [&] { G().veri.fotoPerde = perde; }},
       }) {
    c.make();
    D().Sounds().Clear();
    O().RoketButon();
    EXPECT_FALSE(RocketFlying()) << c.why;
    EXPECT_FALSE(Heard("Roket")) << c.why;
    EXPECT_EQ(CoinsLeft(), 500) << c.why;
    EXPECT_EQ(O().iRoketHakki, 3) << c.why;
    EXPECT_EQ(P().GetInt("RktHkk", 3), 3) << c.why;
    c.undo();
  }
  // After the answer's last spark and before the next question: still the old question's, refused,
  // so the next question keeps its three uses.
  ASSERT_TRUE(Spell(O().sKelime));
  ASSERT_TRUE(Until([&] { return !AnySparkFlying() && !O().kelimeBulunduEfektMi; }));
  ASSERT_TRUE(O().cozulduMu);
  O().RoketButon();
  EXPECT_FALSE(RocketFlying());
  D().Seconds(7);
  EXPECT_EQ(O().iRoketHakki, 3);
  EXPECT_EQ(CoinsLeft(), 500);
}

TEST_F(Boosters, ARocketOnTheLastSquareOpensTheCardAndNoRocketFliesWhileItIsShown) {
  Begin();
  G().VeriSet("kart", 2, false);
  G().veri.fotoPerde = 1000;  // as far as the card goes: only the final square is left
  AtQuestion(4, "*");
  Coins(500);
  ASSERT_TRUE(D().Click(*O().goRoketButon));
  ASSERT_TRUE(Until([&] { return O().KartPaneliAcikMi(); }));
  EXPECT_EQ(G().VeriGet("kart"), 3);
  O().RoketButon();
  EXPECT_FALSE(RocketFlying());
  EXPECT_EQ(CoinsLeft(), 465);
  EXPECT_EQ(O().iRoketHakki, 2);
}

TEST_F(Boosters, AHammerStrikeAfterTheAnswerWasFoundRemovesNothing) {
  Begin();
  AtQuestion(5, "UT");
  Coins(100);
  ASSERT_TRUE(D().Click(*O().goCekicButon));
  // The player spells the answer while the hammer is on its way.
  ASSERT_TRUE(Spell("MASA"));
  ASSERT_TRUE(O().cozulduMu);
  D().Sounds().Clear();
  ASSERT_TRUE(Until([&] { return O().iKaristirSay == 0 && !O().goCekic->ActiveSelf(); }));
  EXPECT_FALSE(Heard("Rüzgar"));
  EXPECT_FLOAT_EQ(O().goCekic->LocalRotation().z, 0);
  EXPECT_EQ(G().veri.ekHarfler[0], "");  // the solve's reset stands
  D().Seconds(7);
  // The next question comes up whole, with decoys of its own.
  EXPECT_EQ(O().sKelime, "ÇİÇEK");
  EXPECT_EQ(O().sBitisikKelime, "ÇİÇEK" + G().veri.ekHarfler[0]);
  for (size_t i = 0; i < O().harfler.size(); ++i) EXPECT_TRUE(Button(i)->ActiveSelf()) << i;
}

TEST_F(Boosters, HintsBoughtInOneLanguageStayWithItsQuestion) {
  Begin();
  AtQuestion(2, "*");  // ŞİŞE
  Coins(500);
  ASSERT_EQ(Hint(), 1);
  ASSERT_EQ(G().veri.acikHarfSay, 1);
  G().MenuButon();
  G().DilSecButon(1);
  EXPECT_EQ(G().veri.acikHarfSay, 0);
  Quit();  // and the saved record does not carry it either
  Launch();
  EXPECT_EQ(G().veri.acikHarfSay, 0);
  Play();
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"", "", ""}));  // the English question "QQ0"
  G().MenuButon();
  G().DilSecButon(0);
  EXPECT_EQ(G().veri.acikHarfSay, 1);
  Play();
  EXPECT_EQ(ShownBoxes(), (std::vector<std::string>{"", "İ", "", ""}));

  // Stored counts are untrusted; a count kept for another question is not taken back.
  struct Stored {
    int count, question, expected;
  };
  for (Stored s : {Stored{-5, 0, 0}, Stored{1000, 0, 3}, Stored{1, 3, 0}}) {
    G().MenuButon();
    P().SetInt("acikHarf1", s.count);
    P().SetInt("acikHarfSoru1", s.question);
    G().DilSecButon(1);
    EXPECT_EQ(G().veri.acikHarfSay, s.expected) << s.count << " for " << s.question;
    G().DilSecButon(0);
  }
}

}  // namespace
}  // namespace zelvuna::test
