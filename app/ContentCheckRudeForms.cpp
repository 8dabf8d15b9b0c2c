/*
 * Builds the inflected forms of a word by rule, without looking at any word list. Turkish words
 * are split into letters first, because Ç or İ takes more than one byte; Apply then adds a suffix
 * template to the stem, letter by letter, so that a vowel or D agrees with what already stands
 * before it. English words are plain ASCII capitals and are handled byte by byte. Both functions
 * collect into a set, which merges equal forms and returns them sorted.
 */
#include "ContentCheckRudeForms.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace zelvuna {
namespace {

// One letter of a word, as its UTF-8 bytes.
using Letters = std::vector<std::string>;

Letters Split(std::string_view s) {
  Letters out;
  size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the letter. At a cut-off end substr takes what is left,
    // and a stray continuation byte counts as a letter of its own.
    const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string Join(const Letters& letters) {
  std::string s;
  for (const auto& l : letters) s += l;
  return s;
}

bool IsIn(const std::string& letter, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), letter) != set.end();
}

bool IsVowel(const std::string& l) { return IsIn(l, {"A", "E", "I", "İ", "O", "Ö", "U", "Ü", "Â", "Î", "Û"}); }
bool IsHard(const std::string& l) { return IsIn(l, {"F", "S", "T", "K", "Ç", "Ş", "H", "P"}); }

std::string LastVowel(const Letters& w) {
  for (auto it = w.rbegin(); it != w.rend(); ++it) {
    if (IsVowel(*it)) return *it;
  }
  return "E";
}

bool EndsWithVowel(const Letters& w) { return !w.empty() && IsVowel(w.back()); }

std::string HarmonyA(const Letters& w) { return IsIn(LastVowel(w), {"A", "I", "O", "U", "Â", "Û"}) ? "A" : "E"; }

std::string HarmonyI(const Letters& w) {
  const std::string v = LastVowel(w);
  if (IsIn(v, {"A", "I", "Â"})) return "I";
  if (IsIn(v, {"O", "U", "Û"})) return "U";
  if (IsIn(v, {"Ö", "Ü"})) return "Ü";
  // What remains is E, İ and Î, and the E that LastVowel falls back on.
  return "İ";
}

// Suffix templates: A (A/E), I (I/İ/U/Ü), D (D/T after a hard consonant), other capitals as
// written; "(x)" only after a vowel, "[x]" only after a consonant.
constexpr std::array<std::string_view, 24> kNounSuffixes = {
    "LAr",  "(Y)I",  "(Y)A",   "DA",    "DAN",   "(N)IN", "[I]M",   "[I]N",   "(S)I",    "[I]MIZ", "[I]NIZ", "LArI",
    "LArA", "LArDA", "LArDAN", "LArIN", "[I]MI", "[I]MA", "[I]MDA", "(S)INA", "(S)INDA", "(S)INI", "(Y)LA",  "DAKi",
};

// Template letters are ASCII; a lower-case "r" is the literal R, so that "LAr" reads as l-A-r,
// and a lower-case "i" the literal İ of the relative -ki, which keeps its vowel.
void Apply(Letters& out, std::string_view tpl) {
  size_t i = 0;
  while (i < tpl.size()) {
    const char ch = tpl[i];
    if (ch == '(' || ch == '[') {
      const size_t close = tpl.find(ch == '(' ? ')' : ']', i);
      const bool vowelEnd = EndsWithVowel(out);
      // "(" is taken after a vowel and "[" after a consonant: "(Y)I" turns ARABA into ARABAYI but
      // EV into EVİ. An empty word counts as ending in a consonant.
      if ((ch == '(') == vowelEnd) Apply(out, tpl.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    const std::string last = out.empty() ? "" : out.back();
    // Harmony is read from the word built so far, suffix included: EV with "LArDA" grows to EVLER,
    // then D stays D after R and A becomes E, giving EVLERDE. KİTAP with "DA" gives KİTAPTA, as P
    // is hard.
    if (ch == 'A') {
      out.push_back(HarmonyA(out));
    } else if (ch == 'I') {
      out.push_back(HarmonyI(out));
    } else if (ch == 'D') {
      out.emplace_back(IsHard(last) ? "T" : "D");
    } else if (ch == 'r') {
      out.emplace_back("R");
    } else if (ch == 'i') {
      out.emplace_back("İ");
    } else {
      out.emplace_back(1, ch);
    }
    ++i;
  }
}

bool StartsWithVowel(const Letters& stem, std::string_view tpl) {
  Letters probe = {"X", EndsWithVowel(stem) ? "A" : "B"};
  Apply(probe, tpl);
  return probe.size() > 2 && IsVowel(probe[2]);
}

// The stem with its final p, ç, t or k softened (k after n becomes g), or empty.
Letters Softened(const Letters& w) {
  if (w.empty()) return {};
  const std::string& last = w.back();
  std::string soft;
  if (last == "P") soft = "B";
  if (last == "Ç") soft = "C";
  if (last == "T") soft = "D";
  // RENK gives RENG, KÖPEK gives KÖPEĞ.
  if (last == "K") soft = (w.size() >= 2 && w[w.size() - 2] == "N") ? "G" : "Ğ";
  if (soft.empty()) return {};
  Letters out(w.begin(), w.end() - 1);
  out.push_back(soft);
  return out;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<std::string> TurkishNounForms(const std::string& word) {
  // The length test leaves a bare MAK or MEK to be treated as a noun.
  if ((EndsWith(word, "MAK") || EndsWith(word, "MEK")) && Split(word).size() > 3) return {};
  const Letters stem = Split(word);
  if (stem.empty()) return {};
  const Letters soft = Softened(stem);
  std::set<std::string> forms;
  for (const auto tpl : kNounSuffixes) {
    std::vector<Letters> stems = {stem};
    // The softened stem joins only where the ending opens with a vowel: KİTAP with "(Y)I" gives
    // both KİTAPI and KİTABI, with "DA" only KİTAPTA.
    if (!soft.empty() && StartsWithVowel(stem, tpl)) stems.push_back(soft);
    for (Letters s : stems) {
      Apply(s, tpl);
      forms.insert(Join(s));
    }
  }
  forms.erase(word);
  return {forms.begin(), forms.end()};
}

std::vector<std::string> EnglishInflections(const std::string& w) {
  if (w.empty()) return {};
  const auto vowel = [](char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; };
  const char last = w.back();
  const std::string stem = w.substr(0, w.size() - 1);
  // Y after a consonant changes to I: CARRY gives CARRIES and CARRIED, while PLAY takes the plain
  // ED.
  const bool consonantY = last == 'Y' && w.size() >= 2 && !vowel(w[w.size() - 2]);
  std::set<std::string> out = {w + "S", w + "ING"};
  if (EndsWith(w, "S") || EndsWith(w, "X") || EndsWith(w, "Z") || EndsWith(w, "CH") || EndsWith(w, "SH")) {
    out.insert(w + "ES");
  }
  if (consonantY) {
    out.insert(stem + "IES");
    out.insert(stem + "IED");
  }
  if (last == 'E') {
    out.insert(w + "D");
    out.insert(stem + "ING");
  } else if (!consonantY) {
    out.insert(w + "ED");
  }
  if (EndsWith(w, "IE")) out.insert(w.substr(0, w.size() - 2) + "YING");
  const size_t n = w.size();
  // Consonant, vowel, consonant at the end may double the last letter: STOP gives STOPPED and
  // STOPPING beside STOPED and STOPING.
  if (n >= 3 && !vowel(w[n - 3]) && vowel(w[n - 2]) && !vowel(last) && last != 'W' && last != 'X' && last != 'Y') {
    out.insert(w + last + "ED");
    out.insert(w + last + "ING");
  }
  out.erase(w);
  return {out.begin(), out.end()};
}

}  // namespace zelvuna
