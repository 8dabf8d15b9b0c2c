// Moving a node under another parent: it keeps its place on the screen, takes the drawing position
// asked for, and wakes or sleeps with its new parent.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zelvuna
