/*
 * Loads small dictionaries and question lists from JSON text and checks how words are looked up,
 * how bad files are refused and how texts are broken into lines. Parse turns kWords into a Sozluk,
 * and the lookup tests query it. Some words of kWords sit in the wrong list on purpose, to show
 * that a word's own length picks the list to search. The remaining tests cover copies, built-in
 * contents, error texts and the question count.
 */
#include <gtest/gtest.h>

#include "data/DilKod.hpp"
#include "data/Soru.hpp"
#include "data/Sozluk.hpp"

namespace zelvuna {
namespace {

// A parse error fails the test but still returns the built-in dictionary, so the caller can go on
// without a crash.
Sozluk Parse(const char* json) {
  std::string err;
  auto s = Sozluk::Coz(json, err);
  EXPECT_TRUE(s) << err;
  return s ? std::move(*s) : Sozluk();
}

const char* kWords = R"({
  "harf3": ["SU", "KAR", "ÇAY"],
  "harf4": ["KEDİ", "ARI"],
  "harf5": ["KALEM", "ELMA"],
  "harf6": [], "harf7": ["PENCERE"],
  "harfSapkaAtilmis": ["KALP", "KÂR", "KAR", "HALA", "HÂLÂ", "HALA"],
  "ayipKelimeler": ["KÖTÜ"],
  "yanlisKelimeler": ["YALNIŞ", "*YANLIŞ", "HERKEZ", "*HERKES", "SONUNCU"]
})";

TEST(Sozluk, ValidWordsAreLookedUpInTheListOfTheirLength) {
  Sozluk s = Parse(kWords);
  EXPECT_TRUE(s.GecerliMi("KAR"));
  EXPECT_TRUE(s.GecerliMi("ÇAY"));  // letters, not bytes: Ç is two bytes in UTF-8
  EXPECT_TRUE(s.GecerliMi("KEDİ"));
  EXPECT_TRUE(s.GecerliMi("PENCERE"));
  EXPECT_FALSE(s.GecerliMi("ELMA"));  // four letters, listed only among the five-letter words
  EXPECT_FALSE(s.GecerliMi("ARI"));   // three letters, listed only among the four-letter words
  EXPECT_FALSE(s.GecerliMi("SU"));    // too short, whatever the list says
  EXPECT_FALSE(s.GecerliMi("kar"));   // exact, case-sensitive
  EXPECT_FALSE(s.GecerliMi("KEDI"));  // dotless I is another letter
}

TEST(Sozluk, PairListsFollowTheirRules) {
  Sozluk s = Parse(kWords);
  EXPECT_FALSE(s.SapkaBul("KALP").has_value());  // a first match at entry 0 counts as none
  // Fatal, because the next lines dereference the result.
  ASSERT_TRUE(s.SapkaBul("KAR").has_value());
  EXPECT_EQ(*s.SapkaBul("KAR"), 2u);  // the first matching entry counts
  // The shown form stands one entry before the typed one: KAR at 2 leads to KÂR at 1. This is why
  // a match at entry 0 cannot be used.
  EXPECT_EQ(s.harfSapkaAtilmis[*s.SapkaBul("KAR") - 1], "KÂR");
  EXPECT_EQ(*s.SapkaBul("HALA"), 3u);
  ASSERT_TRUE(s.YanlisBul("HERKEZ").has_value());
  // The right form follows the wrong one, and substr(1) drops its lead character.
  EXPECT_EQ(s.yanlisKelimeler[*s.YanlisBul("HERKEZ") + 1].substr(1), "HERKES");
  EXPECT_FALSE(s.YanlisBul("SONUNCU").has_value());  // no right form after it
  EXPECT_TRUE(s.AyipMi("KÖTÜ"));
  EXPECT_FALSE(s.AyipMi("KÖT"));
}

TEST(Sozluk, CopiesKeepWorkingLookups) {
  Sozluk a = Parse(kWords);
  Sozluk b = a;
  // Replacing the source shows that b looks words up in its own data and not through a.
  a = Sozluk();
  EXPECT_TRUE(b.GecerliMi("KALEM"));
  EXPECT_FALSE(a.GecerliMi("KALEM"));
  Sozluk c = std::move(b);
  EXPECT_TRUE(c.GecerliMi("KALEM"));
}

TEST(Sozluk, BuiltInContentsAreThePlaceholders) {
  Sozluk s;
  EXPECT_EQ(s.harf3, (std::vector<std::string>{"ğKelime", "ğAnlamı"}));
  EXPECT_EQ(s.yanlisKelimeler.size(), 2u);
  EXPECT_EQ(Soru().liste, (std::vector<std::string>{"BLUE", "A color"}));
}

TEST(Sozluk, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"{\"harf3\": [\"KAR\"", "malformed JSON"},
      {"[\"KAR\"]", "not a JSON object"},
      {"{\"harf3\": \"KAR\"}", "harf3 is not a list"},
      {"{\"harf4\": [\"KEDİ\", 4]}", "harf4 holds something other than text"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Sozluk::Coz(c.json, err)) << c.json;
    EXPECT_EQ(err, c.error) << c.json;
  }
}

// Two entries make a question: nine entries give 9 / 2 = 4.
TEST(Soru, QuestionCountIgnoresAnOddLastEntry) {
  std::string err;
  auto s = Soru::Coz(R"({"liste": ["A","a","B","b","C","c","D","d","E"]})", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->Sayi(), 4);
}

TEST(DilKod, ThreeSpacesBecomeLineBreaks) {
  // Spaces are taken in threes from the left: six give two breaks, and four give one break with a
  // space left over.
  EXPECT_EQ(UcBoslukSatir("bir   iki      üç    dört"), "bir\niki\n\nüç\n dört");
}

}  // namespace
}  // namespace zelvuna
