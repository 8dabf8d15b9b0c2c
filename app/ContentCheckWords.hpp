#pragma once
// `zelvuna content check` for the word lists and question files: validates every rule the
// game's judgement relies on (letters the wheel can show, per-length lists, rude words kept
// out of the dictionary, pair lists that a typed word can only match at their first entry,
// answers that fit the wheel and are in the dictionary, clues that do not give the answer)
// and prints the counts and every violation with its entry.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

// What one language's files must satisfy.
struct WordContentRules {
  std::string language;                        // folder name under the content directory: "tr", "en"
  std::vector<std::string> wheelLetters;       // every capital the letter wheel can show (UTF-8)
  std::vector<std::string> circumflexLetters;  // capitals only a shown form may carry
  size_t minQuestions = 0;
  bool turkishCase = false;  // i -> İ and ı -> I when clues are compared in capitals
};

WordContentRules TurkishWordRules();
WordContentRules EnglishWordRules();

// The character that precedes every correct form in the misspelling pairs; no letter of
// either wheel, so a typed word can never equal a correct form.
inline constexpr char kYanlisDogruOnEki = '#';

// Checks one language given the text of its two files; prints counts and violations to
// `out` and returns the number of violations.
size_t CheckWordFiles(const WordContentRules& rules, std::string_view sozlukJson, std::string_view sorularJson,
                      std::ostream& out);

// Reads <contentDir>/{tr,en}/{sozluk,sorular}.json and checks both languages.
// True when there is no violation.
bool CheckWordContent(const std::string& contentDir, std::ostream& out);

}  // namespace zelvuna
