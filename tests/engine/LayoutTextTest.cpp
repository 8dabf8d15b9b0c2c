// The layout scanner takes exactly what JSON allows and reads back what the text says.

#include <gtest/gtest.h>

#include "platform/engine/LayoutText.hpp"

namespace zelvuna {
namespace {

TEST(LayoutText, WhatIsNoJsonIsTurnedDown) {
  // Beside plain syntax slips, the list holds lone halves of a surrogate pair, a raw control
  // character in a string, an overlong UTF-8 form (C0 AF) and a surrogate encoded as bytes (ED A0
  // 80). 1e400 fits the grammar but is too large for a double.
  const char* const bad[] = {
      "",
      "{",
      "[1,]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[1e]",
      "[-]",
      "[tru]",
      "[\"a\" \"b\"]",
      "{} {}",
      "{1: 2}",
      "[\"\\x\"]",
      "[\"\\u12\"]",
      "[\"\\ud800\"]",
      "[\"\\udc00\"]",
      "[\"\x01\"]",
      "[\"\xC0\xAF\"]",
      "[\"\xED\xA0\x80\"]",
      "[\"abc]",
      "[1 2]",
      "{\"a\": [1}",
      "[1e400]",
  };
  for (const char* text : bad) {
    LayoutText t;
    std::string error;
    EXPECT_FALSE(t.Read(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(LayoutText, ValuesReadBackAsWritten) {
  LayoutText t;
  std::string error;
  // The text opens with a three-byte UTF-8 byte order mark, which Read must skip. The substr(3)
  // below drops the same bytes before the comparison with nlohmann.
  const std::string text =
      "\xEF\xBB\xBF {\"s\": \"a\\\"b\\\\c\\/\\n\\u00e7\\ud83d\\ude00 \xC3\xA7\", \"n\": [0, -12, 2.5e2, 1e300, "
      "-9223372036854775809, 3000000000, -0.75], \"k\": 1, \"k\": [], \"t\": true, \"z\": null, \"o\": {}}";
  ASSERT_TRUE(t.Read(text, error)) << error;
  const LayoutValue root = t.Root();
  ASSERT_TRUE(root.IsObject());
  EXPECT_EQ(root.Size(), 7u);  // both "k" counted
  EXPECT_EQ(root.Find("s")->String(), "a\"b\\c/\n\xC3\xA7\xF0\x9F\x98\x80 \xC3\xA7");
  const LayoutValue n = *root.Find("n");
  ASSERT_EQ(n.Size(), 7u);
  EXPECT_EQ(n[0].Int(0, 10), 0);
  EXPECT_EQ(n[1].Float(), -12.0f);
  EXPECT_EQ(n[2].Int(0, 1000), 250);
  EXPECT_FALSE(n[3].Float());  // beyond float
  // One below the smallest 64-bit integer: Int gives nothing rather than a wrapped value, while
  // Float still reads it.
  EXPECT_FALSE(n[4].Int(INT32_MIN, INT32_MAX));
  EXPECT_EQ(n[4].Float(), -9223372036854775809.0f);
  EXPECT_FALSE(n[5].Int(INT32_MIN, INT32_MAX));
  EXPECT_EQ(n[6].Int(-5, 5), 0);           // a fraction is cut toward zero
  EXPECT_TRUE(root.Find("k")->IsArray());  // the last of two members of one name
  EXPECT_TRUE(root.Find("t")->Bool());
  EXPECT_TRUE(root.Find("z")->IsNull());
  EXPECT_EQ(root.Find("o")->Size(), 0u);
  EXPECT_FALSE(root.Find("missing"));
  EXPECT_EQ(root.ToJson(), nlohmann::json::parse(text.substr(3), nullptr, true, false));
}

TEST(LayoutText, ACopysStringsCarryItsNumber) {
  LayoutText t;
  std::string error;
  ASSERT_TRUE(t.Read(R"({"name": "kare{i}", "game": {"a{i}": ["{i}{i}", 1]}})", error));
  const LayoutValue copy = t.Root().InCopy(7);
  EXPECT_EQ(copy.Find("name")->String(), "kare7");
  EXPECT_EQ(copy.InCopy(3).Find("name")->String(), "kare7");  // an inner copy keeps the outer number
  // The number goes into member names and nested strings too, at each place: "{i}{i}" gives "77".
  // The number 1 is untouched, and the original below still reads "{i}".
  EXPECT_EQ(copy.Find("game")->ToJson().dump(), R"({"a7":["77",1]})");
  EXPECT_EQ(t.Root().Find("name")->String(), "kare{i}");
}

}  // namespace
}  // namespace zelvuna
