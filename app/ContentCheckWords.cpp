#include "ContentCheckWords.hpp"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "ContentCheckRudeForms.hpp"
#include "ContentCheckWordBinary.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {
namespace {

using Json = nlohmann::json;

constexpr size_t kMinWord = 3;
constexpr size_t kMaxDictionaryWord = 7;
constexpr size_t kMaxAnswer = 8;
constexpr size_t kMaxClueLetters = 100;
constexpr size_t kMinInnerPart = 4;
constexpr size_t kMaxMeaningLetters = 100;
constexpr std::string_view kFormOf = "=";
// 32u << 20 is 33554432 bytes, the limit for a single content file.
constexpr size_t kMaxFileBytes = 32u << 20;
// The list at index k holds the words of k + 3 letters; CheckSozluk relies on this order.
constexpr std::array<const char*, 5> kLengthLists = {"harf3", "harf4", "harf5", "harf6", "harf7"};

// ---- UTF-8 ------------------------------------------------------------------------------

// Splits valid UTF-8 into code points (each as its bytes). The JSON reader has already
// refused invalid UTF-8, so a malformed sequence only ends the split early.
std::vector<std::string> CodePoints(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (lead >= 0xF0) {
      n = 4;
    } else if (lead >= 0xE0) {
      n = 3;
    } else if (lead >= 0xC0) {
      n = 2;
    }
    // A sequence that runs past the end is dropped, so each piece handed on has all the bytes its
    // lead byte promises, as Decode needs.
    if (i + n > s.size()) break;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Expects one non-empty piece from CodePoints. İ is C4 B0: the low five bits of C4 are 4 and the
// low six of B0 are 0x30, so 4 << 6 | 0x30 gives 0x130.
uint32_t Decode(const std::string& cp) {
  const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(cp[k])); };
  switch (cp.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
      return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default:
      return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
  }
}

// Stops at three bytes, which is enough for its caller: ClueWords passes letters up to 0x24F. The
// value 0x130 gives C4 B0 again.
std::string Encode(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Besides A to Z this takes the accented Latin block, leaving out the signs × (0xD7) and ÷ (0xF7)
// that sit inside it. Digits, apostrophes and hyphens are no letters and so end a word.
bool IsLetter(uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Capital of one Latin letter; with Turkish casing i -> İ and ı -> I.
uint32_t Upper(uint32_t c, bool turkish) {
  // Must come before the a to z rule, which would turn the Turkish i into a plain I.
  if (turkish && c == 'i') return 0x130;
  // ı is 0x131, an odd number; the odd-to-even rule below would make it 0x130, which is İ.
  if (c == 0x131) return 'I';
  if (c >= 'a' && c <= 'z') return c - 32;
  // These capitals lie 32 lower: ç 0xE7 becomes Ç 0xC7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // Here a capital sits just before its small letter: ğ 0x11F becomes Ğ 0x11E, and ş 0x15F becomes
  // Ş 0x15E.
  if (c >= 0x100 && c <= 0x17F && (c % 2) == 1 && c != 0x131) return c - 1;
  return c;
}

// The clue's words, in capitals.
std::vector<std::string> ClueWords(std::string_view clue, bool turkish) {
  std::vector<std::string> words;
  std::string current;
  for (const auto& cp : CodePoints(clue)) {
    const uint32_t c = Decode(cp);
    if (IsLetter(c)) {
      current += Encode(Upper(c, turkish));
    } else if (!current.empty()) {
      words.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is emptied before the next word starts.
      current.clear();
    }
  }
  // A clue that ends in a letter has no separator after its last word, which is saved here.
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// substr clips at the end of s, so a text shorter than the prefix compares unequal instead of
// failing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// ---- one language ---------------------------------------------------------------------

class LanguageCheck {
 public:
  // Rules and stream are held by reference and must outlive the checker; the letter lists are
  // copied into sets for quick lookups.
  LanguageCheck(const WordContentRules& rules, std::ostream& out)
      : rules_(rules),
        out_(out),
        wheel_(rules.wheelLetters.begin(), rules.wheelLetters.end()),
        circumflex_(rules.circumflexLetters.begin(), rules.circumflexLetters.end()) {}

  size_t Run(std::string_view sozlukJson, std::string_view sorularJson, std::string_view innocentText,
             std::string_view coincidenceText, std::string_view anlamlarJson) {
    for (const auto& line : ListLines(innocentText)) innocent_.insert(line);
    for (const auto& line : ListLines(coincidenceText)) coincidences_.insert(line);
    const Json sozluk = Parse("sozluk.json", sozlukJson);
    const Json sorular = Parse("sorular.json", sorularJson);
    if (sozluk.is_object()) {
      CheckSozluk(sozluk);
      CheckForms();
    }
    if (sorular.is_object()) CheckSorular(sorular);
    if (!anlamlarJson.empty()) {
      const Json anlamlar = Parse(kMeaningsFile, anlamlarJson);
      if (anlamlar.is_object()) CheckMeanings(Strings(anlamlar, kMeaningsFile, "anlamlar"));
    }
    PrintCounts();
    return violations_;
  }

 private:
  void Violation(const std::string& where, const std::string& entry, const std::string& what) {
    ++violations_;
    out_ << "  VIOLATION " << rules_.language << "/" << where;
    // The entry is left out for findings about a whole list or file.
    if (!entry.empty()) out_ << " \"" << entry << "\"";
    out_ << ": " << what << "\n";
  }

  // Gives the place in the file's own counting, from zero: entry 4 of ayipKelimeler reads
  // ayipKelimeler[4].
  static std::string At(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

  // Hands back the value even when it is unusable; Run tests is_object before going on. With
  // exceptions off, a parse error arrives as a discarded value.
  Json Parse(const std::string& file, std::string_view text) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
      Violation(file, "", "not valid JSON in UTF-8");
    } else if (!j.is_object()) {
      Violation(file, "", "not a JSON object");
    }
    return j;
  }

  // The member as a list of strings; a violation (and an empty list) when it is missing or
  // holds anything else.
  std::vector<std::string> Strings(const Json& obj, const std::string& file, const std::string& name) {
    std::vector<std::string> list;
    const auto it = obj.find(name);
    if (it == obj.end() || !it->is_array()) {
      Violation(file + " " + name, "", "missing or not an array");
      return list;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& e = (*it)[i];
      if (e.is_string()) {
        list.push_back(e.get<std::string>());
      } else {
        Violation(file + " " + At(name, i), "", "not a string");
        // An empty string keeps the place of the bad entry, so the later indexes in messages stay
        // right and lists read in pairs do not shift by one.
        list.emplace_back();
      }
    }
    return list;
  }

  // True when each letter of the word is on the wheel. An empty word is not typable, so the
  // callers need no separate test for it.
  bool Typable(const std::string& word) const {
    const auto cps = CodePoints(word);
    if (cps.empty()) return false;
    for (const auto& cp : cps) {
      if (wheel_.count(cp) == 0) return false;
    }
    return true;
  }

  bool HasCircumflex(const std::string& word) const {
    for (const auto& cp : CodePoints(word)) {
      if (circumflex_.count(cp) != 0) return true;
    }
    return false;
  }

  // Counts letters, not bytes: KİTABI has 6 letters in 7 bytes.
  static size_t Letters(const std::string& word) { return CodePoints(word).size(); }

  bool InDictionary(const std::string& word) const { return dictionary_.count(word) != 0; }

  // The lines of a reviewed list: one entry a line, "#" comments.
  static std::vector<std::string> ListLines(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> DerivedForms(const std::string& word) const {
    return rules_.turkishCase ? TurkishNounForms(word) : EnglishInflections(word);
  }

  // Fills the dictionary from all five lists before the other lists are looked at, since those
  // must not overlap with it. Rude words come next, then circumflex pairs, then misspellings,
  // which are compared with both.
  void CheckSozluk(const Json& sozluk) {
    const std::string file = "sozluk.json";
    for (size_t k = 0; k < kLengthLists.size(); ++k) {
      const std::string name = kLengthLists[k];
      // harf5 is at index 2, and 2 + 3 asks for 5 letters.
      const size_t want = k + kMinWord;
      const auto list = Strings(sozluk, file, name);
      lengthCounts_[name] = list.size();
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string& w = list[i];
        if (!Typable(w)) Violation(file + " " + At(name, i), w, "letters the wheel cannot show");
        if (Letters(w) != want) Violation(file + " " + At(name, i), w, "not " + std::to_string(want) + " letters");
        // One set serves the five lists, so a word repeated in another list is caught too. A word
        // with other faults is still added, which spares the later checks follow-up messages about
        // it being missing.
        if (!dictionary_.insert(w).second) Violation(file + " " + At(name, i), w, "listed twice");
      }
    }
    CheckRude(Strings(sozluk, file, "ayipKelimeler"));
    CheckCircumflex(Strings(sozluk, file, "harfSapkaAtilmis"));
    CheckMisspellings(Strings(sozluk, file, "yanlisKelimeler"));
  }

  // Works in two passes: the listed words themselves, then the forms derived from them. Fills
  // rude_ and rudeForms_, which the pair lists, the answers and the clues are tested against
  // afterwards.
  void CheckRude(const std::vector<std::string>& list) {
    const std::string where = "sozluk.json ayipKelimeler";
    rudeCount_ = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string& w = list[i];
      if (!Typable(w) || Letters(w) < kMinWord) Violation(At(where, i), w, "not a typable word of 3 letters or more");
      if (InDictionary(w)) Violation(At(where, i), w, "rude word listed in the dictionary");
      if (innocent_.count(w) != 0) Violation(At(where, i), w, "rude word also listed as an innocent form");
      if (!rude_.insert(w).second) Violation(At(where, i), w, "listed twice");
    }
    // Every form of a rude word is refused: none of the forms derived again here may be a
    // valid word, unless it was reviewed as an innocent word in its own right.
    for (size_t i = 0; i < list.size(); ++i) {
      for (const auto& form : DerivedForms(list[i])) {
        // Forms outside 3 to 8 letters can be neither a dictionary word nor an answer.
        // Eight-letter forms are kept although the dictionary lists end at seven, because answers
        // and clue words are compared with them as well.
        if (Letters(form) < kMinWord || Letters(form) > kMaxAnswer || innocent_.count(form) != 0) continue;
        rudeForms_.insert(form);
        if (InDictionary(form)) Violation(At(where, i), list[i], "its form " + form + " is a valid word");
      }
    }
  }

  // The table of forms the inflection rules must get right.
  void CheckForms() {
    // Runs after CheckSozluk, as it looks in the sets filled there. The tables are fixed samples
    // from the rules, so a change in how the lists are generated shows up here as a named word.
    const std::string where = "sozluk.json";
    for (const auto& w : rules_.validForms) {
      if (!InDictionary(w)) Violation(where, w, "must be a valid word");
    }
    for (const auto& w : rules_.invalidForms) {
      if (InDictionary(w)) Violation(where, w, "is a false form and must not be a valid word");
    }
    for (const auto& w : rules_.rudeForms) {
      // The form must stand in the rude list itself; being derivable from another entry does not
      // count.
      if (rude_.count(w) == 0 || InDictionary(w)) Violation(where, w, "is a rude form and must be refused");
    }
    for (const auto& [shown, typed] : rules_.circumflexForms) {
      const auto it = circumflexShown_.find(typed);
      // Fails both when the typed form has no pair and when its pair shows a different word.
      if (it == circumflexShown_.end() || it->second != shown) {
        Violation(where + " harfSapkaAtilmis", typed, "must show " + shown);
      }
    }
  }

  // Pairs: the shown form (with a circumflex, so never typable) and the typed form, which is
  // the shown form without circumflexes and no valid word of its own.
  void CheckCircumflex(const std::vector<std::string>& list) {
    const std::string where = "sozluk.json harfSapkaAtilmis";
    if (list.size() % 2 != 0) Violation(where, "", "odd number of entries");
    circumflexPairs_ = list.size() / 2;
    // Steps by pairs and stops before an unpaired last entry, which has been reported above.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      const std::string& show = list[i];
      const std::string& typed = list[i + 1];
      if (!HasCircumflex(show) || Typable(show))
        Violation(At(where, i), show, "shown form is typable or has no circumflex");
      if (!Typable(typed) || Letters(typed) < kMinWord || Letters(typed) > kMaxAnswer) {
        Violation(At(where, i + 1), typed, "typed form is not a typable word of 3 to 8 letters");
      }
      // Taking off a circumflex swaps one letter for another, so both forms must have the same
      // number of letters: KÂTİP and KATİP have five each.
      if (Letters(show) != Letters(typed))
        Violation(At(where, i + 1), typed, "typed form differs in length from the shown form");
      if (InDictionary(typed))
        Violation(At(where, i + 1), typed, "typed form is a valid word, so the hint never shows");
      if (rude_.count(typed) != 0) Violation(At(where, i + 1), typed, "typed form is a rude word");
      if (!circumflexTyped_.insert(typed).second) Violation(At(where, i + 1), typed, "listed twice");
      // emplace keeps the first shown form when a typed form is listed twice; CheckForms compares
      // against that one.
      circumflexShown_.emplace(typed, show);
    }
  }

  // Pairs: the wrong form as typed, and the lead character followed by the correct form.
  void CheckMisspellings(const std::vector<std::string>& list) {
    const std::string where = "sozluk.json yanlisKelimeler";
    if (list.size() % 2 != 0) Violation(where, "", "odd number of entries");
    misspellingPairs_ = list.size() / 2;
    // Local to this list, so a repeat is told apart from a clash with the other sets.
    std::set<std::string> wrongForms;
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      const std::string& wrong = list[i];
      const std::string& right = list[i + 1];
      if (!Typable(wrong) || Letters(wrong) < kMinWord || Letters(wrong) > kMaxAnswer) {
        Violation(At(where, i), wrong, "wrong form is not a typable word of 3 to 8 letters");
      }
      if (InDictionary(wrong)) Violation(At(where, i), wrong, "wrong form is a valid word");
      if (rude_.count(wrong) != 0) Violation(At(where, i), wrong, "wrong form is a rude word");
      if (circumflexTyped_.count(wrong) != 0) Violation(At(where, i), wrong, "wrong form is also a circumflex pair");
      if (!wrongForms.insert(wrong).second) Violation(At(where, i), wrong, "listed twice");
      // At least two bytes are needed: the lead character and something after it. The size test
      // comes first so that right[0] is not read from an empty string.
      if (right.size() < 2 || right[0] != kYanlisDogruOnEki) {
        Violation(At(where, i + 1), right, std::string("correct form does not start with '") + kYanlisDogruOnEki + "'");
      } else if (right.substr(1) == wrong) {
        Violation(At(where, i + 1), right, "correct form equals the wrong form");
      }
      // Kept for CheckAnswer, which refuses an answer that is listed as a wrong form.
      misspelt_.insert(wrong);
    }
  }

  // Stems a clue may not name: the answer, a Turkish verb without its infinitive ending,
  // an English word without its inflection.
  std::vector<std::string> Stems(const std::string& answer) const {
    // The answer itself is the first stem. YAZMAK adds YAZ, and in English WALKING adds WALK.
    std::vector<std::string> stems = {answer};
    const std::vector<std::string> endings =
        rules_.turkishCase ? std::vector<std::string>{"MAK", "MEK"} : std::vector<std::string>{"ING", "ED", "S"};
    for (const auto& e : endings) {
      // An answer that consists of the ending alone is left whole, since an empty stem would match
      // each clue word.
      if (EndsWith(answer, e) && answer.size() > e.size()) stems.push_back(answer.substr(0, answer.size() - e.size()));
    }
    return stems;
  }

  // Short roots: a Turkish clue word the answer is built on with at most four more letters
  // (AZ in AZALMA, ÜÇ in ÜÇLÜK), and an English clue word that ends in the answer (FEMALE for
  // MALE, AWAKE for WAKE). Turkish particles that open many words by chance do not count.
  bool NamesRoot(const std::string& w, const std::string& answer) const {
    // Equality is already caught in GivesAway, where the answer is one of the stems.
    if (w == answer) return false;
    if (!rules_.turkishCase) return Letters(answer) >= kMinWord && EndsWith(w, answer);
    static const std::set<std::string> kParticles = {"VE", "YA", "DA", "DE", "Kİ", "EN", "MI", "Mİ", "MU", "MÜ"};
    // StartsWith is tested before the subtraction, so the answer is at least as long as w and the
    // unsigned difference cannot wrap. AZ in AZALMA leaves 6 - 2 = 4 letters and counts; with five
    // left it would not.
    return Letters(w) >= 2 && StartsWith(answer, w) && Letters(answer) - Letters(w) <= 4 && kParticles.count(w) == 0;
  }

  // Parts of the answer that no clue word may hold anywhere inside it (ANAVATAN for VATAN,
  // BÜYÜKELÇİ for ELÇİLİK, BÜYÜKANNE for ANNEANNE): the answer, its stem when four letters or
  // more remain, and every dictionary word of four letters or more that the answer opens with.
  std::vector<std::string> InnerParts(const std::string& answer) const {
    std::vector<std::string> parts;
    for (const auto& s : Stems(answer)) {
      if (s == answer || Letters(s) >= kMinInnerPart) parts.push_back(s);
    }
    const auto letters = CodePoints(answer);
    std::string prefix;
    for (size_t k = 0; k + 1 < letters.size(); ++k) {
      prefix += letters[k];
      if (k + 1 >= kMinInnerPart && InDictionary(prefix)) parts.push_back(prefix);
    }
    return parts;
  }

  static bool HoldsInside(const std::string& word, const std::vector<std::string>& parts) {
    for (size_t at = 0; at < word.size(); ++at) {
      const auto lead = static_cast<unsigned char>(word[at]);
      if ((lead & 0xC0) == 0x80) continue;  // inside a letter's bytes
      const std::string_view tail = std::string_view(word).substr(at);
      for (const auto& p : parts) {
        if (StartsWith(tail, p)) return true;
      }
    }
    return false;
  }

  bool GivesAway(const std::string& clue, const std::string& answer) const {
    const auto stems = Stems(answer);
    const auto parts = InnerParts(answer);
    for (const auto& w : ClueWords(clue, rules_.turkishCase)) {
      if (coincidences_.count(answer + " " + w) == 0 && HoldsInside(w, parts)) return true;
      for (const auto& s : stems) {
        if (Letters(s) >= kMinWord ? StartsWith(w, s) : w == s) return true;
      }
      if (NamesRoot(w, answer)) return true;
    }
    return false;
  }

  void CheckSorular(const Json& sorular) {
    const std::string where = "sorular.json liste";
    const auto list = Strings(sorular, "sorular.json", "liste");
    if (list.size() % 2 != 0) Violation(where, "", "odd number of entries: the last one is never used");
    questions_ = list.size() / 2;
    if (questions_ < rules_.minQuestions) {
      Violation(where, "",
                std::to_string(questions_) + " questions, fewer than " + std::to_string(rules_.minQuestions));
    }
    answers_.clear();
    auto& answers = answers_;
    std::unordered_map<std::string, size_t> clues;  // clue as shown → its question
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      const std::string& answer = list[i];
      const std::string& clue = list[i + 1];
      CheckAnswer(At(where, i), answer);
      if (!answers.insert(answer).second) Violation(At(where, i), answer, "answer repeated");
      CheckClue(At(where, i + 1), clue, answer);
      const auto [it, fresh] = clues.emplace(OneLine(clue), i / 2);
      if (!fresh)
        Violation(At(where, i + 1), clue, "clue repeated: question " + std::to_string(it->second) + " has it");
      ++answerLengths_[Letters(answer)];
    }
  }

  // The tests are independent, and one answer may fail several. They rely on the sets that
  // CheckSozluk filled from the word file.
  void CheckAnswer(const std::string& where, const std::string& answer) {
    const size_t n = Letters(answer);
    if (!Typable(answer)) Violation(where, answer, "answer has letters the wheel cannot show");
    if (n < kMinWord || n > kMaxAnswer) Violation(where, answer, "answer is not 3 to 8 letters");
    // An eight-letter answer is allowed but cannot be looked up, as the dictionary lists stop at
    // seven letters.
    if (n <= kMaxDictionaryWord && !InDictionary(answer))
      Violation(where, answer, "answer missing from the dictionary");
    if (rude_.count(answer) != 0) Violation(where, answer, "answer is a rude word");
    if (rudeForms_.count(answer) != 0) Violation(where, answer, "answer is a form of a rude word");
    if (misspelt_.count(answer) != 0 || circumflexTyped_.count(answer) != 0) {
      Violation(where, answer, "answer is listed as a wrong or circumflex-less form");
    }
  }

  void CheckClue(const std::string& where, const std::string& clue, const std::string& answer) {
    // The empty test has to come first, because front and back may not be called on an empty
    // string. The remaining checks are skipped for such a clue.
    if (clue.empty() || clue.front() == ' ' || clue.back() == ' ') {
      Violation(where, clue, "clue empty or starting or ending with a space");
      return;
    }
    // Four spaces in a row are refused; three stand for a line break and stay allowed.
    if (clue.find("    ") != std::string::npos) Violation(where, clue, "run of more than three spaces");
    // Spaces and punctuation count as well, since Letters counts code points of whatever kind.
    if (Letters(clue) > kMaxClueLetters) Violation(where, clue, "clue longer than 100 characters");
    if (GivesAway(clue, answer)) Violation(where, clue, "clue contains the answer " + answer + " or its stem");
    // Whole words are compared, so a rude word inside a longer harmless one is not reported.
    for (const auto& w : ClueWords(clue, rules_.turkishCase)) {
      if (rude_.count(w) != 0 || rudeForms_.count(w) != 0) Violation(where, clue, "clue holds the rude word " + w);
    }
  }

  // Pairs: a word as the wheel spells it, then its meaning, or "=" and the word whose meaning it
  // shows (a form names its lemma). Every answer has one; a meaning is one line of at most 100
  // characters that does not repeat the word or its stem and holds no rude word.
  void CheckMeanings(const std::vector<std::string>& list) {
    const std::string where = std::string(kMeaningsFile) + " anlamlar";
    if (list.size() % 2 != 0) Violation(where, "", "odd number of entries");
    std::unordered_map<std::string, std::string> byWord;
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      const std::string& word = list[i];
      // Lemmas a form points at may be shorter than a word the wheel takes (EVLER → EV).
      if (!Typable(word)) Violation(At(where, i), word, "letters the wheel cannot show");
      if (!byWord.emplace(word, list[i + 1]).second) Violation(At(where, i), word, "listed twice");
    }
    const auto rude = [&](const std::string& w) { return rude_.count(w) != 0 || rudeForms_.count(w) != 0; };
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      const std::string& word = list[i];
      const std::string& meaning = list[i + 1];
      // A form shows its lemma's name: neither may be rude.
      if (rude(word)) Violation(At(where, i), word, "a rude word has a meaning");
      if (StartsWith(meaning, kFormOf) && rude(meaning.substr(1))) {
        Violation(At(where, i + 1), word, "names the rude word " + meaning.substr(1));
      }
      if (StartsWith(meaning, kFormOf)) {
        const auto it = byWord.find(meaning.substr(1));
        if (it == byWord.end() || StartsWith(it->second, kFormOf) || it->first == word) {
          Violation(At(where, i + 1), word, "points at " + meaning.substr(1) + ", which has no meaning of its own");
        }
        continue;
      }
      ++ownMeanings_;
      CheckMeaning(At(where, i + 1), word, meaning);
    }
    for (const auto& answer : answers_) {
      if (byWord.count(answer) == 0) Violation(where, answer, "answer without a meaning");
    }
    for (const auto& w : dictionary_) meaningCoverage_ += byWord.count(w);
    meanings_ = byWord.size();
  }

  void CheckMeaning(const std::string& where, const std::string& word, const std::string& meaning) {
    if (meaning.empty() || meaning.front() == ' ' || meaning.back() == ' ') {
      Violation(where, word, "meaning empty or starting or ending with a space");
      return;
    }
    if (meaning.find('\n') != std::string::npos || meaning.find("   ") != std::string::npos) {
      Violation(where, word, "meaning of more than one line");
    }
    if (Letters(meaning) > kMaxMeaningLetters) Violation(where, word, "meaning longer than 100 characters");
    const auto stems = Stems(word);
    for (const auto& w : ClueWords(meaning, rules_.turkishCase)) {
      if (rude_.count(w) != 0 || rudeForms_.count(w) != 0) Violation(where, word, "meaning holds the rude word " + w);
      for (const auto& s : stems) {
        // A Turkish family name built on the word (AKBABAGİLLERDEN) names the family, not the word.
        const bool aile =
            rules_.turkishCase && StartsWith(std::string_view(w).substr(std::min(w.size(), s.size())), "GİL");
        if (Letters(s) >= kMinWord ? StartsWith(w, s) && !aile : w == s) {
          Violation(where, word, "meaning repeats the word: " + w);
          break;
        }
      }
    }
  }

  // The clue as the player reads it: a line break (three spaces) counts as one space.
  static std::string OneLine(const std::string& clue) {
    std::string s = clue;
    // The search goes on one past the replaced spot, just behind the single space left there. Two
    // clues that differ only in where the line breaks therefore become equal.
    for (size_t at = s.find("   "); at != std::string::npos; at = s.find("   ", at + 1)) s.replace(at, 3, " ");
    return s;
  }

  void PrintCounts() {
    out_ << rules_.language << ":";
    for (const auto* name : kLengthLists) out_ << " " << name << " " << lengthCounts_[name];
    out_ << ", harfSapkaAtilmis " << circumflexPairs_ << " pairs, ayipKelimeler " << rudeCount_ << ", yanlisKelimeler "
         << misspellingPairs_ << " pairs\n";
    out_ << rules_.language << ": " << questions_ << " questions; answers by length:";
    for (const auto& [n, count] : answerLengths_) out_ << " " << n << ":" << count;
    out_ << "\n";
    if (meanings_ > 0) {
      out_ << rules_.language << ": " << meanings_ << " words with a meaning (" << ownMeanings_ << " of their own), "
           << meaningCoverage_ << " of " << dictionary_.size() << " dictionary words\n";
    }
    out_ << rules_.language << ": " << violations_ << " violation(s)\n";
  }

  const WordContentRules& rules_;
  std::ostream& out_;
  std::unordered_set<std::string> wheel_;
  std::unordered_set<std::string> circumflex_;
  std::unordered_set<std::string> dictionary_;
  std::unordered_set<std::string> rude_;
  std::unordered_set<std::string> circumflexTyped_;
  std::unordered_set<std::string> misspelt_;
  std::unordered_set<std::string> innocent_;                      // reviewed forms of rude words that are words
  std::unordered_set<std::string> coincidences_;                  // "ANSWER WORD": a clue word holding a part by chance
  std::unordered_set<std::string> rudeForms_;                     // derived forms of rude words, innocent ones left out
  std::unordered_map<std::string, std::string> circumflexShown_;  // typed → shown
  std::map<std::string, size_t> lengthCounts_;
  std::map<size_t, size_t> answerLengths_;
  size_t rudeCount_ = 0;
  size_t circumflexPairs_ = 0;
  size_t misspellingPairs_ = 0;
  size_t questions_ = 0;
  size_t violations_ = 0;
  std::unordered_set<std::string> answers_;
  size_t meanings_ = 0;
  size_t ownMeanings_ = 0;
  size_t meaningCoverage_ = 0;
};

// Turns a literal into the list of letters the rules want. Inside LanguageCheck the same name
// means the member that returns a count.
std::vector<std::string> Letters(std::string_view utf8) { return CodePoints(utf8); }

}  // namespace

WordContentRules TurkishWordRules() {
  WordContentRules rules;
  rules.language = "tr";
  rules.wheelLetters = Letters("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
  rules.circumflexLetters = Letters("ÂÎÛ");
  rules.minQuestions = 4300;
  rules.turkishCase = true;
  // Verbs whose t softens (git, et, tat, güt) before the present -iyor; de- and ye- narrowing
  // before a buffer y; vowel-dropping nouns in their dropped form; a final consonant softened.
  rules.validForms = {"GİDİYOR", "EDİYOR", "TADIYOR", "GÜDÜYOR", "YİYEN", "DİYEN", "YİYECEK", "DİYECEK", "DİYELİM",
                      "BURNU", "AĞZI", "OMZU", "İSMİ", "KAYBI", "KİTABI", "SIÇAN", "AMA", "BOĞA", "BOĞUM",
                      // a dropped vowel that still sets the suffix vowel, a doubled consonant
                      "VAKTİ", "VAKTE", "VAKTİN", "HACMİ", "HAKKI", "REDDİ", "SIRRI",
                      // manner, conditionals, necessitative, participle, relative -ki
                      "GELEREK", "BAKARAK", "GELSE", "GİTSE", "GELİRSE", "GİDERSE", "YAPARSA", "GİTMELİ", "YAPMALI",
                      "GİTTİĞİ", "YAPTIĞI", "EVDEKİ", "YOLDAKİ", "GELMEM"};
  // The same forms built wrongly: unsoftened, unnarrowed, vowel kept, hard consonant kept.
  rules.invalidForms = {"GİTİYOR", "YEYEN",  "DEYEN", "BURUNU", "AĞIZI",   "OMUZU",   "KAYIPI",  "KİTAPI",
                        "OĞULU",   "KÖPEKİ", "VAKTI", "HAKI",   "GİDECAK", "GELARAK", "GELERSE", "GİTERSE"};
  rules.rudeForms = {"GÖTÜ",    "GÖTÜNE", "SİKİYOR", "SIÇTI",   "PİÇİ",    "KAHPEYE", "TAŞAĞIM", "BOK",
                     "BOKU",    "BOKA",   "BOKUN",   "BOKLU",   "BOKLAR",  "BOKTAN",  "SÜRTÜK",  "GÖTTEKİ",
                     "SIÇARAK", "SIÇSA",  "SİKERSE", "SIÇMALI", "SİKTİĞİ", "KANCIK"};
  // One rule for circumflexes after k and g: the plain spelling is only typed, never a word.
  rules.circumflexForms = {
      {"KÂTİP", "KATİP"}, {"MEKÂN", "MEKAN"}, {"BEKÂR", "BEKAR"}, {"SÜKÛN", "SÜKUN"}, {"RÜZGÂR", "RÜZGAR"}};
  return rules;
}

WordContentRules EnglishWordRules() {
  WordContentRules rules;
  rules.language = "en";
  rules.wheelLetters = Letters("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  rules.minQuestions = 2600;
  // Innocent words that are also forms of rude ones stay; the rude forms are refused.
  rules.validForms = {"CRAPS", "HUMPS", "COCKED", "FINGER", "SPICED", "ASSESS", "CHINKED", "DIKE"};
  rules.rudeForms = {"FUCKS", "RAPED",   "PISSES", "WANKED", "BITCHES", "COCKS", "SHAG",
                     "SHAGS", "SHAGGED", "POOF",   "GOOKS",  "GYPPED",  "SHAT",  "HORNIER"};
  return rules;
}

size_t CheckWordFiles(const WordContentRules& rules, std::string_view sozlukJson, std::string_view sorularJson,
                      std::ostream& out, std::string_view innocentText, std::string_view coincidenceText,
                      std::string_view anlamlarJson) {
  return LanguageCheck(rules, out).Run(sozlukJson, sorularJson, innocentText, coincidenceText, anlamlarJson);
}

namespace {

// Empty when the file cannot be read; the caller decides whether that is a violation.
std::optional<std::string> ReadFile(const FileSystem& fs, const std::string& path) {
  auto bytes = fs.ReadAll(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

bool CheckWordContent(const std::string& contentDir, std::ostream& out) {
  const DiskFileSystem fs;
  size_t violations = 0;
  for (const auto& rules : {TurkishWordRules(), EnglishWordRules()}) {
    const std::string dir = FileSystem::Join(contentDir, rules.language);
    const auto sozluk = ReadFile(fs, FileSystem::Join(dir, "sozluk.json"));
    const auto sorular = ReadFile(fs, FileSystem::Join(dir, "sorular.json"));
    if (!sozluk || !sorular) {
      out << "  VIOLATION " << rules.language << ": cannot read "
          << FileSystem::Join(dir, !sozluk ? "sozluk.json" : "sorular.json") << "\n";
      ++violations;
      continue;
    }
    // Without the list every innocent form of a rude word is reported, which says what is missing.
    const auto innocent = ReadFile(fs, FileSystem::Join(dir, kInnocentFormsFile));
    const auto coincidences = ReadFile(fs, FileSystem::Join(dir, kClueCoincidencesFile));
    const auto anlamlar = ReadFile(fs, FileSystem::Join(dir, kMeaningsFile));
    if (!anlamlar || anlamlar->empty()) {
      out << "  VIOLATION " << rules.language << ": cannot read " << FileSystem::Join(dir, kMeaningsFile) << "\n";
      ++violations;
    }
    violations += CheckWordFiles(rules, *sozluk, *sorular, out, innocent.value_or(std::string()),
                                 coincidences.value_or(std::string()), anlamlar.value_or(std::string()));
    violations += CheckWordBinary(fs.Map(FileSystem::Join(dir, "sozluk.bin"), kMaxFileBytes), *sozluk,
                                  rules.language + ": sozluk.bin", out);
  }
  out << (violations == 0 ? "word content: OK\n" : "word content: " + std::to_string(violations) + " violation(s)\n");
  return violations == 0;
}

}  // namespace zelvuna
