/*
 * Drives a small scene by keyboard on the headless engine and checks which button carries the
 * ring, which click handlers run, and when the ring goes away. The fixture loads the layout, gives
 * the buttons handlers that append their paths to a shared list, then boots and runs a frame
 * before the test body starts. Tests send keys through the driver and read back the ringed
 * button's name or that list. The expected orders follow from the positions in the layout, so
 * moving a button there can change them.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

// A screen of four buttons in two rows, a secret corner that draws nothing, and a dialog over them
// (hidden at first) with its own button and a close button marked for Escape.
struct Ring : ::testing::Test {
  // Members are built in the order written, so the three handed to the engine must stand above it,
  // and the engine above the driver.
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};
  std::vector<std::string> clicks;

  void SetUp() override {
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    // LoadText answers with an error text, empty on success. A failed ASSERT here keeps the test
    // body from running.
    ASSERT_EQ(loader.LoadText(R"([
      {"name": "b", "pos": [200, 500], "size": [200, 120], "image": {}, "button": {}},
      {"name": "a", "pos": [-200, 520], "size": [200, 120], "image": {}, "button": {}},
      {"name": "c", "pos": [-200, 0], "size": [200, 120], "image": {}, "button": {}},
      {"name": "d", "pos": [200, 0], "size": [200, 120], "image": {}, "button": {"back": true}},
      {"name": "secret", "pos": [600, -900], "size": [100, 100], "image": {"color": "#00000000"}, "button": {}},
      {"name": "far", "pos": [3000, 0], "size": [100, 100], "image": {}, "button": {}},
      {"name": "dialog", "active": false, "stretch": true, "image": {"color": "#00000080", "blocks": true},
       "children": [
        {"name": "ok", "pos": [0, -200], "size": [300, 120], "image": {}, "button": {}},
        {"name": "close", "pos": [400, 300], "size": [100, 100], "image": {}, "button": {"back": true}}
      ]}
    ])",
                              engine.GetScene().Root()),
              "");
    for (const char* n : {"a", "b", "c", "d", "secret", "far", "dialog/ok", "dialog/close"}) {
      std::string name = n;
      // The name is captured by value because the loop variable is gone by the time of a click. It
      // is the whole path, so clicks hold "dialog/ok" where Ringed() gives just "ok".
      engine.GetScene().Root().Find(name)->button->onClick = [this, name] { clicks.push_back(name); };
    }
    engine.Boot();
    driver.Frames(1);
  }
  std::string Ringed() {
    Node* n = engine.GetInput().RingedButton(engine.GetScene());
    return n ? n->name : "";
  }
  void Key(KeyKind k, const std::string& text = "") { driver.Key({k, text}); }
};

TEST_F(Ring, TabVisitsTheShownButtonsInReadingOrderAndWraps) {
  EXPECT_EQ(Ringed(), "");
  std::vector<std::string> order;
  // Four buttons can be reached, so the fifth Tab shows the wrap. The layout lists b before a, so
  // file order would fail here.
  for (int i = 0; i < 5; ++i) {
    Key(KeyKind::Tab);
    order.push_back(Ringed());
  }
  // a and b share the top row; the corner that draws nothing and the button off the screen are skipped.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "a"}));
  Key(KeyKind::BackTab);
  EXPECT_EQ(Ringed(), "d");
  Node* line = engine.GetScene().Root().Find("focusRing");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->ActiveSelf());
  EXPECT_EQ(engine.GetScene().Root().Child(engine.GetScene().Root().ChildCount() - 1), line) << "drawn last";
}

TEST_F(Ring, ArrowsGoToTheNearestButtonThatWayAndStopAtTheEdge) {
  Key(KeyKind::Tab);  // a
  // b lies 20 units lower than a (500 against 520), yet still counts as the button to the right.
  Key(KeyKind::Right);
  EXPECT_EQ(Ringed(), "b");
  Key(KeyKind::Down);
  EXPECT_EQ(Ringed(), "d");
  Key(KeyKind::Left);
  EXPECT_EQ(Ringed(), "c");
  Key(KeyKind::Left);
  EXPECT_EQ(Ringed(), "c") << "nothing further left";
}

TEST_F(Ring, ReturnAndSpacePressTheRingedButtonAndAPointerPressHidesTheRing) {
  Key(KeyKind::Return);
  EXPECT_TRUE(clicks.empty()) << "no ring, no press";
  Key(KeyKind::Tab);
  Key(KeyKind::Return);
  // Space comes as typed text, not as a key kind of its own.
  Key(KeyKind::Text, " ");
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "a"}));
  // This point lies on no button, so it is the press itself that hides the ring.
  driver.PressAt({0, -1200});
  driver.Release();
  EXPECT_EQ(Ringed(), "");
  EXPECT_FALSE(engine.GetScene().Root().Find("focusRing")->ActiveSelf());
}

TEST_F(Ring, ADialogOverTheScreenTakesTheRingAndEscapePressesItsBackButton) {
  Key(KeyKind::Escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"d"}) << "the screen's own back button";
  Key(KeyKind::Tab);  // a
  engine.GetScene().Root().Find("dialog")->SetActive(true);
  driver.Frames(1);
  EXPECT_EQ(Ringed(), "") << "its button is covered";
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    Key(KeyKind::Tab);
    seen.push_back(Ringed());
  }
  // close sits at y 300, above ok at -200, so it comes first. The third Tab wraps inside the
  // dialog instead of reaching a to d.
  EXPECT_EQ(seen, (std::vector<std::string>{"close", "ok", "close"}));
  Key(KeyKind::Escape);
  EXPECT_EQ(clicks.back(), "dialog/close");
  // A key for a covered button presses nothing, as a tap on it could not.
  EXPECT_FALSE(engine.GetInput().PressButton(engine.GetScene(), *engine.GetScene().Root().Find("a")));
  EXPECT_TRUE(engine.GetInput().PressButton(engine.GetScene(), *engine.GetScene().Root().Find("dialog/ok")));
  EXPECT_EQ(clicks.back(), "dialog/ok");
}

}  // namespace
}  // namespace zelvuna
