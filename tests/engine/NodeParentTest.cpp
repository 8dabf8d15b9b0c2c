// Moving a node under another parent: it keeps its place on the screen, takes the drawing position
// asked for, and wakes or sleeps with its new parent.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

struct Sayac : Behaviour {
  int etkin = 0;
  void OnEnable() override { ++etkin; }
};

struct NodeParent : ::testing::Test {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  Node& root = engine.GetScene().Root();
};

TEST_F(NodeParent, KeepsWorldPlacementAndTakesTheDrawingPositionAskedFor) {
  Node& a = root.AddChild("a");
  a.SetLocalPosition({100, 50, 0});
  Node& b = root.AddChild("b");
  b.SetLocalPosition({-200, 300, 0});
  b.SetLocalScale({2, 2, 1});
  b.SetLocalRotationZ(90);
  b.AddChild("b0");
  b.AddChild("b1");
  Node& c = a.AddChild("c");
  c.SetLocalPosition({10, 20, 0});
  c.SetLocalScale({0.7f, 0.7f, 1});
  Vec3 world = c.WorldPosition();

  ASSERT_TRUE(c.SetParent(&b, 1));
  EXPECT_EQ(c.Parent(), &b);
  EXPECT_EQ(b.Child(1), &c);
  EXPECT_EQ(c.SiblingIndex(), 1u);
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_NEAR(c.WorldPosition().x, world.x, 1e-3);
  EXPECT_NEAR(c.WorldPosition().y, world.y, 1e-3);
  EXPECT_NEAR(c.WorldScale().x, 0.7f, 1e-6);
  EXPECT_NEAR(c.WorldRotationZ(), 0, 1e-6);
  EXPECT_EQ(c.Path(), "b/c");

  // Back to the old parent at its old place; an index past the end appends.
  ASSERT_TRUE(c.SetParent(&a, 0));
  EXPECT_EQ(c.LocalPosition().x, 10);
  EXPECT_NEAR(c.LocalPosition().y, 20, 1e-3);
  ASSERT_TRUE(b.Child(0)->SetParent(&b, 99));
  EXPECT_EQ(b.Child(1)->name, "b0");
}

TEST_F(NodeParent, RefusesLoopsTheRootAndOtherScenes) {
  Node& a = root.AddChild("a");
  Node& inner = a.AddChild("inner").AddChild("deeper");
  Engine other{log, renderer, audio};
  EXPECT_FALSE(a.SetParent(&inner));
  EXPECT_FALSE(a.SetParent(&a));
  EXPECT_FALSE(a.SetParent(nullptr));
  EXPECT_FALSE(root.SetParent(&a));
  EXPECT_FALSE(a.SetParent(&other.GetScene().Root()));
  EXPECT_EQ(a.Parent(), &root);
  EXPECT_EQ(inner.Path(), "a/inner/deeper");
}

TEST_F(NodeParent, WakesAndSleepsWithTheNewParent) {
  Node& shown = root.AddChild("shown");
  Node& hidden = root.AddChild("hidden");
  hidden.SetActive(false);
  Node& n = hidden.AddChild("n");
  Sayac& s = n.AddBehaviour<Sayac>();
  engine.Boot();
  EXPECT_EQ(s.etkin, 0);
  ASSERT_TRUE(n.SetParent(&shown));
  EXPECT_TRUE(n.ActiveInHierarchy());
  EXPECT_EQ(s.etkin, 1);
  ASSERT_TRUE(n.SetParent(&hidden));
  EXPECT_FALSE(n.ActiveInHierarchy());
  // A node hidden itself stays hidden wherever it goes.
  n.SetActive(false);
  ASSERT_TRUE(n.SetParent(&shown));
  EXPECT_EQ(s.etkin, 1);
}

// World positions are kept between changes: every change that moves a node, here or above it,
// shows in the next ask, however deep the node and whatever was asked before.
TEST_F(NodeParent, KeptWorldTransformsFollowEveryChangeAboveThem) {
  Node& panel = root.AddChild("panel");
  panel.SetSize({400, 200});
  Node& strip = panel.AddChild("strip");
  strip.SetAnchorTop(true);
  strip.SetLocalPosition({0, -10, 0});
  Node& leaf = strip.AddChild("leaf");
  leaf.SetLocalPosition({5, 0, 0});
  const struct {
    const char* change;
    std::function<void()> apply;
    Vec3 leaf;
    float scale;
  } cases[] = {
      {"as laid out", [] {}, {5, 90, 0}, 1},
      {"the panel moves",
       [&] {
         panel.SetLocalPosition({100, 0, 0});
       },
       {105, 90, 0},
       1},
      {"the panel grows from below",
       [&] {
         panel.SetSize({400, 300});
       },
       {105, 140, 0},
       1},
      {"the panel doubles",
       [&] {
         panel.SetLocalScale({2, 2, 1});
       },
       {110, 280, 0},
       2},
      {"the panel turns", [&] { panel.SetLocalRotationZ(90); }, {-180, 10, 0}, 2},
      {"the strip is no longer at the top", [&] { strip.SetAnchorTop(false); }, {120, 10, 0}, 2},
      {"the strip goes under the root", [&] { strip.SetParent(&root); }, {120, 10, 0}, 2},
      {"the leaf is placed by its world position",
       [&] {
         leaf.SetWorldPosition({0, 0, 0});
       },
       {0, 0, 0},
       2},
      {"the old panel moves, the strip stays",
       [&] {
         panel.SetLocalPosition({0, 0, 0});
       },
       {0, 0, 0},
       2},
  };
  for (const auto& c : cases) {
    c.apply();
    EXPECT_NEAR(leaf.WorldPosition().x, c.leaf.x, 1e-3) << c.change;
    EXPECT_NEAR(leaf.WorldPosition().y, c.leaf.y, 1e-3) << c.change;
    EXPECT_NEAR(leaf.WorldScale().x, c.scale, 1e-6) << c.change;
  }
}

// Particles, trails and fields are found from the scene's lists, which follow the tree: a part given
// to a node that was stepped before, a node added during the game, and one taken away.
TEST_F(NodeParent, PartsGivenDuringTheGameAreSteppedAndNodesThatGoAreForgotten) {
  HeadlessDriver driver{engine, audio, renderer};
  Node& hand = root.AddChild("hand");
  engine.Boot();
  driver.Frames(1);
  TrailPart& trail = hand.AddTrail();
  trail.time = 1;
  driver.Frames(1);
  EXPECT_EQ(trail.points.size(), 1u);

  Node& burst = root.AddChild("burst");
  ParticlePart& p = burst.AddParticles();
  p.Play();
  driver.Frames(1);
  EXPECT_EQ(p.particleCount, p.count);

  Node& field = root.AddChild("field");
  field.AddInputField().text = "abc";
  engine.GetInput().Focus(&field);
  driver.Frames(1);
  ASSERT_TRUE(field.text);
  EXPECT_EQ(field.text->text, "abc|");
  root.RemoveChild(&field);
  EXPECT_EQ(engine.GetInput().FocusedField(), nullptr);
  EXPECT_EQ(engine.GetScene().NodesWithParts().fields.size(), 0u);
  driver.Frames(1);
}

}  // namespace
}  // namespace zelvuna
