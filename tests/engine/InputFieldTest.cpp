#include <gtest/gtest.h>

#include "platform/engine/Engine.hpp"
#include "platform/engine/FieldText.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace zelvuna {
namespace {

// A panel with two fields (one styled with a placeholder, one short and unstyled) and a button.
struct Fields : ::testing::Test {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  HeadlessDriver driver{engine, audio, renderer};
  std::vector<std::string> keys;
  int submits = 0;

  void SetUp() override {
    SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
    ASSERT_EQ(loader.LoadText(R"([
      {"name": "panel", "children": [
        {"name": "inMail", "pos": [0, 300], "size": [800, 120],
         "text": {"size": 40, "color": "#204060ff"}, "input": {"placeholder": "E-mail"}},
        {"name": "inPin", "pos": [0, 100], "size": [800, 120], "input": {"text": "", "maxLength": 4}}
      ]},
      {"name": "btn", "pos": [0, -400], "size": [300, 150], "button": {}}
    ])",
                              engine.GetScene().Root()),
              "");
    Field("panel/inMail").onSubmit = [&] { ++submits; };
    engine.GetInput().onKey = [&](const KeyEvent& k) {
      keys.push_back(k.text.empty() ? "key" : k.text);
      return true;
    };
    engine.Boot();
    driver.Frames(1);
  }

  InputFieldPart& Field(std::string_view path) { return *driver.Find(path)->inputField; }
  const TextPart& Shown(std::string_view path) { return *driver.Find(path)->text; }
  void Type(const std::string& text) { driver.Key({KeyKind::Text, text}); }
};

TEST_F(Fields, APressFocusesAFieldAndItTakesTheKeysUntilAPressElsewhere) {
  Type("x");  // nothing focused: the game's keyboard gets it
  ASSERT_TRUE(driver.Click("panel/inMail"));
  EXPECT_EQ(engine.GetInput().FocusedField(), driver.Find("panel/inMail"));
  Type("ali@");
  Type("ö.tr");
  driver.Key({KeyKind::Backspace, {}});
  EXPECT_EQ(Field("panel/inMail").text, "ali@ö.t");
  EXPECT_EQ(Shown("panel/inMail").text, "ali@ö.t|");
  EXPECT_EQ(driver.Text("panel/inMail"), "ali@ö.t");  // the value, without the caret

  // A press on the other field moves the focus; a press on the button ends it.
  driver.Click("panel/inPin");
  Type("12");
  driver.Click("btn");
  Type("y");
  driver.Key({KeyKind::Backspace, {}});
  EXPECT_EQ(Field("panel/inPin").text, "12");
  EXPECT_EQ(Shown("panel/inPin").text, "12");
  EXPECT_EQ(Shown("panel/inMail").text, "ali@ö.t");
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "y", "key"}));
}

TEST_F(Fields, BackspaceRemovesOneWholeCharacter) {
  driver.Click("panel/inMail");
  Type("aŞİ");
  driver.Key({KeyKind::Backspace, {}});
  EXPECT_EQ(Field("panel/inMail").text, "aŞ");
  driver.Key({KeyKind::Backspace, {}});
  EXPECT_EQ(Field("panel/inMail").text, "a");
  driver.Key({KeyKind::Backspace, {}});
  driver.Key({KeyKind::Backspace, {}});  // on an empty field: nothing, and nothing for the game
  EXPECT_EQ(Field("panel/inMail").text, "");
  EXPECT_TRUE(keys.empty());
}

TEST_F(Fields, PasteStopsAtALineBreakAndBothRespectTheLength) {
  driver.Click("panel/inMail");
  driver.Key({KeyKind::Paste, "K7QM-4RTX\r\nsecond line"});
  EXPECT_EQ(Field("panel/inMail").text, "K7QM-4RTX");
  driver.Click("panel/inPin");
  driver.Key({KeyKind::Paste, "ŞİĞÜÖ"});
  EXPECT_EQ(Field("panel/inPin").text, "ŞİĞÜ");  // four characters, eight bytes
  Type("z");
  EXPECT_EQ(Field("panel/inPin").text, "ŞİĞÜ");
}

TEST_F(Fields, ReturnAndEscapeEndTheFocusAndOnlyReturnSubmits) {
  driver.Click("panel/inMail");
  Type("a");
  driver.Key({KeyKind::Return, {}});
  EXPECT_EQ(submits, 1);
  EXPECT_EQ(engine.GetInput().FocusedField(), nullptr);
  driver.Key({KeyKind::Return, {}});  // now the game's
  driver.Click("panel/inMail");
  driver.Key({KeyKind::Escape, {}});
  Type("b");
  EXPECT_EQ(submits, 1);
  EXPECT_EQ(Field("panel/inMail").text, "a");
  EXPECT_EQ(keys, (std::vector<std::string>{"key", "b"}));
}

TEST_F(Fields, AFieldThatIsHiddenLosesTheFocusAndDoesNotGetItBack) {
  driver.Click("panel/inMail");
  driver.Find("panel")->SetActive(false);
  Type("a");
  driver.Find("panel")->SetActive(true);
  Type("b");
  EXPECT_EQ(Field("panel/inMail").text, "");
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
  // A hidden field is no pointer target either: the press goes to nothing and focuses nothing.
  driver.Find("panel/inPin")->SetActive(false);
  driver.PressAt(driver.Find("panel/inPin")->WorldPosition().XY());
  EXPECT_EQ(engine.GetInput().FocusedField(), nullptr);
}

TEST_F(Fields, AnEmptyUnfocusedFieldShowsItsPlaceholderDimmed) {
  EXPECT_EQ(Shown("panel/inMail").text, "E-mail");
  EXPECT_LT(Shown("panel/inMail").color.a, 0.6f);
  driver.Click("panel/inMail");
  EXPECT_EQ(Shown("panel/inMail").text, "|");
  driver.Key({KeyKind::Escape, {}});
  // A value set from outside (a test, the script's input step, the game) shows in the next frame.
  Field("panel/inMail").text = "a@b.c";
  driver.Frames(1);
  EXPECT_EQ(Shown("panel/inMail").text, "a@b.c");
  EXPECT_EQ(Shown("panel/inMail").color, (Color{0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1}));  // the layout's
  // A field laid out without a text part gets one to show its value.
  EXPECT_EQ(Shown("panel/inPin").text, "");
}

TEST(FieldText, TypedTextKeepsPrintableCharactersUpToTheLength) {
  struct Case {
    std::string before, typed;
    size_t max;
    bool paste;
    std::string after;
  };
  const Case cases[] = {
      {"", "abc", 64, false, "abc"},
      {"ab", "cdef", 4, false, "abcd"},
      {"",
       "a\tb\x01"
       "c\x7f",
       64, false, "abc"},                             // control characters dropped
      {"", "a\nb", 64, false, "ab"},                  // a typed line break is dropped, not an end
      {"", "a\nb", 64, true, "a"},                    // a pasted one ends the paste
      {"", "x\xff\xc3y\xe2\x82", 64, false, "xy"},    // broken UTF-8 dropped byte by byte
      {"", "\xc0\xaf\xed\xa0\x80z", 64, false, "z"},  // overlong form and surrogate dropped
      {"", "\xc2\x85q", 64, false, "q"},              // a C1 control character
      {"ŞŞ", "İ🙂ab", 4, false, "ŞŞİ🙂"},     // characters, not bytes
      {"long", "x", 2, false, "long"},                // a value set longer stays as it is
  };
  for (const Case& c : cases) {
    std::string value = c.before;
    AppendToField(value, c.typed, c.max, c.paste);
    EXPECT_EQ(value, c.after) << "typed " << c.typed;
  }
}

TEST(FieldText, LayoutRefusesAFieldLengthOutOfRange) {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  SceneLoader loader([](const std::string&) { return std::nullopt; }, [](Node&, const nlohmann::json&) {});
  EXPECT_NE(loader.LoadText(R"([{"name": "in", "input": {"maxLength": 0}}])", engine.GetScene().Root()), "");
  EXPECT_NE(loader.LoadText(R"([{"name": "in", "input": {"placeholder": 5}}])", engine.GetScene().Root()), "");
}

}  // namespace
}  // namespace zelvuna
