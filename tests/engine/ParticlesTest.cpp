/*
 * Runs particle emitters and trails frame by frame on a headless engine and checks how many
 * particles or points live, where they are and when they end. Each test builds its own scene from
 * a layout text, starts emitters with Play unless they start themselves, advances the driver, then
 * reads the parts' live lists directly. The fixed frame rate turns frames into known times, and
 * the expected counts rest on it. The last test checks that layout values reach the parts and that
 * bad ones are refused with a message naming the place.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

// One scene on a headless engine at 40 frames a second.
struct Effects {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};

  // At 40 frames a second one frame is 0.025 s. The load error is kept rather than asserted, since
  // some tests want a layout to fail; the others must check it before they use At, which
  // dereferences what Find returns.
  explicit Effects(const std::string& layout) {
    engine.SetTargetFrameRate(40);
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    error = loader.LoadText(layout, engine.GetScene().Root());
    engine.Boot();
  }
  Node& At(const char* path) { return *engine.GetScene().Find(path); }
  std::string error;
};

// With no autoplay key the burst waits for Play. Lifetimes run from 0.2 to 0.4 s, so all eight
// particles are alive for the first 0.2 s and none after 0.4 s.
constexpr const char* kBurst = R"([
  {"name": "ps", "pos": [100, 0],
   "particles": {"count": 8, "lifetime": [0.2, 0.4], "speed": [100, 300], "gravity": 500, "size": [20, 0]}}
])";

TEST(Particles, ABurstLivesInCanvasSpaceAndEndsWithItsLastParticle) {
  Effects fx(kBurst);
  ASSERT_EQ(fx.error, "");
  ParticlePart& ps = *fx.At("ps").particles;
  fx.driver.Frames(2);
  EXPECT_FALSE(ps.playing);
  ps.startColor = {1, 0, 0, 1};
  // The colour is set before Play so that the emitted particles carry it.
  ps.Play();
  EXPECT_TRUE(ps.playing);
  fx.driver.Frames(1);
  ASSERT_EQ(ps.particleCount, 8);
  for (const Particle& q : ps.live) {
    EXPECT_NEAR(q.position.x, 100, 1e-3);  // emitted at the emitter, not yet moved
    EXPECT_EQ(q.color, (Color{1, 0, 0, 1}));
  }
  // Moving the emitter leaves what it emitted where it is.
  fx.At("ps").SetLocalPosition({-500, 0, 0});
  // Four frames are 0.1 s, in which a speed of at most 300 carries a particle about 30 units from
  // x 100. Particles tied to the emitter would be near -500 instead.
  fx.driver.Frames(4);
  for (const Particle& q : ps.live) EXPECT_GT(q.position.x, -100);
  EXPECT_TRUE(ps.playing);
  // This adds 16 frames to those already run, which takes even the longest lifetime of 0.4 s past
  // its end.
  fx.driver.Seconds(0.4);
  EXPECT_EQ(ps.particleCount, 0);
  EXPECT_FALSE(ps.playing);
  EXPECT_TRUE(ps.live.empty());
}

TEST(Particles, TwoRunsOfTheSameSceneMakeTheSameParticles) {
  Effects a(kBurst), b(kBurst);
  // The engines run one after the other in one process, so random numbers drawn from a state they
  // share would make the second differ. Positions and lifetimes are compared exactly, without a
  // tolerance.
  for (Effects* fx : {&a, &b}) {
    fx->At("ps").particles->Play();
    // Five frames are 0.125 s, less than the shortest lifetime, so there are still particles to
    // compare.
    fx->driver.Frames(5);
  }
  const auto& pa = a.At("ps").particles->live;
  const auto& pb = b.At("ps").particles->live;
  ASSERT_EQ(pa.size(), pb.size());
  ASSERT_FALSE(pa.empty());
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(pa[i].position, pb[i].position);
    EXPECT_EQ(pa[i].lifetime, pb[i].lifetime);
  }
  // Emitters side by side do not fly alike.
  Effects two(R"([{"name": "a", "particles": {"count": 4}}, {"name": "b", "particles": {"count": 4}}])");
  two.At("a").particles->Play();
  two.At("b").particles->Play();
  two.driver.Frames(3);
  EXPECT_NE(two.At("a").particles->live[0].position, two.At("b").particles->live[0].position);
}

TEST(Particles, AStreamRunsForItsDurationAndAHiddenEmitterLosesItsParticles) {
  Effects fx(R"([
    {"name": "glow", "particles": {"count": 0, "rate": 80, "duration": 0.5, "lifetime": 0.25}},
    {"name": "spark", "particles": {"count": 0, "rate": 40, "loop": true, "autoplay": true, "lifetime": 0.2}}
  ])");
  ASSERT_EQ(fx.error, "");
  ParticlePart& glow = *fx.At("glow").particles;
  ParticlePart& spark = *fx.At("spark").particles;
  glow.Play();
  fx.driver.Seconds(0.25);
  // 80 a second times 0.25 s makes 20; the margin of 2 allows for births and deaths that fall on a
  // frame's edge.
  EXPECT_NEAR(glow.particleCount, 20, 2);  // 80 a second, each living a quarter of one
  // Now at 0.55 s: emission ended at 0.5 s, but a particle born just before that lives until about
  // 0.75 s, and playing stays true until then. The next step, to 0.85 s, is past both.
  fx.driver.Seconds(0.3);
  EXPECT_TRUE(glow.playing);  // the last ones still live
  fx.driver.Seconds(0.3);
  EXPECT_FALSE(glow.playing);
  EXPECT_EQ(glow.particleCount, 0);

  // Nothing here called Play on spark; autoplay started it.
  EXPECT_GT(spark.particleCount, 0);
  fx.At("spark").SetActive(false);
  fx.driver.Frames(1);
  EXPECT_EQ(spark.particleCount, 0);
  EXPECT_TRUE(spark.live.empty());
  fx.At("spark").SetActive(true);
  // Four frames at 40 a second are time for about four new particles, again without a call to
  // Play.
  fx.driver.Frames(4);
  EXPECT_GT(spark.particleCount, 0);  // a looping emitter goes on when shown again
  // Stop also drops the particles still alive, unlike a duration that runs out and lets the last
  // ones finish.
  spark.Stop();
  fx.driver.Frames(1);
  EXPECT_FALSE(spark.playing);
  EXPECT_EQ(spark.particleCount, 0);
}

TEST(Particles, ATrailKeepsOnlyTheLastSecondsOfItsPath) {
  Effects fx(R"([{"name": "hand", "trail": {"time": 0.3, "width": 30}}])");
  ASSERT_EQ(fx.error, "");
  Node& hand = fx.At("hand");
  TrailPart& trail = *hand.trail;
  // Moving right 10 units a frame for two seconds.
  for (int i = 0; i < 80; ++i) {
    hand.SetLocalX(hand.LocalPosition().x + 10);
    fx.driver.Frames(1);
    double now = fx.engine.Time();
    ASSERT_FALSE(trail.points.empty());
    EXPECT_LE(now - trail.points.front().time, 0.3 + 1e-9);
    EXPECT_EQ(trail.points.back().position, hand.WorldPosition().XY());
  }
  // 0.3 s is 12 frame steps, which 13 points span; 14 leaves room for one more.
  EXPECT_LE(trail.points.size(), 14u);  // 0.3 s of 40 frames a second, and the newest point
  // Standing still adds nothing: the path runs out, down to the point under the node.
  fx.driver.Seconds(0.35);
  ASSERT_EQ(trail.points.size(), 1u);
  // Not emitting, it moves without a trail and the rest runs out too; hidden, it forgets the path.
  trail.emitting = false;
  // A jump from x 800 while not emitting must add no point. Three frames are only 0.075 s, so an
  // old point is still there for back() to read.
  hand.SetLocalX(-300);
  fx.driver.Frames(3);
  EXPECT_NE(trail.points.back().position.x, -300);
  fx.driver.Seconds(0.35);
  EXPECT_TRUE(trail.points.empty());
  trail.emitting = true;
  for (int i = 0; i < 5; ++i) {
    hand.SetLocalY(hand.LocalPosition().y + 20);
    fx.driver.Frames(1);
  }
  // Five moving frames give five points. The list was empty before, so nothing joins the new path
  // to the old one.
  EXPECT_EQ(trail.points.size(), 5u);
  hand.SetActive(false);
  fx.driver.Frames(1);
  EXPECT_TRUE(trail.points.empty());
}

TEST(Particles, LayoutKeysOfTheEffectsAreChecked) {
  Effects ok(R"([
    {"name": "ps", "particles": {"count": 30, "lifetime": [0.5, 1], "speed": 250, "direction": -90, "spread": 45,
       "gravity": -100, "radius": 12, "size": [40, 10], "picture": "sprites/yildiz", "color": "#ffcc00ff",
       "fade": false, "duration": 2, "rate": 15, "loop": true}},
    {"name": "line", "line": {"width": 24, "color": "#ffffffc0"}},
    {"name": "trail", "trail": {"time": 7, "width": 18, "color": "#ff000080", "emitting": false}}
  ])");
  ASSERT_EQ(ok.error, "");
  const ParticlePart& p = *ok.At("ps").particles;
  EXPECT_EQ(p.count, 30);
  // A single number sets both ends of the range, while the pair given for size sets the start and
  // the end.
  EXPECT_EQ(p.speedMin, 250);
  EXPECT_EQ(p.speedMax, 250);
  EXPECT_EQ(p.endSize, 10);
  EXPECT_FALSE(p.fade);
  EXPECT_TRUE(p.loop);
  // loop alone does not start an emitter; that takes autoplay or Play.
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(ok.At("line").polyline->width, 24);
  EXPECT_FALSE(ok.At("trail").trail->emitting);
  EXPECT_EQ(ok.At("trail").trail->width, 18);

  // Each pair is a layout and a part of the error expected for it. 1e12 is too large for a 32-bit
  // int and 1e39 for a float, so both must be refused before they are narrowed.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"name": "x", "particles": {"lifetime": [0.5, 0.2]}})", "x/particles/lifetime"},
      {R"({"name": "x", "particles": {"count": -1}})", "count out of range"},
      {R"({"name": "x", "particles": {"count": 1e12}})", "count out of range"},
      {R"({"name": "x", "particles": {"spread": 400}})", "x/particles/spread: must lie between 0 and 360"},
      {R"({"name": "x", "particles": {"size": [10, -1]}})", "x/particles/size"},
      {R"({"name": "x", "particles": {"rate": 1e39}})", "x/particles/rate"},
      {R"({"name": "x", "particles": {"fade": "yes"}})", "x/particles/fade: expected true or false"},
      {R"({"name": "x", "particles": 5})", "x/particles: expected an object"},
      {R"({"name": "x", "line": {"width": -2}})", "x/line/width: cannot be negative"},
      {R"({"name": "x", "trail": {"time": -1}})", "x/trail/time: cannot be negative"},
  };
  for (auto [layout, message] : bad) {
    Effects fx(layout);
    EXPECT_NE(fx.error.find(message), std::string::npos) << layout << " gave: " << fx.error;
  }
}

}  // namespace
}  // namespace zelvuna
