/*
 * Loads scene layouts written as inline JSON into a fresh engine and checks what follows: nodes,
 * error texts, fitting to the screen, pointer events and failing game code. A test loads its
 * layout first and finds nodes by path under the scene's root; those that need handlers or
 * behaviours set them before booting. A headless driver then resizes the screen, clicks and runs
 * frames in place of a window and a player. Results are read back from the nodes, the log, or
 * lists of strings filled by callbacks, so that order is compared as well as content.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

// The engine is handed the log, renderer and audio, and the driver the engine, so members must be
// declared in this order: they are built top down and destroyed in reverse. GoogleTest makes a new
// fixture for each test, so no nodes or files carry over.
struct SceneFixture : ::testing::Test {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};
  std::map<std::string, std::string> files;
  std::vector<std::string> hooked;

  // Returns the loader's error, empty on success. Includes are looked up by name in `files`, where
  // a missing name gives nullopt, and a node's "game" block is noted in `hooked` as path=json. The
  // loader is new on each call but the root is not, so a second Load in a test works on the same
  // scene.
  std::string Load(const std::string& text) {
    SceneLoader loader(
        [&](const std::string& name) -> std::optional<std::string> {
          auto it = files.find(name);
          if (it == files.end()) return std::nullopt;
          return it->second;
        },
        [&](Node& n, const nlohmann::json& game) { hooked.push_back(n.Path() + "=" + game.dump()); });
    return loader.LoadText(text, engine.GetScene().Root());
  }
};

TEST_F(SceneFixture, LayoutBuildsNodesPartsIncludesAndRepeats) {
  files["box.json"] = R"({"name": "box", "size": [300, 100], "image": {"color": "#ff000080"}})";
  // The included box takes its size and image from box.json, while pos and text come from the
  // entry that includes it. The repeated entry puts its index, counted from 0, in place of {i}.
  std::string err = Load(R"([
    {"name": "panel", "stretch": {"min": [0, 100], "max": [0, -50]}, "children": [
      {"include": "box.json", "pos": [10, 20], "text": "Merhaba"},
      {"name": "kare{i}", "pos": [-100, 50], "size": [40, 40], "repeat": {"count": 5, "cols": 2, "step": [50, 0], "rowStep": [0, -50]}},
      {"name": "btn", "active": false, "button": {"action": "Go", "arg": 3}, "game": {"dil": ["A", "B"]}}
    ]}
  ])");
  ASSERT_EQ(err, "");
  Node* box = engine.GetScene().Find("panel/box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Size(), (Vec2{300, 100}));
  EXPECT_EQ(box->LocalPosition(), (Vec3{10, 20, 0}));
  EXPECT_EQ(box->text->text, "Merhaba");
  // The last two hex digits of the colour are its alpha: 80 is 128 of 255.
  EXPECT_NEAR(box->image->color.a, 128.0f / 255, 1e-6);
  Node* k4 = engine.GetScene().Find("panel/kare4");
  ASSERT_NE(k4, nullptr);
  EXPECT_EQ(k4->LocalPosition(), (Vec3{-100, -50, 0}));  // third row, first column
  // Index 3 with two columns is row 3 / 2 = 1, column 3 % 2 = 1, so x is -100 + 50 and y is 50 -
  // 50.
  EXPECT_EQ(engine.GetScene().Find("panel/kare3")->LocalPosition(), (Vec3{-50, 0, 0}));
  // Find reaches inactive nodes too: the layout switches btn off.
  Node* btn = engine.GetScene().Find("panel/btn");
  EXPECT_FALSE(btn->ActiveSelf());
  EXPECT_EQ(btn->button->action, "Go");
  EXPECT_EQ(btn->button->arg, 3);
  // The path is the full one, so the node already hangs under its parent when the hook runs. Nodes
  // without a "game" block do not reach the hook.
  EXPECT_EQ(hooked, (std::vector<std::string>{"panel/btn={\"dil\":[\"A\",\"B\"]}"}));
  // A stretched node follows its parent's rectangle, less its edge offsets.
  engine.GetScene().Root().SetSize({1440, 2960});
  Node* panel = engine.GetScene().Find("panel");
  EXPECT_EQ(panel->RectSize(), (Vec2{1440, 2960 - 100 - 50}));
  // The panel runs from -1480 + 100 = -1380 up to 1480 - 50 = 1430, so its middle lies at 25:
  // uneven edge offsets move the centre.
  EXPECT_EQ(panel->WorldPosition().y, 25);
}

TEST_F(SceneFixture, BrokenLayoutsSayWhereAndWhat) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The part before the colon is the place: a node's path, down to the field where one is at
  // fault, or the file name for an include. It is empty for a nameless node and for a bad repeat.
  // 2555555552 is over the int limit of 2147483647 and 1e300 over a float's, about 3.4e38, but
  // 100000 fits an int, so that case tests the loader's own limit.
  const Case cases[] = {
      {R"({"size": [1, 2]})", ": node without a name"},
      {R"({"name": "a", "pos": "up"})", "a/pos: expected [x, y] or [x, y, z]"},
      {R"({"name": "a", "image": {"color": "red"}})", "a/image/color: bad colour red"},
      {R"({"name": "a", "children": [{"include": "nowhere.json"}]})", "nowhere.json: layout not found"},
      {R"({"name": "a", "repeat": {"count": 100000}})", ": repeat count out of range"},
      // Numbers beyond int or float are refused before they are converted.
      {R"({"name": "a", "repeat": {"count": 2555555552}})", ": repeat count out of range"},
      {R"({"name": "a", "repeat": {"count": 4.6e100}})", ": repeat count out of range"},
      {R"({"name": "a", "repeat": {"count": 4, "cols": 1e80}})", ": repeat cols out of range"},
      {R"({"name": "a", "repeat": {"count": 4, "cols": -9999999999}})", ": repeat cols out of range"},
      {R"({"name": "a", "button": {"arg": 3000000000}})", "a: button arg out of range"},
      {R"({"name": "a", "pos": [1e300, 0]})", "a/pos: number out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.text), c.error) << c.text;
  // JSON that is cut off must give an error too, but its wording is left open.
  EXPECT_NE(Load("{\"name\": "), "");
}

// "short": a node takes the step of the lowest canvas it fits, and its own place again on a taller
// one; the steps are laid out again on every new shape, and only what they give.
TEST_F(SceneFixture, ShortLayoutsFollowTheCanvasHeight) {
  // A canvas 2560 tall is below both 2950 and 2730, and the lower step wins. At 2880 only the 2950
  // step fits; it gives no scale, so the card's own 1.2 holds. No step gives a z, so the card
  // keeps its 2.
  ASSERT_EQ(Load(R"([
    {"name": "card", "pos": [0, 900, 2], "scale": 1.2,
     "short": [{"below": 2950, "pos": [0, 800]}, {"below": 2730, "pos": [0, 700], "scale": 1}]},
    {"name": "wheel", "pos": [0, -700], "short": {"below": 2950, "pos": [10, -800]}}
  ])"),
            "");
  Node& card = *engine.GetScene().Find("card");
  Node& wheel = *engine.GetScene().Find("wheel");
  wheel.SetLocalScale({0.5f, 0.5f, 1});  // the game's own zoom
  struct Row {
    Vec2 screen;
    Vec3 card;
    float cardScale;
    Vec3 wheel;
  };
  // The height in units is the screen's height scaled to a width of 1440: 1920 * 1440 / 1080 =
  // 2560, and the 1170 wide screen comes to about 3116. The last row goes back to the first shape,
  // so a step must also take hold again after the layout's own place.
  const Row rows[] = {
      {{1080, 1920}, {0, 700, 2}, 1, {10, -800, 0}},     // 2560 units tall
      {{1080, 2160}, {0, 800, 2}, 1.2f, {10, -800, 0}},  // 2880
      {{1080, 2220}, {0, 900, 2}, 1.2f, {0, -700, 0}},   // 2960: the layout's own
      {{1170, 2532}, {0, 900, 2}, 1.2f, {0, -700, 0}},  {{1080, 1920}, {0, 700, 2}, 1, {10, -800, 0}},
  };
  for (const Row& r : rows) {
    // Rows three and four expect the same place, so without this move the fourth would pass even
    // if nothing were laid out again.
    card.SetLocalY(1234);  // a slide under way ends at the new shape's place
    driver.Resize(r.screen);
    EXPECT_EQ(card.LocalPosition(), r.card) << r.screen.y;
    EXPECT_FLOAT_EQ(card.LocalScale().x, r.cardScale) << r.screen.y;
    EXPECT_EQ(wheel.LocalPosition(), r.wheel) << r.screen.y;
    EXPECT_EQ(wheel.LocalScale().x, 0.5f) << "no step gives the wheel a scale";
  }
  // A layout loaded onto a canvas already there is laid out for it at once.
  ASSERT_EQ(Load(R"({"name": "late", "pos": [0, 5], "short": {"below": 2950, "pos": [0, 6]}})"), "");
  // The canvas is still 2560 tall from the last row, so the step's 6 replaces the 5 without
  // another resize.
  EXPECT_EQ(engine.GetScene().Find("late")->LocalPosition().y, 6);
  // Broken steps say where and what.
  EXPECT_EQ(Load(R"({"name": "a", "short": {"pos": [0, 1]}})"), "a/short: a step needs \"below\", a canvas height");
  EXPECT_EQ(Load(R"({"name": "a", "short": [{"below": 2000}]})"), "a/short: a step gives \"pos\" or \"scale\"");
  EXPECT_EQ(Load(R"({"name": "a", "short": {"below": -5, "scale": 1}})"),
            "a/short/below: must lie between 1 and 100000");
}

TEST_F(SceneFixture, IncludesThatLoopAreStopped) {
  files["a.json"] = R"({"include": "a.json"})";
  // The file includes itself, so the loader has to give up with an error instead of reading on
  // without end.
  EXPECT_NE(Load(R"({"include": "a.json"})"), "");
}

TEST_F(SceneFixture, PointerGoesToTheTopmostTargetAndClicksNeedPressAndReleaseOverIt) {
  ASSERT_EQ(Load(R"([
    {"name": "back", "size": [400, 400], "button": {}},
    {"name": "front", "size": [200, 200], "button": {}},
    {"name": "shield", "active": false, "size": [1000, 1000], "image": {"blocks": true}},
    {"name": "letter", "pos": [0, 500], "hit": {"radius": 80}}
  ])"),
            "");
  std::vector<std::string> events;
  auto& root = engine.GetScene().Root();
  root.Find("back")->button->onClick = [&] { events.push_back("back"); };
  root.Find("front")->button->onClick = [&] { events.push_back("front"); };
  auto& hit = *root.Find("letter")->hitArea;
  hit.onPressed = [&] { events.push_back("pressed"); };
  hit.onEntered = [&] { events.push_back("entered"); };
  hit.onReleased = [&] { events.push_back("released"); };
  engine.Boot();

  // Both buttons are centred on (0, 0) and the later sibling lies on top. Front reaches 100 units
  // each way and back 200, so (150, 150) is over back alone.
  driver.Click("front");
  driver.PressAt({150, 150});  // only the back button is there
  driver.Release();
  driver.PressAt({0, 0});
  driver.DragToPoint({500, 500});  // released elsewhere: no click
  driver.Release();
  root.Find("shield")->SetActive(true);
  driver.Click("front");  // the shield catches it
  // This point is outside the shield, which reaches 500, and 200 away from the letter, whose
  // radius is 80, so the press has no target.
  driver.PressAt({0, 700});
  driver.DragTo("letter");  // entered while held; released goes to what was pressed (nothing)
  driver.Release();
  driver.Press("letter");
  driver.Release();
  EXPECT_EQ(events, (std::vector<std::string>{"front", "back", "entered", "pressed", "released"}));
}

// Throws from every hook; the second behaviour beside it shows that the others still run.
struct Faulty : Behaviour {
  // Hook writes through this pointer unchecked, so it must be set before the first hook runs.
  std::vector<std::string>* trace = nullptr;
  void Hook(const char* name) {
    trace->push_back(name);
    throw std::runtime_error(std::string(name) + " broke");
  }
  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void Start() override { Hook("Start"); }
  void FixedUpdate() override { Hook("FixedUpdate"); }
};

struct Healthy : Behaviour {
  int ticks = 0;
  void FixedUpdate() override { ++ticks; }
};

TEST_F(SceneFixture, ExceptionsFromGameCodeAreLoggedAndTheGameGoesOn) {
  ASSERT_EQ(Load(R"([{"name": "f"}, {"name": "btn", "size": [200, 200], "button": {}, "hit": {"radius": 90}}])"), "");
  auto& root = engine.GetScene().Root();
  std::vector<std::string> trace;
  root.Find("f")->AddBehaviour<Faulty>().trace = &trace;
  auto& healthy = root.Find("f")->AddBehaviour<Healthy>();
  root.Find("btn")->button->onClick = [] { throw std::runtime_error("click broke"); };
  // An int carries no message, so the log can only say "unknown error".
  root.Find("btn")->hitArea->onPressed = [] { throw 42; };
  engine.GetInput().onKey = [](const KeyEvent&) -> bool { throw std::runtime_error("key broke"); };
  engine.Boot();
  driver.Frames(1);
  // One click sets off both failures on btn: after the pressed handler throws, the button must
  // still get its click.
  driver.Click("btn");
  engine.GetInput().QueueKey({KeyKind::Return, ""});
  driver.Frames(1);

  // FixedUpdate throws again on later steps and adds to the trace, so only the first four entries
  // are compared.
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 4),
            (std::vector<std::string>{"Awake", "OnEnable", "Start", "FixedUpdate"}));
  EXPECT_GT(healthy.ticks, 1);
  for (const char* line :
       {"Awake of f failed: Awake broke", "OnEnable of f failed: OnEnable broke", "Start of f failed: Start broke",
        "FixedUpdate of f failed: FixedUpdate broke", "pressed handler of btn failed: unknown error",
        "button of btn failed: click broke", "key handler failed: key broke"})
    EXPECT_TRUE(log.Has(line)) << line;
}

}  // namespace
}  // namespace zelvuna
