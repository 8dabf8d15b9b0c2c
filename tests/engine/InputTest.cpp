#include <gtest/gtest.h>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

struct Pointer : ::testing::Test {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};
  std::vector<std::string> events;

  void SetUp() override {
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    ASSERT_EQ(loader.LoadText(R"([
      {"name": "btn", "pos": [0, -400], "size": [300, 150], "button": {}},
      {"name": "letter", "pos": [0, 200], "hit": {"radius": 90}}
    ])",
                              engine.GetScene().Root()),
              "");
    Node& root = engine.GetScene().Root();
    root.Find("btn")->button->onClick = [&] { events.push_back("click"); };
    HitAreaPart& hit = *root.Find("letter")->hitArea;
    hit.onPressed = [&] { events.push_back("pressed"); };
    hit.onEntered = [&] { events.push_back("entered"); };
    hit.onReleased = [&] { events.push_back("released"); };
    engine.GetInput().onKey = [&](const KeyEvent& k) {
      events.push_back(k.kind == KeyKind::Text ? "text " + k.text : "key " + std::to_string(static_cast<int>(k.kind)));
      return true;
    };
    engine.Boot();
  }
};

TEST_F(Pointer, LeavingTheWindowEndsAPressAsAReleaseWithoutAClick) {
  driver.Press("letter");
  Vec2 where = engine.GetInput().PointerCanvas();
  // The window says only that the pointer left, not where it went.
  engine.GetInput().Queue({PointerEventKind::Leave, {}});
  driver.Frames(1);
  EXPECT_FALSE(engine.GetInput().PointerHeld());
  EXPECT_EQ(engine.GetInput().PointerCanvas(), where);  // still where it was last seen
  driver.Release();                                     // a release that follows ends nothing more
  driver.Press("btn");
  driver.Leave();
  driver.Release();
  // Leaving without a press does nothing; the next drag starts afresh.
  driver.Leave();
  // The origin is empty: btn covers y from -475 to -325, and letter reaches 90 units around (0,
  // 200). The press hits nothing, the drag gives "entered", and the release has no pressed target
  // to report to.
  driver.PressAt({0, 0});
  driver.DragTo("letter");
  driver.Release();
  EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released", "entered"}));
}

TEST_F(Pointer, KeysGoToTheGameAfterTheFramesPointerEvents) {
  Input& in = engine.GetInput();
  in.QueueKey({KeyKind::Text, "ş"});
  in.Queue({PointerEventKind::Down, in.CanvasToScreen({0, 200})});
  in.QueueKey({KeyKind::Backspace, {}});
  in.Queue({PointerEventKind::Up, in.CanvasToScreen({0, 200})});
  in.QueueKey({KeyKind::Return, {}});
  driver.Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released", "text ş", "key 1", "key 2"}));
}

// A screen wider than the layout holds: the game area is centred in it, taps are mapped into the
// area, a tap in the margins reaches nothing (not even a node drawn wider than the canvas), and a
// new shape lays the canvas out again and is told to the behaviours once.
struct Screen : ::testing::Test {
  struct Shapes : Behaviour {
    int told = 0;
    Vec2 canvasWhenTold;
    void OnScreenShape() override {
      ++told;
      canvasWhenTold = engine().GetScene().Root().Size();
    }
  };

  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};
  int clicks = 0;
  Shapes* shapes = nullptr;

  void SetUp() override {
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    // A strip far wider than the canvas, as a banner's backdrop is.
    ASSERT_EQ(loader.LoadText(R"([{"name": "strip", "size": [4000, 200], "button": {}}])", engine.GetScene().Root()),
              "");
    engine.GetScene().Root().Find("strip")->button->onClick = [&] { ++clicks; };
    shapes = &engine.GetScene().Root().AddChild("shapes").AddBehaviour<Shapes>();
    engine.GetInput().SetScreen({2000, 1000});
    engine.Boot();
  }
  void Tap(Vec2 screen) {
    engine.GetInput().Queue({PointerEventKind::Down, screen});
    engine.GetInput().Queue({PointerEventKind::Up, screen});
    driver.Frames(1);
  }
};

TEST_F(Screen, TapsAreMappedIntoTheCentredAreaAndTheMarginsReachNothing) {
  const Input& in = engine.GetInput();
  EXPECT_EQ(in.Area(), (PixelArea{718, 0, 563, 1000}));
  EXPECT_NEAR(in.AreaRatio(), 16.0f / 9.0f, 0.002f);
  EXPECT_EQ(engine.GetScene().Root().Size().x, 1440);
  EXPECT_NEAR(engine.GetScene().Root().Size().y, 1440 * 1000 / 563.0f, 0.01f);
  // The area's centre is the canvas's origin, its left edge the canvas's.
  EXPECT_EQ(in.ScreenToCanvas({718 + 281.5f, 500}), (Vec2{0, 0}));
  EXPECT_EQ(in.CanvasToScreen({-720, 0}), (Vec2{718, 500}));
  for (Vec2 margin : {Vec2{717, 500}, Vec2{10, 500}, Vec2{718 + 563, 500}, Vec2{1990, 500}}) Tap(margin);
  EXPECT_EQ(clicks, 0);
  Tap({718, 500});
  Tap({718 + 562, 500});
  EXPECT_EQ(clicks, 2);
}

TEST_F(Screen, ANewShapeLaysTheCanvasOutAgainAndIsToldOnce) {
  driver.Frames(2);
  EXPECT_EQ(shapes->told, 0);
  driver.Resize({1000, 2200});
  EXPECT_EQ(shapes->told, 1);
  EXPECT_EQ(shapes->canvasWhenTold, (Vec2{1440, 3168}));
  driver.Resize({2000, 4400});  // larger, the same shape: nothing to lay out
  driver.Frames(3);
  EXPECT_EQ(shapes->told, 1);
  driver.Resize({1000, 9000});  // beyond the tallest shape: the tallest, centred
  EXPECT_EQ(engine.GetInput().Area(), (PixelArea{0, 3350, 1000, 2300}));
  EXPECT_EQ(shapes->told, 2);
  EXPECT_NEAR(engine.GetScene().Root().Size().y, 1440 * 2.3f, 0.01f);
}

}  // namespace
}  // namespace zelvuna
