#pragma once
// The inflections the content check derives again from every rude word, so that it can prove
// that no form of one is accepted as a word. The rules are the content generator's, written
// out a second time: Turkish noun forms (plural, case and possessive endings with vowel harmony,
// a final p, ç, t or k both kept and softened) and English -s, -ed and -ing spellings (every
// candidate where the spelling depends on stress: doubled or not, e kept or dropped).

#include <string>
#include <vector>

namespace zelvuna {

// Noun forms of a Turkish word in capitals (UTF-8), without the word itself. An infinitive
// (…MAK, …MEK) gives none: its forms are verb forms.
std::vector<std::string> TurkishNounForms(const std::string& word);

// The -S, -ED and -ING spellings of an English word in capitals, without the word itself.
std::vector<std::string> EnglishInflections(const std::string& word);

}  // namespace zelvuna
