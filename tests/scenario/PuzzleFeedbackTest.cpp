// The word feedback effects, played on the real game: praise bars by word length, the
// congratulation, the bad-word and shown-text banners, the wrong-word shake and the flying letters.

#include <algorithm>
#include <cmath>
#include <set>

#include "PuzzleFixture.hpp"
#include "puzzle/UcanHarfKod.hpp"

namespace zelvuna::test {
namespace {

int Alpha(const Node* n) {
  const Color& c = n->image ? n->image->color : n->text->color;
  return static_cast<int>(std::lround(c.a * 255.0f));
}

// An eight-letter answer (no decoys, so the wheel is fixed) with extra words of every length from
// its letters and circumflex forms of 3, 7 and 8 letters.
class Feedback : public Puzzle {
 protected:
  void SetUp() override {
    Puzzle::SetUp();
    std::vector<SoruCifti> sorular(6, SoruCifti{"KALEMLER", "Yazı yazanlar"});
    sorular.push_back({"KEDİ", "Miyavlar"});
    options.overlay["content/tr/sorular.json"] = SoruDosyasi(sorular);
    options.overlay["content/tr/sozluk.json"] =
        R"({"harf3":["ARK"],"harf4":["ELMA"],"harf5":["KALEM"],"harf6":["KALEME"],"harf7":["KALEMLE"],
            "harfSapkaAtilmis":["MÂL","MAL","LEKÂMLE","LEKAMLE","LEKÂMLER","LEKAMLER"],
            "ayipKelimeler":["KEM"],"yanlisKelimeler":["LAMEK","*KALEM"]})";
  }

  void StartAt(int soru) {
    Launch();
    if (D().IsActive("panelGenel/panelDilSec")) D().Click("panelGenel/panelDilSec/goKutu/btnTurkce");
    G().VeriSet("soru", soru, false);
    Play();
    ASSERT_EQ(O().sKelime, "KALEMLER");
  }

  // The praise sounds played since `from`, after the extra word's own "Extra".
  std::vector<std::string> PraiseSounds(size_t from) {
    static const std::set<std::string> praise{"Çokiyi0", "Çokiyi1", "Çokiyi2", "Puff", "Vaav", "Alkış"};
    const auto& played = D().Sounds().Played();
    auto it = std::find(played.begin() + static_cast<long>(from), played.end(), "Extra");
    std::vector<std::string> out;
    for (; it != played.end(); ++it)
      if (praise.count(*it)) out.push_back(*it);
    return out;
  }

  size_t Asked() {
    const auto& lines = game->GetLog().Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.text == "SORU SOR"; }));
  }
};

TEST_F(Feedback, PraiseBarsFollowTheWordLength) {
  StartAt(0);
  struct Row {
    std::string word;
    size_t bars;
    std::vector<std::string> sounds;
    int frames;  // 0.3 s, per bar 5 rise frames and 0.2 s, the burst's frame, 0.3 s, the hold, per bar 10 fall frames
  };
  const std::vector<Row> rows = {
      {"ELMA", 1, {"Çokiyi0"}, 12 + 13 + 12 + 40 + 10},
      {"KALEM", 2, {"Çokiyi0", "Çokiyi1", "Puff"}, 12 + 26 + 1 + 12 + 44 + 20},
      {"KALEME", 3, {"Çokiyi0", "Çokiyi1", "Çokiyi2", "Puff", "Alkış"}, 12 + 39 + 1 + 12 + 48 + 30},
      {"KALEMLE", 4, {"Çokiyi0", "Çokiyi1", "Çokiyi2", "Çokiyi2", "Puff", "Vaav", "Alkış"}, 12 + 52 + 1 + 12 + 52 + 40},
  };
  Node* burst = O().psHarfPatlama[9];
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    size_t from = D().Sounds().Played().size();
    burst->particles->Stop();
    ASSERT_TRUE(Spell(r.word));
    ASSERT_TRUE(O().cokiyiEfektMi);
    std::set<size_t> shown;
    std::array<int, 5> peak{}, captionPeak{};
    std::array<float, 5> peakScale{};
    bool burstSeen = false;
    int frames = 0;
    while (O().cokiyiEfektMi && frames < 400) {
      D().Frames(1);
      ++frames;
      for (size_t i = 0; i < 5; ++i) {
        if (!O().imCokiyi[i]->ActiveSelf()) continue;
        shown.insert(i);
        peak[i] = std::max(peak[i], Alpha(O().imCokiyi[i]));
        captionPeak[i] = std::max(captionPeak[i], Alpha(O().txCokiyi[i]));
        peakScale[i] = std::max(peakScale[i], O().imCokiyi[i]->LocalScale().y);
      }
      if (!burstSeen && burst->particles->playing) {
        burstSeen = true;
        Node* last = O().imCokiyi[r.bars - 1];
        EXPECT_NEAR(burst->WorldPosition().x, last->WorldPosition().x, 0.5f);
        EXPECT_NEAR(burst->WorldPosition().y, last->WorldPosition().y, 0.5f);
        EXPECT_EQ(burst->particles->startColor, last->image->color);
      }
    }
    std::set<size_t> expected;
    for (size_t i = 0; i < r.bars; ++i) expected.insert(i);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(burstSeen, r.bars >= 2);
    EXPECT_EQ(PraiseSounds(from), r.sounds);
    EXPECT_NEAR(frames, r.frames, 2);
    for (size_t i = 0; i < r.bars; ++i) {
      EXPECT_EQ(peak[i], 255) << i;
      EXPECT_EQ(captionPeak[i], 255) << i;
      EXPECT_FLOAT_EQ(peakScale[i], 1.0f) << i;
      EXPECT_FALSE(O().imCokiyi[i]->ActiveSelf()) << i;
      EXPECT_EQ(Alpha(O().imCokiyi[i]), 15) << i;
      EXPECT_NEAR(O().imCokiyi[i]->LocalPosition().y, 470 + 155 * static_cast<float>(i), 1e-3f);
    }
  }
  // Bar colours as the table gives them, alpha 15/255.
  EXPECT_EQ(O().imCokiyi[0]->image->color, (Color{0, 1, 0, 15 / 255.0f}));
  EXPECT_EQ(O().imCokiyi[3]->image->color, (Color{1, 50 / 255.0f, 50 / 255.0f, 15 / 255.0f}));
  EXPECT_EQ(O().imCokiyi[4]->image->color, (Color{185 / 255.0f, 0, 1, 15 / 255.0f}));
}

TEST_F(Feedback, AnExtraWordDuringPraiseGetsNoBars) {
  StartAt(0);
  int sandik = G().VeriGet("sandık");
  ASSERT_TRUE(Spell("ELMA"));
  D().Seconds(0.5);
  ASSERT_TRUE(O().cokiyiEfektMi);
  ASSERT_TRUE(Spell("KALEMLE"));
  bool moreBars = false;
  for (int f = 0; f < 240; ++f) {
    D().Frames(1);
    for (size_t i = 1; i < 5; ++i) moreBars = moreBars || O().imCokiyi[i]->ActiveSelf();
  }
  EXPECT_FALSE(moreBars);
  EXPECT_FALSE(O().cokiyiEfektMi);
  EXPECT_EQ(D().Sounds().CountOf("Çokiyi0"), 1u);
  EXPECT_FALSE(Heard("Vaav"));
  EXPECT_EQ(G().VeriGet("sandık"), sandik + 2 + 5);  // the word still pays
}

// The congratulation shows bar 4 and clears the hint, rocket and reward-ad buttons; when a praise
// effect still runs it is skipped, but the buttons go all the same.
TEST_F(Feedback, TheCongratulationHidesTheBoosterButtonsEvenWhenSkipped) {
  for (bool praiseRunning : {false, true}) {
    SCOPED_TRACE(praiseRunning ? "during praise" : "alone");
    StartAt(5);  // hint and rocket show from question 4 on
    ASSERT_TRUE(O().goIpucuButon->ActiveSelf());
    ASSERT_TRUE(O().goRoketButon->ActiveSelf());
    O().goReklamButon->SetActive(true);  // as the reward-ad button's own routine shows it
    if (praiseRunning) {
      ASSERT_TRUE(Spell("KALEMLE"));
    }
    size_t asked = Asked();
    D().Sounds().Clear();
    ASSERT_TRUE(Spell("KALEMLER"));
    bool bar4 = false, hidden = false;
    for (int f = 0; f < 200 && Asked() == asked; ++f) {
      D().Frames(1);
      if (Asked() != asked) break;  // the next question's set-up hides them too
      bar4 = bar4 || O().imCokiyi[4]->ActiveSelf();
      hidden = hidden ||
               (!O().goIpucuButon->ActiveSelf() && !O().goRoketButon->ActiveSelf() && !O().goReklamButon->ActiveSelf());
    }
    EXPECT_TRUE(hidden);
    EXPECT_EQ(bar4, !praiseRunning);
    if (!praiseRunning) {
      std::vector<std::string> cheers;
      for (const auto& s : D().Sounds().Played())
        if (s.rfind("Çokiyi", 0) == 0) cheers.push_back(s);
      EXPECT_EQ(cheers, (std::vector<std::string>{"Çokiyi1", "Çokiyi2"}));
      EXPECT_EQ(Alpha(O().txCokiyi[4]), 255);
    }
    D().Seconds(5);
    EXPECT_FALSE(O().cokiyiEfektMi);
    EXPECT_FALSE(O().imCokiyi[4]->ActiveSelf());
    EXPECT_EQ(Alpha(O().imCokiyi[4]), 15);
    // The next question brings the boosters back.
    EXPECT_TRUE(O().goIpucuButon->ActiveSelf());
    EXPECT_TRUE(O().goRoketButon->ActiveSelf());
  }
}

TEST_F(Feedback, ABadWordGetsOneBannerEvenWhenSpelledAgain) {
  StartAt(0);
  ASSERT_TRUE(Spell("KEM"));
  EXPECT_TRUE(O().ayipKelimeEfektMi);
  EXPECT_FALSE(O().imAyipKelime->ActiveSelf());  // it rises 0.1 s after the word
  int frames = 0;
  while (!O().imAyipKelime->ActiveSelf() && frames < 10) {
    D().Frames(1);
    ++frames;
  }
  ASSERT_TRUE(O().imAyipKelime->ActiveSelf());
  EXPECT_EQ(O().imAyipKelime->image->color, (Color{1, 50 / 255.0f, 50 / 255.0f, 63 / 255.0f}));  // one rise step in
  EXPECT_FLOAT_EQ(O().imAyipKelime->LocalScale().y, 0.2f);
  D().Frames(5);
  EXPECT_TRUE(Heard("Geçersiz"));
  for (const Node* n : {O().imAyipKelime, O().imAyipEmoji, O().txAyipKelime}) EXPECT_EQ(Alpha(n), 255) << n->name;
  EXPECT_FLOAT_EQ(O().imAyipKelime->LocalScale().y, 1.0f);

  ASSERT_TRUE(Spell("KEM"));  // inside the banner: no second one
  D().Seconds(1);
  EXPECT_EQ(D().Sounds().CountOf("Geçersiz"), 1u);
  EXPECT_TRUE(O().imAyipKelime->ActiveSelf());
  D().Seconds(0.8);
  EXPECT_FALSE(O().imAyipKelime->ActiveSelf());
  EXPECT_FALSE(O().ayipKelimeEfektMi);
  for (const Node* n : {O().imAyipKelime, O().imAyipEmoji, O().txAyipKelime}) EXPECT_EQ(Alpha(n), 15) << n->name;
  EXPECT_EQ(D().Sounds().CountOf("Geçersiz"), 1u);
}

TEST_F(Feedback, AWrongWordShakesFifteenFramesAndGoesUnlessANewWordStarted) {
  for (bool newWord : {false, true}) {
    SCOPED_TRACE(newWord ? "new word" : "alone");
    StartAt(0);
    ASSERT_TRUE(Spell("MERAL"));
    std::vector<Vec3> at{O().goCevap->LocalPosition()};
    for (int f = 0; f < 15; ++f) {
      D().Frames(1);
      at.push_back(O().goCevap->LocalPosition());
    }
    int moved = 0;
    for (size_t k = 0; k < 15; ++k) {
      EXPECT_LE(std::fabs(at[k].x), 15.0f) << k;
      EXPECT_EQ(at[k].y, 570.0f) << k;
      moved += at[k].x != 0;
    }
    EXPECT_GE(moved, 14);
    EXPECT_EQ(at[15], (Vec3{0, 570, 0}));
    EXPECT_TRUE(O().goCevap->ActiveSelf());
    EXPECT_EQ(O().txCevap->text->text, "MERAL");

    if (newWord) {
      ASSERT_TRUE(D().Press(*Button(static_cast<size_t>(FreeButton("K")))));
    }
    D().Seconds(0.35);
    EXPECT_EQ(O().goCevap->ActiveSelf(), newWord);
    EXPECT_EQ(O().txCevap->text->text, newWord ? "K" : "");
    D().Release();
  }
}

TEST_F(Feedback, AWordWithoutItsCircumflexShowsTheProperFormOnTheDarkBanner) {
  StartAt(0);
  int sandik = G().VeriGet("sandık");
  ASSERT_TRUE(Spell("MAL"));
  EXPECT_TRUE(O().yaziGosterEfektMi);
  while (!O().imYaziGoster->ActiveSelf() && O().yaziGosterEfektMi) D().Frames(1);
  EXPECT_EQ(O().txYaziGoster->text->text, "MÂL");
  EXPECT_EQ(O().imYaziGoster->image->color, (Color{0, 0, 0, 44 / 255.0f}));
  EXPECT_EQ(Alpha(O().txYaziGoster), 48);
  D().Frames(4);
  EXPECT_EQ(Alpha(O().imYaziGoster), 220);
  EXPECT_EQ(Alpha(O().txYaziGoster), 240);
  EXPECT_FLOAT_EQ(O().imYaziGoster->LocalScale().y, 1.0f);
  D().Seconds(1.7);  // the hold
  EXPECT_EQ(Alpha(O().imYaziGoster), 220);
  D().Seconds(0.5);
  EXPECT_FALSE(O().imYaziGoster->ActiveSelf());
  EXPECT_FALSE(O().yaziGosterEfektMi);
  EXPECT_EQ(Alpha(O().imYaziGoster), 0);
  EXPECT_EQ(Alpha(O().txYaziGoster), 0);
  EXPECT_EQ(G().VeriGet("sandık"), sandik + 1);  // and it pays as an extra word
}

// Mend: only circumflex forms of 3 to 7 letters pay as extra words; an eight-letter one is judged
// as a word outside the dictionary (shaken, no banner, nothing paid).
TEST_F(Feedback, OnlyCircumflexFormsOfThreeToSevenLettersPay) {
  struct Row {
    std::string word;
    bool pays;
  };
  for (Row r : {Row{"MAL", true}, Row{"LEKAMLE", true}, Row{"LEKAMLER", false}}) {
    SCOPED_TRACE(r.word);
    StartAt(0);
    int sandik = G().VeriGet("sandık");
    std::string list = G().veri.extKelime[0];
    ASSERT_TRUE(Spell(r.word));
    bool banner = false, praise = false;
    for (int f = 0; f < 100; ++f) {
      D().Frames(1);
      banner = banner || O().imYaziGoster->ActiveSelf();
      praise = praise || O().cokiyiEfektMi;
    }
    int len = static_cast<int>(HarfleriAyir(r.word).size());
    EXPECT_EQ(banner, r.pays);
    EXPECT_EQ(praise, r.pays && len >= 4);
    EXPECT_EQ(G().VeriGet("sandık"), r.pays ? sandik + len - 2 : sandik);
    EXPECT_EQ(G().veri.extKelime[0], r.pays ? "*" + r.word + "*" + list : list);
    EXPECT_FALSE(O().goCevap->ActiveSelf());
  }
}

// Mend: praise for a length outside the table (none pays today) does nothing at all.
TEST_F(Feedback, PraiseForALengthOutsideTheTableDoesNothing) {
  StartAt(0);
  for (int h : {-1, 1, 3, 8, 9, 100}) {
    SCOPED_TRACE(h);
    D().Sounds().Clear();
    O().StartRoutine(O().CokiyiEfekt(h));
    EXPECT_FALSE(O().cokiyiEfektMi);
    D().Seconds(1);
    for (Node* n : O().imCokiyi) EXPECT_FALSE(n->ActiveSelf()) << n->name;
    EXPECT_TRUE(D().Sounds().Played().empty());
  }
  // A running praise goes on undisturbed.
  ASSERT_TRUE(Spell("ELMA"));
  O().StartRoutine(O().CokiyiEfekt(8));
  EXPECT_TRUE(O().cokiyiEfektMi);
  D().Seconds(0.5);
  EXPECT_TRUE(O().imCokiyi[0]->ActiveSelf());
}

// The menu's letter tiles wait a moment once the menu shows, then glide into the two stars above
// the title, shrinking, and hide.
TEST_F(Feedback, TheMenuLettersGlideOffToTheirCorners) {
  Launch();
  if (D().IsActive("panelGenel/panelDilSec")) D().Click("panelGenel/panelDilSec/goKutu/btnTurkce");
  Quit();
  Launch();  // a returning player: the menu shows at once
  Node* group = D().Find("panelGenel/panelMenu/goUcanHarfler");
  ASSERT_NE(group, nullptr);
  std::vector<std::pair<Node*, UcanHarfKod*>> letters;
  for (const auto& c : group->Children())
    if (auto* k = c->GetBehaviour<UcanHarfKod>()) letters.emplace_back(c.get(), k);
  ASSERT_EQ(letters.size(), 7u);
  std::vector<Vec3> start;
  for (auto& [n, k] : letters) start.push_back(n->LocalPosition());
  D().Seconds(0.2);
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_TRUE(letters[i].first->ActiveSelf());
    EXPECT_EQ(letters[i].first->LocalPosition(), start[i]) << i;  // still waiting
  }
  D().Seconds(0.3);
  for (size_t i = 0; i < letters.size(); ++i) {
    auto [n, k] = letters[i];
    Vec3 goal{k->damlayaMi ? -630.0f : 630.0f, 630, 0};
    EXPECT_EQ(k->vHedefMevki, goal);
    EXPECT_LT((goal - n->LocalPosition()).Length(), (goal - start[i]).Length()) << i;
    EXPECT_LT(n->LocalScale().x, 1.0f);
  }
  D().Seconds(2);
  for (auto& [n, k] : letters) {
    EXPECT_FALSE(n->ActiveSelf()) << n->name;
    EXPECT_FLOAT_EQ(n->LocalScale().x, 0.00208f);
    EXPECT_LT((k->vHedefMevki - n->LocalPosition()).Length(), 20.0f);
    EXPECT_FLOAT_EQ(k->fSyc, 0.3f);
  }
  EXPECT_FALSE(game->GetLog().HasPrefix("scene:")) << Errors();
}

}  // namespace
}  // namespace zelvuna::test
