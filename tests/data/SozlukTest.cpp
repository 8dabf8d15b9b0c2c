#include <gtest/gtest.h>

#include "data/DilKod.hpp"
#include "data/IcerikOzet.hpp"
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
      {"{\"harf4\": 4, \"harf3\": {}}", "harf3 is not a list"},  // reported in the lists' order
      {"{\"harf3\": \"KAR\"", "malformed JSON"},                 // a broken text before a wrong shape
      {"", "malformed JSON"},
      {"{} {}", "malformed JSON"},
      {"{\"harf3\": [\"K\\xAR\"]}", "malformed JSON"},    // an unknown escape
      {"{\"harf3\": [\"\\udc00\"]}", "malformed JSON"},   // half a surrogate pair
      {"{\"harf3\": [\"\xC3\x28\"]}", "malformed JSON"},  // broken UTF-8
      {"{\"harf3\": [\"a\tb\"]}", "malformed JSON"},      // a raw control character
      {"{\"x\": [1, 2,]}", "malformed JSON"},
      {"{\"x\": 01}", "malformed JSON"},
      {"{\"x\": [{\"a\": tru}]}", "malformed JSON"},
      {"3", "not a JSON object"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Sozluk::Coz(c.json, err)) << c.json;
    EXPECT_EQ(err, c.error) << c.json;
  }
}

TEST(Sozluk, TheScannerReadsWhatAJsonReaderWould) {
  // Escapes, a byte-order mark, members of any other shape skipped, a member given twice keeps its
  // last, a missing one keeps its placeholders.
  Sozluk s = Parse(
      "\xEF\xBB\xBF { \"note\": {\"a\": [1, -2.5e3, true, null, {\"b\": []}], \"c\": \"]\"},\n"
      "\"harf3\": [\"X\"], \"harf3\": [\"\\u00c7AY\", \"K\\\"R\", \"\\ud83d\\ude00AB\"] }");
  EXPECT_EQ(s.harf3, (std::vector<std::string>{"ÇAY", "K\"R",
                                               "\xF0\x9F\x98\x80"
                                               "AB"}));
  EXPECT_TRUE(s.GecerliMi("ÇAY"));
  EXPECT_FALSE(s.GecerliMi("X"));
  EXPECT_EQ(s.harf4, (std::vector<std::string>{"ğKelime", "ğAnlamı"}));
}

TEST(Sozluk, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  std::string err;
  EXPECT_FALSE(Sozluk::Coz("{\"x\": " + std::string(1'000'000, '['), err));
  EXPECT_EQ(err, "malformed JSON");
  std::string deep = "{\"x\": " + std::string(100'000, '[') + std::string(100'000, ']') + ", \"harf5\": [\"KALEM\"]}";
  auto s = Sozluk::Coz(deep, err);
  ASSERT_TRUE(s) << err;
  EXPECT_TRUE(s->GecerliMi("KALEM"));
}

TEST(Sozluk, TheBinaryFormReadsAsTheJson) {
  const std::string json = kWords;
  Sozluk a = Parse(kWords);
  auto bytes = std::make_shared<std::vector<uint8_t>>(a.IkiliBicim(json));
  FileBytes file{*bytes, bytes};
  std::string err;
  auto b = Sozluk::IkiliAc(file, json, err);
  ASSERT_TRUE(b) << err;
  for (const Sozluk::Alan& alan : Sozluk::kAlanlar) EXPECT_EQ((*b).*alan.liste, a.*alan.liste) << alan.ad;
  EXPECT_TRUE(b->GecerliMi("PENCERE"));
  EXPECT_FALSE(b->GecerliMi("ELMA"));
  EXPECT_EQ(*b->SapkaBul("KAR"), 2u);
  EXPECT_EQ(*b->SapkaBul("HALA"), 3u);  // the first of equal entries, as the JSON's index
  EXPECT_TRUE(b->AyipMi("KÖTÜ"));
  EXPECT_EQ(Sozluk::IkiliAdi("content/tr/sozluk.json"), "content/tr/sozluk.bin");
}

TEST(Sozluk, ABinaryFormOfAnotherTextOrVersionIsRefused) {
  const std::string json = kWords;
  const std::vector<uint8_t> good = Parse(kWords).IkiliBicim(json);
  auto open = [&](std::vector<uint8_t> bytes, std::string_view text) {
    auto held = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    std::string err;
    auto s = Sozluk::IkiliAc(FileBytes{*held, held}, text, err);
    return s ? std::string() : err;
  };
  EXPECT_EQ(open(good, json + " "), "binary word list made from another text");
  std::vector<uint8_t> version = good;
  Yaz32(version.data() + 8, 2);
  EXPECT_EQ(open(version, json), "binary word list of another version");
  EXPECT_EQ(open({good.begin(), good.begin() + 100}, json), "not a binary word list");
  EXPECT_EQ(open({good.begin(), good.end() - 8}, json), "binary word list: yanlisKelimeler does not fit in the file");
}

TEST(Sozluk, ADamagedBinaryFormNeverReadsOutsideItself) {
  // Ends and index slots are checked as they are read, so any bytes in them give some answer.
  const std::string json = kWords;
  const std::vector<uint8_t> good = Parse(kWords).IkiliBicim(json);
  for (size_t at = 352; at < good.size(); ++at) {
    auto bad = std::make_shared<std::vector<uint8_t>>(good);
    (*bad)[at] ^= 0xFF;
    std::string err;
    auto s = Sozluk::IkiliAc(FileBytes{*bad, bad}, json, err);
    ASSERT_TRUE(s) << at;
    for (std::string_view w : {"KAR", "KEDİ", "PENCERE", "YOK"}) (void)s->GecerliMi(w);
    for (std::string_view w : s->harfSapkaAtilmis) (void)s->SapkaBul(w);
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
