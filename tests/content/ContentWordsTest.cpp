/*
 * Feeds the word content checker with word lists, questions and meanings, and reads back its
 * violation count and its printed report. Two tests point it at a directory on disk; the others
 * hand JSON texts straight to CheckWordFiles, so a case needs no files. The Turkish cases start
 * from one valid set of fixtures and change a spot of it with Replace, so that a violation can be
 * traced to that change. The fixtures and the rules of SmallTurkish fit each other word for word,
 * so a change to one has to be checked against the other.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ContentCheckWords.hpp"

namespace zelvuna {
namespace {

// The shipped content passes every rule.
TEST(ContentWords, CommittedContentPasses) {
  std::ostringstream out;
  const bool ok = CheckWordContent(ZELVUNA_SOURCE_DIR "/content", out);
  EXPECT_TRUE(ok) << out.str();
  // Passing is not enough: the report must also hold the Turkish word counts and the question
  // summary, which shows that the lists were counted.
  EXPECT_NE(out.str().find("tr: harf3 "), std::string::npos);
  EXPECT_NE(out.str().find("questions; answers by length"), std::string::npos);
}

TEST(ContentWords, MissingDirectoryIsReported) {
  std::ostringstream out;
  // A directory that cannot be opened must give false and a message, not an empty pass.
  EXPECT_FALSE(CheckWordContent(ZELVUNA_SOURCE_DIR "/no-such-content-dir", out));
  EXPECT_NE(out.str().find("cannot read"), std::string::npos);
}

// A small valid Turkish pair of files; each case below breaks one rule.
WordContentRules SmallTurkish() {
  // Starts from the real Turkish rules and swaps the lists that name particular words for ones the
  // small fixture meets. Without this the fixture would be held to forms it does not contain.
  WordContentRules rules = TurkishWordRules();
  // Exactly the number of pairs in kSorular, so taking one pair away is enough to fall below the
  // minimum.
  rules.minQuestions = 4;
  rules.validForms = {"KİTAPÇI"};
  rules.invalidForms = {"KİTAPI"};
  rules.rudeForms = {"GÖT"};
  rules.circumflexForms = {{"KÂTİP", "KATİP"}};
  return rules;
}

// Eight words in the lists by length: 3 + 2 + 1 + 1 + 1. The circumflex list goes in pairs, the
// form shown and then the form typed; the misspelling list pairs a wrong form with the right one,
// which is marked by a leading '#'.
const std::string kSozluk = R"({
"harf3": ["GÖZ", "KAR", "KİR"],
"harf4": ["KEDİ", "ELMA"],
"harf5": ["KİTAP"],
"harf6": ["GELMEK"],
"harf7": ["KİTAPÇI"],
"harfSapkaAtilmis": ["KÂTİP", "KATİP"],
"ayipKelimeler": ["GÖT"],
"yanlisKelimeler": ["HERKEZ", "#HERKES"]
})";

// Answers and clues take turns. ÇİKOLATA has eight letters, a length for which the fixture has no
// word list, and still counts as a valid answer; the shorter answers must stand in kSozluk.
const std::string kSorular = R"({"liste": ["KEDİ", "Miyavlayan ev hayvanı", "GÖZ", "Görme organı",
"GELMEK", "Bir yere varmak", "ÇİKOLATA", "Kakaodan yapılan tatlı"]})";

struct Case {
  const char* name;
  const char* from;  // text replaced in the fixture
  const char* to;
  // True edits kSozluk, false edits kSorular; the other text goes in unchanged.
  bool inSozluk;
  const char* expected;  // part of the violation line
};

// The texts to replace carry quotes, brackets or a neighbouring word because Replace changes just
// the first match. "KEDİ" with the start of its clue, for example, pins the edit to that question.
// Each row must still match its fixture, so a reworded fixture means reworded rows.
const Case kCases[] = {
    {"malformed json", "\"harf3\": [", "\"harf3\" [", true, "not valid JSON"},
    {"missing list", "\"ayipKelimeler\"", "\"ayip\"", true, "ayipKelimeler: missing"},
    {"word of wrong length", "\"KAR\"", "\"KARA\"", true, "not 3 letters"},
    {"lower case word", "\"KAR\"", "\"kar\"", true, "letters the wheel cannot show"},
    {"dotless i in place of dotted", "\"KİR\"", "\"KIR\"", true, ""},
    {"circumflex in dictionary", "\"KAR\"", "\"KÂR\"", true, "letters the wheel cannot show"},
    {"duplicate word", "\"KİR\"", "\"KAR\"", true, "listed twice"},
    {"rude word in dictionary", "\"KİR\"", "\"GÖT\"", true, "rude word listed in the dictionary"},
    {"circumflex typed form valid", "\"KATİP\"]", "\"KİTAP\"]", true, "typed form is a valid word"},
    {"circumflex show form typable", "[\"KÂTİP\"", "[\"KATİB\"", true, "shown form is typable"},
    {"odd pair list", "\"#HERKES\"]", "\"#HERKES\", \"X\"]", true, "odd number of entries"},
    {"misspelling is a word", "[\"HERKEZ\"", "[\"KEDİ\"", true, "wrong form is a valid word"},
    {"correct form without lead", "\"#HERKES\"", "\"HERKES\"", true, "does not start with '#'"},
    {"answer not in dictionary", "\"KEDİ\", \"Miyavlayan", "\"KEDİS\", \"Miyavlayan", false,
     "answer missing from the dictionary"},
    {"answer too long", "\"ÇİKOLATA\"", "\"ÇİKOLATALAR\"", false, "answer is not 3 to 8 letters"},
    {"answer off the wheel", "\"ÇİKOLATA\"", "\"QUARTERS\"", false, "wheel cannot show"},
    {"answer repeated", "\"GELMEK\", \"Bir", "\"KEDİ\", \"Bir", false, "answer repeated"},
    {"rude answer", "\"ÇİKOLATA\"", "\"GÖT\"", false, "answer is a rude word"},
    {"clue holds the answer", "Miyavlayan ev hayvanı", "Kedigillerden ev hayvanı", false, "or its stem"},
    {"clue holds the verb stem", "Bir yere varmak", "Bir yere gelip ulaşmak", false, "or its stem"},
    {"clue with Turkish capitals", "Görme organı", "gözlük takılan organ", false, "or its stem"},
    {"clue holds a short root", "Görme organı", "Gö ile başlayan organ", false, "or its stem"},
    {"answer inside a clue word", "Miyavlayan ev hayvanı", "Miyavlayan ankedi", false, "or its stem"},
    {"a word the answer opens with inside a clue word", "\"ÇİKOLATA\", \"Kakaodan yapılan tatlı\"",
     "\"KİTAPLIK\", \"Ciltkitaplara konan raf\"", false, "or its stem"},
    {"too few questions", ", \"ÇİKOLATA\", \"Kakaodan yapılan tatlı\"", "", false, "fewer than 4"},
    {"odd question list", ", \"Kakaodan yapılan tatlı\"]", "]", false, "odd number of entries"},
    {"clue repeated across a line break", "Bir yere varmak", "Miyavlayan   ev hayvanı", false,
     "clue repeated: question 0 has it"},
    {"rude word in a clue", "Kakaodan yapılan tatlı", "Kakaodan yapılan göt", false, "clue holds the rude word GÖT"},
    {"inflected rude word in a clue", "Kakaodan yapılan tatlı", "Göte yapılan tatlı", false,
     "clue holds the rude word GÖTE"},
    {"false form in the dictionary", "\"GELMEK\"]", "\"GELMEK\", \"KİTAPI\"]", true, "KİTAPI\": is a false form"},
    {"rude form in the dictionary", "\"KEDİ\", \"ELMA\"]", "\"KEDİ\", \"ELMA\", \"GÖTE\"]", true,
     "\"GÖT\": its form GÖTE is a valid word"},
    {"rude form as an answer", "\"ÇİKOLATA\"", "\"GÖTLERDE\"", false, "answer is a form of a rude word"},
    {"listed valid form missing", "\"KİTAPÇI\"]", "\"KİTAPÇA\"]", true, "KİTAPÇI\": must be a valid word"},
    {"circumflex form missing", "[\"KÂTİP\", \"KATİP\"]", "[\"MEKÂN\", \"MEKAN\"]", true, "must show KÂTİP"},
};

// Works on its own copy and changes the first match only. A text that is not found fails the test
// but does not stop it, so a row that no longer fits its fixture cannot pass unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
  // The guard is needed because std::string::replace throws when given npos as its position.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The baseline for the cases below: with no edit there are no violations, so what they report
// comes from their edit. The counts follow from the fixture, three words in harf3 and two in
// harf4.
TEST(ContentWords, SmallFixturePasses) {
  std::ostringstream out;
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), kSozluk, kSorular, out), 0u) << out.str();
  EXPECT_NE(out.str().find("tr: harf3 3 harf4 2"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("4 questions"), std::string::npos) << out.str();
}

TEST(ContentWords, EachBrokenRuleIsReported) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string sozluk = c.inSozluk ? Replace(kSozluk, c.from, c.to) : kSozluk;
    const std::string sorular = c.inSozluk ? kSorular : Replace(kSorular, c.from, c.to);
    std::ostringstream out;
    // The files are checked whole each time, so one edit may break more than one rule. That is why
    // the count below is only a lower bound and the expected text decides.
    const size_t violations = CheckWordFiles(SmallTurkish(), sozluk, sorular, out);
    // A case with no expected text is an edit that must be allowed, so it wants a count of zero
    // instead of a line in the report.
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(violations, 0u) << out.str();
      continue;
    }
    EXPECT_GE(violations, 1u);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

// A form of a rude word that is a word of its own stays valid only when it is listed as
// innocent; the softened and the kept final consonant are both derived.
TEST(ContentWords, InnocentFormsOfRudeWordsAreListed) {
  // Both added words are GÖT with a vowel ending, one keeping the T and one softening it to D.
  // Each counts once, hence exactly two violations.
  const std::string sozluk = Replace(kSozluk, "\"KEDİ\", \"ELMA\"]", "\"KEDİ\", \"ELMA\", \"GÖTÜ\", \"GÖDÜ\"]");
  std::ostringstream unlisted;
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), sozluk, kSorular, unlisted), 2u) << unlisted.str();
  EXPECT_NE(unlisted.str().find("its form GÖDÜ is a valid word"), std::string::npos) << unlisted.str();
  std::ostringstream listed;
  // The list of innocent forms takes one word a line, skips lines opening with '#' and accepts
  // both kinds of line ending.
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), sozluk, kSorular, listed, "# reviewed\nGÖTÜ\r\nGÖDÜ\n"), 0u) << listed.str();
  std::ostringstream contradiction;
  // The dictionary is the untouched one here, so the single violation comes from GÖT standing both
  // among the rude words and among the innocent forms.
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), kSozluk, kSorular, contradiction, "GÖT\n"), 1u) << contradiction.str();
  EXPECT_NE(contradiction.str().find("also listed as an innocent form"), std::string::npos);
}

// The meanings file: every answer has one; a pointer leads to a meaning of its own; a meaning is
// one short line that repeats no word of its own and holds no rude word.
const std::string kAnlamlar = R"({"anlamlar": ["ÇİKOLATA", "Kakaodan yapılan tatlı", "EV", "Barınılan yapı",
"GELMEK", "Bir yere varmak", "GÖZ", "Görme organı", "KAR", "Kışın yağan beyaz taneler", "KARA", "=KAR",
"KEDİ", "Miyavlayan hayvan"]})";

TEST(ContentWords, MeaningsAreCheckedWhenGiven) {
  std::ostringstream fine;
  // The two empty texts are the innocent forms and the reviewed clue coincidences; the meanings
  // come last. The calls above leave them out, and then no meanings are asked for.
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), kSozluk, kSorular, fine, "", "", kAnlamlar), 0u) << fine.str();
  // A family name built on the word names the family: it may open the meaning.
  std::ostringstream family;
  // The same word is refused in a clue, where it would give KEDİ away, but may open a meaning.
  const std::string kedigiller = Replace(kAnlamlar, "Miyavlayan hayvan", "Kedigillerden, miyavlayan hayvan");
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), kSozluk, kSorular, family, "", "", kedigiller), 0u) << family.str();
  // Seven words have an entry; KARA only points at KAR, which leaves six meanings of their own. Of
  // the seven, GELMEK, GÖZ, KAR and KEDİ are among the eight dictionary words.
  EXPECT_NE(fine.str().find("tr: 7 words with a meaning (6 of their own), 4 of 8 dictionary words"), std::string::npos)
      << fine.str();
  // One character past the limit of 100.
  const std::string uzun(101, 'a');
  // The first three rows are the ways a pointer can fail: at itself, at a word with no entry, and
  // at a word that is itself a pointer (KARA leads on to KAR).
  const struct {
    const char* from;
    std::string to;
    const char* expected;
  } cases[] = {
      {"\"KARA\", \"=KAR\"", "\"KARA\", \"=KARA\"", "points at KARA"},
      {"\"KARA\", \"=KAR\"", "\"KARA\", \"=EVLER\"", "points at EVLER"},
      {"\"EV\", \"Barınılan yapı\"", "\"EV\", \"=KARA\"", "points at KARA"},
      {"Barınılan yapı", uzun, "longer than 100 characters"},
      {"Barınılan yapı", "Barınılan   yapı", "more than one line"},
      {"Barınılan yapı", "Barınılan yapı ", "ending with a space"},
      {"Miyavlayan hayvan", "Kedicik denen hayvan", "repeats the word: KEDİCİK"},
      {"Bir yere varmak", "Gelip bir yere varmak", "repeats the word: GELİP"},
      {"Görme organı", "Göte yakın organ", "rude word GÖTE"},
      {"\"GÖZ\", \"Görme organı\", ", "", "GÖZ\": answer without a meaning"},
      {"\"KARA\", \"=KAR\"", "\"GÖT\", \"Bir yer\", \"KARA\", \"=GÖT\"", "names the rude word GÖT"},
      {"\"KARA\", \"=KAR\"", "\"GÖTE\", \"=KAR\", \"KARA\", \"=KAR\"", "a rude word has a meaning"},
      {"\"EV\", \"Barınılan yapı\"", "\"ev\", \"Barınılan yapı\"", "letters the wheel cannot show"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::ostringstream out;
    EXPECT_GE(CheckWordFiles(SmallTurkish(), kSozluk, kSorular, out, "", "", Replace(kAnlamlar, c.from, c.to)), 1u);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

// A clue word that holds its answer by chance passes once it is reviewed and listed.
TEST(ContentWords, ListedCoincidenceInsideAClueWordPasses) {
  const std::string sorular = Replace(kSorular, "Miyavlayan ev hayvanı", "Miyavlayan ankedi");
  std::ostringstream out;
  // A line names the answer and then the clue word that may hold it.
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), kSozluk, sorular, out, "", "# reviewed\nKEDİ ANKEDİ\n"), 0u) << out.str();
  std::ostringstream otherAnswer;
  // The exception belongs to the pair, not to the clue word: ANKEDİ listed for GÖZ does not excuse
  // it for KEDİ.
  EXPECT_EQ(CheckWordFiles(SmallTurkish(), kSozluk, sorular, otherAnswer, "", "GÖZ ANKEDİ\n"), 1u) << otherAnswer.str();
}

// English forms: -s, -es, -ed (doubled or not, e kept), -ing (e dropped, doubled).
TEST(ContentWords, EnglishRudeFormsAreDerived) {
  // Each listed form takes another path: a plain -S, a doubled T before -ED, and a dropped E
  // before -ING. WANK stands in the dictionary but not among this fixture's rude words, so it must
  // not be reported.
  const std::string sozluk = R"({"harf3": ["CAT"], "harf4": ["WANK"], "harf5": ["FUCKS", "CRAPS"],
"harf6": ["RAPING"], "harf7": ["TWATTED"], "harfSapkaAtilmis": [],
"ayipKelimeler": ["FUCK", "CRAP", "TWAT", "RAPE"], "yanlisKelimeler": []})";
  WordContentRules rules = EnglishWordRules();
  rules.minQuestions = 1;
  // A listed valid form that the dictionary lacks is a violation, so the lists of the real rules
  // are emptied for this tiny dictionary.
  rules.validForms.clear();
  rules.rudeForms.clear();
  std::ostringstream out;
  // The count is not looked at, only the lines: CRAPS is passed as an innocent form and must be
  // missing from them.
  CheckWordFiles(rules, sozluk, R"({"liste": ["CAT", "A pet that purrs"]})", out, "CRAPS\n");
  for (const char* form : {"FUCKS", "TWATTED", "RAPING"})
    EXPECT_NE(out.str().find(std::string("its form ") + form + " is a valid word"), std::string::npos) << form;
  EXPECT_EQ(out.str().find("CRAPS is a valid word"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("WANK\""), std::string::npos) << out.str();
}

TEST(ContentWords, EnglishRulesUseEnglishCapitals) {
  const std::string sozluk = R"({"harf3": ["CAT", "SUN"], "harf4": [], "harf5": [], "harf6": [], "harf7": [],
"harfSapkaAtilmis": [], "ayipKelimeler": [], "yanlisKelimeler": []})";
  WordContentRules rules = EnglishWordRules();
  rules.minQuestions = 2;
  rules.validForms.clear();
  rules.rudeForms.clear();
  std::ostringstream ok;
  EXPECT_EQ(CheckWordFiles(rules, sozluk, R"({"liste": ["CAT", "A pet that purrs", "SUN", "It shines by day"]})", ok),
            0u)
      << ok.str();
  std::ostringstream bad;
  // One violation for each question: "bobcat" holds CAT at its end and "Sunny" opens with SUN.
  EXPECT_EQ(CheckWordFiles(rules, sozluk, R"({"liste": ["CAT", "A pet like a bobcat", "SUN", "Sunny star"]})", bad), 2u)
      << bad.str();
}

}  // namespace
}  // namespace zelvuna
