#include <gtest/gtest.h>

#include "data/Anlam.hpp"

namespace zelvuna {
namespace {

Anlam Oku(const char* json) {
  std::string hata;
  auto a = Anlam::Coz(json, hata);
  EXPECT_TRUE(a.has_value()) << hata;
  return a.value_or(Anlam{});
}

// A word shows its own meaning; a form its lemma's, naming the lemma; the order of the file does
// not matter, since what is read from disk is not trusted to be sorted.
TEST(Anlam, AFormShowsItsLemmasMeaningInAFileOfAnyOrder) {
  const Anlam a = Oku(R"({"anlamlar": ["EVLERDE", "=EV", "KEDİ", "Miyavlayan hayvan", "EV", "Barınılan yapı"]})");
  EXPECT_EQ(a.Sayi(), 3u);
  auto kedi = a.Bul("KEDİ");
  ASSERT_TRUE(kedi);
  EXPECT_EQ(kedi->kok, "");
  EXPECT_EQ(kedi->anlam, "Miyavlayan hayvan");
  auto evlerde = a.Bul("EVLERDE");
  ASSERT_TRUE(evlerde);
  EXPECT_EQ(evlerde->kok, "EV");
  EXPECT_EQ(evlerde->anlam, "Barınılan yapı");
  EXPECT_FALSE(a.Bul("KÖPEK"));
}

// A damaged file: a pointer to nothing, to another pointer, or an empty meaning gives no meaning,
// and never loops.
TEST(Anlam, ABrokenPointerGivesNoMeaning) {
  const Anlam a = Oku(R"({"anlamlar": ["A", "=B", "B", "=A", "C", "=YOK", "D", "", "E", "=D", "F"]})");
  for (const char* w : {"A", "B", "C", "D", "E", "F", ""}) EXPECT_FALSE(a.Bul(w)) << w;
}

TEST(Anlam, AFileOfAnotherShapeIsRefused) {
  for (const char* json : {"", "[]", R"({"anlamlar": "EV"})", R"({"anlamlar": ["EV", 3]})", "{\"anlamlar\": [\"EV\""}) {
    std::string hata;
    EXPECT_FALSE(Anlam::Coz(json, hata)) << json;
    EXPECT_FALSE(hata.empty()) << json;
  }
}

TEST(Anlam, LemmasAreNamedInLowerCaseWithTheLanguagesCasing) {
  EXPECT_EQ(KucukYaz("IŞIKLI İĞNE", 0), "ışıklı iğne");
  EXPECT_EQ(KucukYaz("ÇÖĞÜŞ", 0), "çöğüş");
  EXPECT_EQ(KucukYaz("IVY", 1), "ivy");
}

}  // namespace
}  // namespace zelvuna
