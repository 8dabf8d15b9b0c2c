// The guiding aids of the game screen, played: the tutorial hand, the booster intros and the
// reward-ad button; and the looping movements of HareketKod.

#include <cmath>
#include <optional>

#include "PuzzleFixture.hpp"
#include "services/ReklamKod.hpp"
#include "shell/HareketKod.hpp"

namespace zelvuna::test {
namespace {

float Distance(Vec3 a, Vec3 b) { return (a.XY() - b.XY()).Length(); }

// Distance from p to the segment a–b, in the plane of the screen.
float FromSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec2 ab = b.XY() - a.XY(), ap = p.XY() - a.XY();
  float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
  return (p.XY() - (a.XY() + ab * t)).Length();
}

class Tutorial : public Puzzle {
 protected:
  Node* Hand() { return O().goParmak; }
  Vec3 HandAt() { return Hand()->WorldPosition(); }
  Node* AdButton() { return O().goReklamButon; }

  // A returning player at question `soru`, with the question on screen.
  void PlayQuestion(int soru, const std::string& ekHarf = "") {
    G().VeriSet("soru", soru, false);
    G().veri.ekHarfler[0] = ekHarf;
    G().MenuButon();
    Play();
  }
  // Frames until `ready` holds; false after `seconds` without it.
  template <class F>
  bool Until(F ready, double seconds) {
    int frames = static_cast<int>(seconds / D().FrameSeconds()) + 1;
    for (int i = 0; i < frames && !ready(); ++i) D().Frames(1);
    return ready();
  }
  bool AdButtonDone() { return AdButton()->ActiveSelf() && !O().rekBtnGosterEfektMi; }
};

// ---- The hand ----

TEST_F(Tutorial, TheHandTracesAThreeLetterAnswerAndItsTrailRunsOnlyAcrossTheWheel) {
  StartPlaying();
  ASSERT_EQ(O().sKelime, "KAR");
  const std::vector<Vec3>& w = O().mevkiler;
  ASSERT_EQ(w.size(), 12u);
  Vec3 q = O().txSoru->WorldPosition(), o = O().goOgretim->WorldPosition();
  Vec3 c = O().goOgretim->Child(0)->WorldPosition();
  struct Point {
    size_t i;
    Vec3 expected;
  };
  for (Point p :
       {Point{0, {q.x - 300, q.y - 10}}, Point{1, {q.x + 300, q.y - 10}}, Point{2, {q.x - 300, q.y - 80}},
        Point{3, {q.x + 300, q.y - 80}}, Point{4, Button(0)->WorldPosition()}, Point{5, Button(1)->WorldPosition()},
        Point{6, Button(2)->WorldPosition()}, Point{7, {o.x - 300, o.y - 10}}, Point{8, {o.x + 300, o.y - 10}},
        Point{9, {c.x - 300, c.y - 10}}, Point{10, {c.x + 300, c.y - 10}}, Point{11, {q.x - 300, q.y - 10}}}) {
    EXPECT_NEAR(w[p.i].x, p.expected.x, 0.01f) << p.i;
    EXPECT_NEAR(w[p.i].y, p.expected.y, 0.01f) << p.i;
  }

  // One pass frame by frame: the trail draws only between the first and the last letter, and the
  // hand rests on the last letter for 1.5 s before it leaves for the tutorial text.
  ASSERT_TRUE(Until([&] { return Distance(HandAt(), w[0]) < 0.5f; }, 25));
  std::vector<bool> reached(w.size(), false);
  int trailFrames = 0;
  double onLastLetter = 0, longestRest = 0;
  for (int f = 0; f < 40 * 25; ++f) {
    D().Frames(1);
    Vec3 h = HandAt();
    const TrailPart& trail = *Hand()->trail;
    if (trail.emitting) {
      ++trailFrames;
      EXPECT_EQ(trail.time, 7.0f);
      EXPECT_LT(std::min(FromSegment(h, w[4], w[5]), FromSegment(h, w[5], w[6])), 0.5f) << f;
    } else {
      EXPECT_EQ(trail.time, 0.0f);
    }
    for (size_t i = 0; i < w.size(); ++i)
      if (Distance(h, w[i]) < 0.5f) reached[i] = true;
    onLastLetter = Distance(h, w[6]) < 0.5f ? onLastLetter + D().FrameSeconds() : 0;
    longestRest = std::max(longestRest, onLastLetter);
    if (reached[10] && Distance(h, w[0]) < 0.5f) break;  // back at the start: one pass done
  }
  EXPECT_GT(trailFrames, 10);
  for (size_t i = 0; i < w.size(); ++i) EXPECT_TRUE(reached[i]) << i;
  EXPECT_GE(longestRest, 1.5);
  EXPECT_LT(longestRest, 2.0);
  EXPECT_FALSE(O().goKaristirButon->ActiveSelf());
}

TEST_F(Tutorial, DraggingPausesTheHandAndAReleaseThatMissesBringsItBackWhereItWas) {
  StartPlaying();
  D().Seconds(0.6);
  ASSERT_TRUE(D().Press(*Button(0)));
  D().Frames(2);
  EXPECT_TRUE(O().secimMi);
  EXPECT_FALSE(Hand()->ActiveSelf());
  Vec3 paused = HandAt();
  D().Seconds(2);
  EXPECT_EQ(HandAt(), paused);

  D().Release();  // one letter: too short, and the first question shows the hand again
  D().Frames(1);
  EXPECT_FALSE(O().secimMi);
  EXPECT_TRUE(Hand()->ActiveSelf());
  std::optional<Vec3> moved;
  for (int f = 0; f < 120 && !moved; ++f) {
    D().Frames(1);
    if (!(HandAt() == paused)) moved = HandAt();
  }
  ASSERT_TRUE(moved);
  EXPECT_LT(Distance(*moved, paused), 40.0f);  // one step on from where it stood, not a new pass
}

TEST_F(Tutorial, FindingTheAnswerStopsTheHandAndTheNextTutorialQuestionStartsItAgain) {
  StartPlaying();
  D().Seconds(1);
  ASSERT_TRUE(Spell("KAR"));
  EXPECT_TRUE(O().parmakHareketBitirMi);
  Vec3 stopped = HandAt();
  D().Seconds(1.5);
  EXPECT_EQ(HandAt(), stopped);
  EXPECT_FALSE(Hand()->ActiveSelf());

  ASSERT_TRUE(Until([&] { return O().sKelime == "KEDİ" && Hand()->ActiveSelf(); }, 10));
  EXPECT_FALSE(O().parmakHareketBitirMi);
  EXPECT_EQ(O().mevkiler.size(), 13u);
  Vec3 start = HandAt();
  D().Seconds(0.5);
  EXPECT_NE(HandAt(), start);
}

TEST_F(Tutorial, LeavingTheGameScreenEndsTheHandWhereItStands) {
  StartPlaying();
  D().Seconds(1);
  G().MenuButon();
  D().Frames(2);
  Vec3 left = HandAt();
  D().Seconds(2);
  EXPECT_EQ(HandAt(), left);
}

// ---- Intros ----

struct Box {
  Vec2 centre, half;
};
Box WorldBox(const Node& n) {
  Vec3 s = n.WorldScale();
  return {n.WorldPosition().XY(), {std::fabs(n.Size().x * s.x) / 2, std::fabs(n.Size().y * s.y) / 2}};
}
bool Overlap(const Box& a, const Box& b) {
  return std::fabs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
         std::fabs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
}
// A round letter button against a box.
bool Covers(const Box& box, const Node& letter) {
  Box l = WorldBox(letter);
  Vec2 nearest{std::clamp(l.centre.x, box.centre.x - box.half.x, box.centre.x + box.half.x),
               std::clamp(l.centre.y, box.centre.y - box.half.y, box.centre.y + box.half.y)};
  return (nearest - l.centre).Length() < l.half.x;
}

TEST_F(Tutorial, IntrosPointAtTheHintTheHammerAndTheRocketFromWhereTheLayoutPutsThem) {
  StartPlaying();
  struct Row {
    int soru;
    const char* ekHarf;  // "" draws decoys, "*" gives none
    bool shown;
  };
  for (Row r : {Row{2, "", true}, Row{3, "*", false}, Row{3, "", true}, Row{4, "", true}}) {
    PlayQuestion(r.soru, r.ekHarf);
    size_t intro = static_cast<size_t>(r.soru - 1);
    EXPECT_EQ(O().txBilgiBalon->text->text, G().sYaz[intro + 10]) << r.soru;
    EXPECT_EQ(O().goIntro->ActiveSelf(), r.shown) << r.soru << r.ekHarf;
    EXPECT_EQ(O().goIntroOk->ActiveSelf(), r.shown) << r.soru << r.ekHarf;
    if (!r.shown) {
      EXPECT_FALSE(O().goCekicButon->ActiveSelf());
      continue;
    }
    const Node& place = *O().goIntroYeri[intro - 1];
    const Node& arrowPlace = *O().goIntroOkYeri[intro - 1];
    EXPECT_EQ(O().goIntro->LocalPosition().XY(), place.LocalPosition().XY()) << r.soru;
    Node* arrow = O().goIntroOk;
    EXPECT_EQ(arrow->LocalRotation(), arrowPlace.LocalRotation()) << r.soru;
    // The arrow points at its booster: below the bubble, on the booster's side.
    Node* booster = r.soru == 2 ? O().goIpucuButon : r.soru == 3 ? O().goCekicButon : O().goRoketButon;
    Vec2 towards = booster->WorldPosition().XY() - arrow->WorldPosition().XY();
    float pointing = (180 + arrow->WorldRotationZ()) * static_cast<float>(M_PI) / 180;
    Vec2 tip{std::cos(pointing), std::sin(pointing)};
    EXPECT_GT((tip.x * towards.x + tip.y * towards.y) / towards.Length(), 0.9f) << r.soru;
    // The arrow swings 20 units to either side of its place.
    auto* swing = arrow->GetBehaviour<HareketKod>();
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->sHareket, "Sağa Sola");
    EXPECT_EQ(swing->ilkXmevki, arrowPlace.LocalPosition().x);
    float least = 1e9f, most = -1e9f;
    for (int f = 0; f < 240; ++f) {
      D().Frames(1);
      least = std::min(least, arrow->LocalPosition().x);
      most = std::max(most, arrow->LocalPosition().x);
    }
    EXPECT_NEAR(least, arrowPlace.LocalPosition().x - 20, 1.5f) << r.soru;
    EXPECT_NEAR(most, arrowPlace.LocalPosition().x + 20, 1.5f) << r.soru;
  }
  EXPECT_EQ(G().sYaz[11], "İPUCU ile aranan kelimenin bir harfini açabilirsin");
}

// An intro stays until its booster is used: it never covers a letter of the wheel, whatever its
// size, nor the answer boxes or the spelled word.
TEST_F(Tutorial, NoIntroCoversALetterTheBoxesOrTheSpelledWord) {
  for (const char* answer : {"KAR", "KALEM", "KALEMLİK"}) {
    Quit();
    world = HeadlessWorld();
    world.device.language = "tr";
    options.overlay["content/tr/sorular.json"] =
        SoruDosyasi({{"KAR", "Yağar"}, {"KEDİ", "Miyavlar"}, {answer, "1"}, {answer, "2"}, {answer, "3"}});
    StartPlaying();
    for (int soru : {2, 3, 4})
      for (const char* ek : {"*", "A", "AB"}) {
        PlayQuestion(soru, ek);
        if (!O().goIntro->ActiveSelf()) {
          EXPECT_FALSE(O().goCekicButon->ActiveSelf()) << "only the hammer's intro waits for decoys";
          continue;
        }
        SCOPED_TRACE(std::to_string(soru) + " " + O().sBitisikKelime);
        ASSERT_TRUE(Drag(HarfleriAyir(O().sKelime)[0]));  // the spelled word shows while a drag is held
        ASSERT_TRUE(O().goCevap->ActiveSelf());
        for (int f = 0; f < 60; ++f) {  // the arrow's whole swing
          D().Frames(1);
          for (const Node* part : {O().goIntro, O().goIntroOk}) {
            Box b = WorldBox(*part);
            for (size_t i = 0; i < O().harfler.size(); ++i)
              EXPECT_FALSE(Covers(b, *Button(i))) << "letter " << i << " under " << part->name;
            for (size_t i = 0; i < HarfleriAyir(O().sKelime).size(); ++i)
              EXPECT_FALSE(Overlap(b, WorldBox(*O().goHarfKelime[i]))) << "box " << i << " under " << part->name;
            EXPECT_FALSE(Overlap(b, WorldBox(*O().goCevap))) << part->name;
            EXPECT_LT(std::fabs(b.centre.x) + b.half.x, 720) << "on screen";
          }
        }
        D().Release();
        D().Frames(2);
      }
  }
}

TEST_F(Tutorial, UsingTheAnswerHidesTheIntro) {
  StartPlaying();
  PlayQuestion(2);
  ASSERT_TRUE(O().goIntro->ActiveSelf());
  ASSERT_TRUE(Spell(O().sKelime));
  EXPECT_FALSE(O().goIntro->ActiveSelf());
}

// ---- Reward-ad button ----

TEST_F(Tutorial, TheRewardAdButtonPopsUpFiveSecondsAfterPlayResumesAndShakes) {
  world.device.online = true;
  StartPlaying();
  G().VeriSet("soru", 5, false);
  G().MenuButon();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  // The market, opened while the question comes in, holds the button back.
  G().MarketButon(false);
  ASSERT_TRUE(G().popupVarMi);
  ASSERT_TRUE(Until([&] { return O().rekBtnGosterEfektMi; }, 5));
  D().Seconds(20);
  EXPECT_FALSE(AdButton()->ActiveSelf());
  ASSERT_TRUE(D().Click(*G().panelMarket->FindDeep("btnMarketKapat")));
  ASSERT_FALSE(G().popupVarMi);

  Vec3 home = AdButton()->LocalPosition();
  D().Seconds(4.9);
  EXPECT_FALSE(AdButton()->ActiveSelf());
  ASSERT_TRUE(Until([&] { return AdButton()->ActiveSelf(); }, 1.3));
  EXPECT_LT(AdButton()->LocalScale().x, 0.3f);  // grows from a tenth
  ASSERT_TRUE(Until([&] { return AdButton()->LocalScale().x >= 1; }, 1));
  EXPECT_NEAR(AdButton()->LocalScale().x, 1.0f, 1e-4f);
  // 40 shakes by whole units 0..14 in x and y, then back home.
  int shakes = 0;
  while (O().rekBtnGosterEfektMi && shakes < 200) {
    D().Frames(1);
    Vec3 d = AdButton()->LocalPosition() - home;
    if (!O().rekBtnGosterEfektMi) break;
    ++shakes;
    EXPECT_EQ(d.x, std::round(d.x));
    EXPECT_GE(d.x, 0);
    EXPECT_LE(d.x, 14);
    EXPECT_GE(d.y, 0);
    EXPECT_LE(d.y, 14);
    EXPECT_NEAR(d.z, 0.1f, 1e-4f);
  }
  EXPECT_NEAR(shakes, 80, 4);  // 40 shakes of 0.05 s: two frames each
  EXPECT_EQ(AdButton()->LocalPosition(), home);
  EXPECT_TRUE(AdButtonDone());
  // The button leads to the 50-coin rewarded advert.
  ASSERT_TRUE(D().Click(*AdButton()));
  EXPECT_EQ(G().reklamKod->odulIstekleri[0], 1);
}

TEST_F(Tutorial, AfterAnAdvertTheButtonWaitsForTheTimeSinceItAndForTheCoins) {
  StartPlaying();
  PlayQuestion(5);
  ASSERT_TRUE(Until([&] { return AdButtonDone(); }, 12));
  ReklamKod& reklam = *G().reklamKod;
  struct Row {
    int coins;
    double coinWait;
  };
  for (Row r : {Row{5000, 300}, Row{120, 12}, Row{0, 0}}) {
    G().VeriSet("jeton", r.coins, false);
    reklam.fSonRekTime = static_cast<float>(D().GetEngine().Time()) - 20;  // an advert 20 s ago
    O().ReklamButonGosterBaslat(true);
    EXPECT_FALSE(AdButton()->ActiveSelf());
    // 5 s, then the 25 s since the advert, then the coins' wait, then the 5 s of every showing.
    double due = 5 + 25 + r.coinWait + 5;
    D().Seconds(due - 1);
    EXPECT_FALSE(AdButton()->ActiveSelf()) << r.coins;
    EXPECT_TRUE(Until([&] { return AdButton()->ActiveSelf(); }, 2.5)) << r.coins;
    ASSERT_TRUE(Until([&] { return AdButtonDone(); }, 4)) << r.coins;
  }
}

TEST_F(Tutorial, ARequestWhileTheButtonRoutineRunsDoesNothing) {
  StartPlaying();
  PlayQuestion(5);
  ASSERT_TRUE(O().rekBtnGosterEfektMi);
  D().Seconds(2);
  size_t running = O().RunningRoutines();
  O().ReklamButonGosterBaslat(false);
  O().ReklamButonGosterBaslat(true);
  EXPECT_EQ(O().RunningRoutines(), running);
  // The first one shows the button on its own time and grows it at its own pace.
  ASSERT_TRUE(Until([&] { return AdButton()->ActiveSelf(); }, 4.5));
  D().Frames(2);
  EXPECT_NEAR(AdButton()->LocalScale().x, 0.2f, 1e-4f);
}

TEST_F(Tutorial, AReturningPlayersFirstQuestionShowsTheButtonWithoutWaitingOutTheStartRequest) {
  StartPlaying();
  G().VeriSet("soru", 5, false);
  G().VeriSet("jeton", 5000, false);
  G().MenuButon();  // saves
  Quit();
  Launch();
  ASSERT_TRUE(O().rekBtnGosterEfektMi);  // the start's request: minutes of waiting with these coins
  Play();
  // The question's set-up ends it, so the question's own request shows the button 5 s on.
  EXPECT_TRUE(O().rekBtnGosterEfektMi);
  EXPECT_TRUE(Until([&] { return AdButtonDone(); }, 9));
}

TEST_F(Tutorial, ASetUpThatCutsTheShakeShortPutsTheButtonBackAndShowsItAgain) {
  StartPlaying();
  PlayQuestion(5);
  Vec3 home = AdButton()->LocalPosition();
  ASSERT_TRUE(Until([&] { return AdButton()->ActiveSelf() && AdButton()->LocalScale().x >= 1; }, 8));
  ASSERT_TRUE(Until([&] { return !(AdButton()->LocalPosition() == home); }, 1));  // shaking
  G().MenuButon();
  ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
  EXPECT_FALSE(AdButton()->ActiveSelf());
  EXPECT_FALSE(O().rekBtnGosterEfektMi);
  EXPECT_EQ(AdButton()->LocalPosition(), home);
  ASSERT_TRUE(Until([&] { return O().rekBtnGosterEfektMi; }, 4));
  D().Seconds(4.8);
  EXPECT_FALSE(AdButton()->ActiveSelf());
  ASSERT_TRUE(Until([&] { return AdButtonDone(); }, 4));
  EXPECT_EQ(AdButton()->LocalPosition(), home);
  EXPECT_NEAR(AdButton()->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(Tutorial, ANewPlayerGetsNoRewardAdButton) {
  StartPlaying();
  EXPECT_FALSE(O().rekBtnGosterEfektMi);
  D().Seconds(30);
  EXPECT_FALSE(AdButton()->ActiveSelf());
}

// ---- HareketKod ----

TEST_F(Tutorial, MovementStylesFollowGameTime) {
  StartPlaying();
  struct Row {
    const char* style;
    float speed;
    float t;
    Vec3 position;
    Vec3 scale;
    float turn;
  };
  // Rest: at (100, 50), scale (2, 3), not turned.
  const Row rows[] = {
      {"Sağa Sola", 1, 0, {80, 50, 1}, {2, 3, 1}, 0},
      {"Sağa Sola", 1, 40.0f / 15, {120, 50, 1}, {2, 3, 1}, 0},
      {"Sağa Sola", 1, 80.0f / 15, {80, 50, 1}, {2, 3, 1}, 0},
      {"Sağa Sola", 2, 20.0f / 15, {120, 50, 1}, {2, 3, 1}, 0},
      {"Yukarı Aşağı", 1, 20.0f / 15, {100, 50, 1}, {2, 3, 1}, 0},
      {"Aşağı Yukarı", 1, 0, {100, 70, 1}, {2, 3, 1}, 0},
      {"Aşağı Yukarı", 1, 40.0f / 15, {100, 30, 1}, {2, 3, 1}, 0},
      {"Büyük Küçük", 1, 1.0f / 15, {100, 50, 0}, {2.2f, 3.3f, 1}, 0},
      {"Büyük Küçük", 1, 2.0f / 15, {100, 50, 0}, {2, 3, 1}, 0},
      {"Dönüş", 3, 1, {100, 50, 0}, {2, 3, 1}, 3},
      {"Dönüş+", 2, 1.0f / 15, {100, 50, 0}, {2.6f, 3.9f, 1}, 2},
      {"Zıpla", 1, 1, {100, 50, 0}, {2, 3, 1}, 0},
  };
  Node& root = D().GetEngine().GetScene().Root();
  for (const Row& r : rows) {
    Node& n = root.AddChild("hareket");
    n.SetLocalPosition({100, 50, 0});
    n.SetLocalScale({2, 3, 1});
    auto& h = n.AddBehaviour<HareketKod>(r.style, r.speed);
    h.Guncelle();
    h.Uygula(r.t);
    EXPECT_NEAR(n.LocalPosition().x, r.position.x, 1e-3f) << r.style << " " << r.t;
    EXPECT_NEAR(n.LocalPosition().y, r.position.y, 1e-3f) << r.style << " " << r.t;
    EXPECT_EQ(n.LocalPosition().z, r.position.z) << r.style;
    EXPECT_NEAR(n.LocalScale().x, r.scale.x, 1e-4f) << r.style << " " << r.t;
    EXPECT_NEAR(n.LocalScale().y, r.scale.y, 1e-4f) << r.style << " " << r.t;
    EXPECT_EQ(n.LocalScale().z, r.scale.z) << r.style;
    EXPECT_EQ(n.LocalRotation().z, r.turn) << r.style;
    root.RemoveChild(&n);
  }
}

}  // namespace
}  // namespace zelvuna::test
