// Themes and the small animators: the theme applied at start and on request, the looping movements,
// the reward panel's wave, the fireworks' sounds and the masked image's one copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "scenario/ScenarioFixture.hpp"
#include "shell/HareketKod.hpp"
#include "shell/HavaiFisekKod.hpp"
#include "shell/MaskKod.hpp"
#include "shell/OdulPanel.hpp"
#include "shell/TemaEditorKod.hpp"

namespace zelvuna::test {
namespace {

// Tests theme data and the small behaviours that dress or move nodes, at three levels. Themes
// launches the whole game, applies themes through the editor found in its scene, and reads the
// colours and pictures left on the nodes. Animators does without the game: it hangs a few nodes
// under a bare engine and steps it or calls the behaviour directly. Reading themes from JSON needs
// no engine at all.
constexpr const char* kBackground = "panelGenel/panelOyun";
constexpr const char* kAnswer = "panelGenel/panelOyun/goAlt/goCevap";

// SetUp sets the language but does not launch; a test calls Start before it touches the game.
class Themes : public Scenario {
 protected:
  void SetUp() override { world.device.language = "tr"; }
  void Start() {
    Launch();
    if (D().IsActive("panelGenel/panelDilSec")) D().Click("panelGenel/panelDilSec/goKutu/btnTurkce");
    D().Seconds(0.2);
  }
  TemaEditorKod& Editor() { return *D().GetEngine().GetScene().FindFirst<TemaEditorKod>(); }
  const Color& LineColour() { return G().oyunKod->cizgi->polyline->color; }
};

// The tolerance of 0.001 is below one step of an 8-bit channel, 1 / 255 or about 0.0039, so a
// colour off by a single step fails.
void ExpectColour(const Color& got, const Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-3);
  EXPECT_NEAR(got.g, want.g, 1e-3);
  EXPECT_NEAR(got.b, want.b, 1e-3);
  EXPECT_NEAR(got.a, want.a, 1e-3);
}

TEST_F(Themes, ThemeZeroDressesTheGameAtStartAndOthersOnRequest) {
  Start();
  const Color orange{245 / 255.0f, 166 / 255.0f, 35 / 255.0f, 1};
  EXPECT_EQ(D().Find(kBackground)->image->picture, "sprites/oyun_zemin");
  ExpectColour(G().butonRengi, orange);
  ExpectColour(G().oyunKod->renkler[1].ToColor(), orange);
  ExpectColour(D().Find(kAnswer)->image->color, orange);
  // The line takes the same orange but is slightly see-through, 230 / 255 or about 0.9.
  ExpectColour(LineColour(), {245 / 255.0f, 166 / 255.0f, 35 / 255.0f, 230 / 255.0f});

  Editor().TemaUygula(1);
  EXPECT_EQ(D().Find(kBackground)->image->picture, "sprites/oyun_zemin_mor");
  const Color pink{224 / 255.0f, 85 / 255.0f, 155 / 255.0f, 1};
  ExpectColour(G().butonRengi, pink);
  ExpectColour(G().oyunKod->renkler[1].ToColor(), pink);
  ExpectColour(D().Find(kAnswer)->image->color, pink);
  // The other letter colours are not the theme's.
  EXPECT_EQ(G().oyunKod->renkler[0].g, 255);

  // A number outside the list is logged and changes nothing.
  for (int no : {3, -1, 1000}) {
    Editor().TemaUygula(no);
    // The log keeps growing, so the number in the message is what ties it to this round.
    EXPECT_NE(Errors().find("TemaUygula: no theme " + std::to_string(no)), std::string::npos);
  }
  EXPECT_EQ(D().Find(kBackground)->image->picture, "sprites/oyun_zemin_mor");
  ExpectColour(G().butonRengi, pink);
}

TEST_F(Themes, ADefaultThemeIsWhite) {
  Start();
  // Replaces the editor's list with one empty theme, so number 0 now means nothing but defaults.
  Editor().temalar = TemaAyarlari::Oku(nlohmann::json::parse(R"({"temalar": [{}]})")).temalar;
  Editor().TemaUygula(0);
  const Color white{1, 1, 1, 1};
  ExpectColour(G().oyunKod->renkler[1].ToColor(), white);
  ExpectColour(D().Find(kAnswer)->image->color, white);
  ExpectColour(G().butonRengi, white);
  ExpectColour(LineColour(), white);
  // No picture of its own: the background keeps the one it has.
  EXPECT_EQ(D().Find(kBackground)->image->picture, "sprites/oyun_zemin");
}

TEST(ThemeData, BadValuesAreReportedAndTheRestIsKept) {
  auto a = TemaAyarlari::Oku(nlohmann::json::parse(R"({"temalar": [
      {"buton_rengi": "orange", "cizgi_rengi": ["#ff0000ff", 7, "#0000ffff"]},
      "plain",
      {"zemin_resmi": "sprites/z", "buton_rengi": "#10203040"}]})"));
  ASSERT_EQ(a.temalar.size(), 3u);
  // The three reports are for the colour "orange", the 7 among the line colours and the theme
  // "plain". A bad theme still takes its place in the list, so those after it keep their numbers.
  EXPECT_EQ(a.hatalar.size(), 3u);
  EXPECT_EQ(a.temalar[0].buton_rengi.r, 255);  // the default stays
  ASSERT_EQ(a.temalar[0].cizgi_rengi.size(), 2u);
  ExpectColour(a.temalar[0].CizgiRengi(), {0.5f, 0, 0.5f, 1});  // the middle of red to blue
  // The digits are read in the order red, green, blue, alpha: #10203040 gives a green of 0x20 and
  // an alpha of 0x40.
  EXPECT_EQ(a.temalar[2].buton_rengi.g, 0x20);
  EXPECT_EQ(a.temalar[2].buton_rengi.a, 0x40);
  // A missing list of themes counts as one error, not as a valid empty list.
  EXPECT_EQ(TemaAyarlari::Oku(nlohmann::json::object()).hatalar.size(), 1u);
}

// The order of the members matters: the engine is built from the three above it, and the driver
// and root from the engine. Destruction runs the other way, so the engine goes before what it
// refers to.
struct Animators : ::testing::Test {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};
  Node& root = engine.GetScene().Root();
};

TEST_F(Animators, MovementsFollowGameTimeAroundTheirRestPlace) {
  // The phase is 15 * speed * t, and W runs it up to a limit and back down. For Sağa Sola, x = 80
  // + W(phase, 40): t = 40 / 15 gives 120, and t = 80 / 15 is back at 80. The upward and downward
  // styles swing 20 to either side of y = 50. Styles that move the node put z at 1; those that
  // scale it leave z at 0.
  struct Case {
    const char* style;
    float speed, t;
    Vec3 pos, scale;
  } cases[] = {
      {"Sağa Sola", 1, 0, {80, 50, 1}, {2, 2, 1}},            // 20 left of rest at t = 0
      {"Sağa Sola", 1, 40.0f / 15, {120, 50, 1}, {2, 2, 1}},  // far right half way
      {"Sağa Sola", 1, 80.0f / 15, {80, 50, 1}, {2, 2, 1}},   // back after a full swing
      {"Yukarı Aşağı", 1, 1, {100, 45, 1}, {2, 2, 1}},        // q = 15
      {"Aşağı Yukarı", 1, 1, {100, 55, 1}, {2, 2, 1}},
      {"Sağa Sola", -1, 1, {95, 50, 1}, {2, 2, 1}},                  // floored: q = W(-15, 40) = 15
      {"Büyük Küçük", 1, 1.0f / 30, {100, 50, 0}, {2.1f, 2.1f, 1}},  // p = W(0.5, 1) = 0.5
      {"Dönüş+", 1, 2.0f / 15, {100, 50, 0}, {2.6f, 2.6f, 1}},       // p = W(2, 2) = 2
      {"Uçuş", 1, 1, {100, 50, 0}, {2, 2, 1}},                       // unknown: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " at " + std::to_string(c.t));
    Node& n = root.AddChild("n");
    n.SetLocalPosition({100, 50, 0});
    n.SetLocalScale({2, 2, 1});
    HareketKod& h = n.AddBehaviour<HareketKod>(c.style, c.speed);
    h.Guncelle();
    // The time is handed in, so a case hits its exact phase without running frames.
    h.Uygula(c.t);
    EXPECT_NEAR(n.LocalPosition().x, c.pos.x, 1e-3);
    EXPECT_NEAR(n.LocalPosition().y, c.pos.y, 1e-3);
    EXPECT_NEAR(n.LocalPosition().z, c.pos.z, 1e-6);
    EXPECT_NEAR(n.LocalScale().x, c.scale.x, 1e-4);
    EXPECT_NEAR(n.LocalScale().y, c.scale.y, 1e-4);
    EXPECT_EQ(n.LocalScale().z, c.scale.z);
    root.RemoveChild(&n);
  }
}

TEST_F(Animators, TheRewardPanelBreathesOnATwoSecondWaveAndTurnsItsStar) {
  // A triangle with a period of two seconds: 3.25 wraps to 1.25, on the way down, giving 2 - 1.25
  // = 0.75. Negative time wraps upward, so -0.5 counts as 1.5 and gives 0.5.
  for (auto [t, p] :
       {std::pair{0.0, 0.0f}, {0.5, 0.5f}, {1.0, 1.0f}, {1.5, 0.5f}, {2.0, 0.0f}, {3.25, 0.75f}, {-0.5, 0.5f}})
    EXPECT_NEAR(OdulPanel::Dalga(t), p, 1e-6) << t;
  Node& panel = root.AddChild("goOdul");
  Node& title = panel.AddChild("txKazandiniz");
  title.SetLocalScale({2, 2, 1});
  Node& text = panel.AddChild("txOdulYazi");
  Node& star = panel.AddChild("imYildiz");
  panel.AddBehaviour<OdulPanel>();
  engine.Boot();
  driver.Seconds(1);  // at the top of the wave
  // The expected values use the engine's own clock, as whole frames need not add up to exactly one
  // second.
  double now = engine.Time();
  float p = OdulPanel::Dalga(now);
  // Scales are relative to rest. At p = 1 the title reaches 2 * 0.012 / 0.008 = 3, while the text
  // shrinks to 0.009 / 0.011, about 0.82.
  EXPECT_NEAR(title.LocalScale().x, 2 * (0.008f + 0.004f * p) / 0.008f, 1e-3);
  EXPECT_NEAR(text.LocalScale().y, (0.011f - 0.002f * p) / 0.011f, 1e-3);
  EXPECT_EQ(text.LocalScale().z, 1);
  int ticks = static_cast<int>(std::lround(now / engine.FixedDeltaTime()));
  // The star turns by -0.8 a fixed step. The tolerance of 0.81 allows for one step more or less
  // than the clock suggests.
  EXPECT_NEAR(star.LocalRotation().z, -0.8f * static_cast<float>(ticks), 0.81f);
}

TEST_F(Animators, AMaskedImageCopiesItsLookOnceAndTakesItsParentsCorners) {
  Node& panel = root.AddChild("panel");
  panel.image.emplace();
  panel.image->cornerRadius = 60;
  Node& band = panel.AddChild("band");
  band.image.emplace();
  MaskKod& mask = band.AddBehaviour<MaskKod>();
  engine.Boot();
  // Switching the band off and on must not make further copies; kopyaSay has to stay at 1.
  for (int i = 0; i < 3; ++i) {
    band.SetActive(false);
    band.SetActive(true);
  }
  const MaskMalzeme* m = mask.Malzeme();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(mask.kopyaSay, 1);
  EXPECT_EQ(m->stencilCop, 6);
  EXPECT_EQ(band.image->cornerRadius, 60);
}

TEST_F(Themes, FireworksPlayTheNextSoundOfTheCycleOnEachBurstAndNoneForTheirStream) {
  Start();
  Node* fireworks = G().psHavaiFisek;
  ASSERT_NE(fireworks->GetBehaviour<HavaiFisekKod>(), nullptr);
  ASSERT_GT(fireworks->particles->rate, 0) << "the scene's fireworks stream after their burst";
  // Keeps the sounds whose name begins with Havaifişek, in the order played, so other sounds of
  // the game do not disturb the counts.
  auto heard = [&] {
    std::vector<std::string> out;
    for (const std::string& s : D().Sounds().Played())
      if (s.rfind("Havaifişek", 0) == 0) out.push_back(s);
    return out;
  };
  D().Seconds(1);
  EXPECT_TRUE(heard().empty());  // an emitter at rest is silent
  // Each burst plays the next sound once; the stream of the 2.5 s after it plays none.
  for (size_t burst = 1; burst <= 7; ++burst) {
    fireworks->particles->Play();
    D().Seconds(4);
    std::vector<std::string> sounds = heard();
    // The record is not cleared between bursts, so after burst n it holds n sounds. An extra one
    // from the stream would break the count.
    ASSERT_EQ(sounds.size(), burst);
    // Five sounds take turns from 0 to 4, so the sixth burst plays number 0 again and the seventh
    // number 1.
    EXPECT_EQ(sounds.back(), "Havaifişek" + std::to_string((burst - 1) % 5));
  }
  // A burst while the last one still falls is heard too.
  fireworks->particles->Play();
  D().Seconds(0.5);
  fireworks->particles->Play();
  D().Seconds(0.5);
  // Seven from the loop and two from here. The second burst comes half a second after the first,
  // well inside its 2.5 s stream.
  EXPECT_EQ(heard().size(), 9u);
}

}  // namespace
}  // namespace zelvuna::test
