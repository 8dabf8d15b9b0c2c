#pragma once
// `zelvuna content check` for the word lists and question files: validates every rule the
// game's judgement relies on (letters the wheel can show, per-length lists, rude words and
// every form of them kept out of the dictionary, pair lists that a typed word can only match
// at their first entry, answers that fit the wheel and are in the dictionary, clues that do
// not give the answer, repeat no other clue and hold no rude word) and prints the counts and
// every violation with its entry.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvuna {

// What one language's files must satisfy.
struct WordContentRules {
  std::string language;                        // folder name under the content directory: "tr", "en"
  std::vector<std::string> wheelLetters;       // every capital the letter wheel can show (UTF-8)
  std::vector<std::string> circumflexLetters;  // capitals only a shown form may carry
  size_t minQuestions = 0;
  bool turkishCase = false;  // i -> İ and ı -> I when clues are compared in capitals
  // Forms the inflection rules must get right: each must be a valid word, must not be one,
  // or must be refused as rude; and typed forms that must show their circumflex form.
  std::vector<std::string> validForms;
  std::vector<std::string> invalidForms;
  std::vector<std::string> rudeForms;
  std::vector<std::pair<std::string, std::string>> circumflexForms;  // shown, typed
};

WordContentRules TurkishWordRules();
WordContentRules EnglishWordRules();

// The character that precedes every correct form in the misspelling pairs; no letter of
// either wheel, so a typed word can never equal a correct form.
inline constexpr char kYanlisDogruOnEki = '#';

// Checks one language given the text of its two files, of the list of reviewed innocent forms
// of rude words and of the reviewed clue words that hold a part of their answer by chance
// ("ANSWER WORD"; both lists one entry per line, "#" comments; may be empty); prints counts and
// violations to `out` and returns the number of violations.
// The meanings file's text is checked too when it is given (empty: not checked).
size_t CheckWordFiles(const WordContentRules& rules, std::string_view sozlukJson, std::string_view sorularJson,
                      std::ostream& out, std::string_view innocentText = {}, std::string_view coincidenceText = {},
                      std::string_view anlamlarJson = {});

// The file beside sozluk.json that lists the innocent forms of rude words.
inline constexpr const char* kInnocentFormsFile = "ayip-masum.txt";
// The file beside it that lists clue words holding a part of their answer by chance.
inline constexpr const char* kClueCoincidencesFile = "ipucu-masum.txt";
// The meanings of the words, beside the word lists (the game reads it when a meaning is first asked for).
inline constexpr const char* kMeaningsFile = "anlamlar.json";

// Reads <contentDir>/{tr,en}/{sozluk,sorular}.json and checks both languages.
// True when there is no violation.
bool CheckWordContent(const std::string& contentDir, std::ostream& out);

}  // namespace zelvuna
