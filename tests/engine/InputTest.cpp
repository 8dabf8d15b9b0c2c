#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zelvuna
