'use strict';
// The meanings file of one language: a short meaning (one line, at most MAX_MEANING characters)
// for every answer and for every word of the dictionary the sources cover. A word that is a form
// of another points at it instead ("EVLERDE" → "=EV"), so a form shows its lemma's meaning and
// names the lemma. Shared by both languages; the senses come from KeNet (Turkish) and WordNet
// (English), picked by the language modules.
const clues = require('./clues');
const { len } = require('./text');

const MAX_MEANING = 100;
// The lead of a pointer entry: "=" is no letter of either wheel, so it is never a meaning's start.
const FORM_OF = '=';

// A dictionary definition as one short line: no parenthesised asides, no line breaks, the first
// part of a long definition of several parts, a capital first letter, no closing full stop.
function shape(def, capitalise) {
  let m = clues.tidy(String(def).replace(/\s+/g, ' '));
  if (len(m) > MAX_MEANING && m.includes(';')) m = clues.tidy(m.split(';')[0]);
  if (len(m) > MAX_MEANING) m = shortened(m);
  if (!m || len(m) < 3 || len(m) > MAX_MEANING) return null;
  return capitalise(m);
}

// A long definition cut after its last word that fits, with an ellipsis, so that it never reads as
// complete when it is not.
const MIN_KEPT = 30;
function shortened(m) {
  const head = [...m].slice(0, MAX_MEANING - 1).join('');
  const space = head.lastIndexOf(' ');
  return space >= MIN_KEPT ? clues.tidy(head.slice(0, space)) + '…' : null;
}

// The word and its stem without a verb or inflection ending: no word of its meaning may start
// with one of them (the content check uses the same stems).
const STEM_ENDINGS = { tr: ['MAK', 'MEK'], en: ['ING', 'ED', 'S'] };

function stemsOf(lang, word) {
  const stems = [word];
  for (const e of STEM_ENDINGS[lang]) if (word.endsWith(e) && word.length > e.length) stems.push(word.slice(0, -e.length));
  return stems;
}

// A Turkish family name built on the word ("AKBABAGİLLERDEN" for AKBABA) names the family, not the
// word: a definition may open with it.
function repeats(lang, w, s) {
  if (len(s) < 3) return w === s;
  return w.startsWith(s) && !(lang === 'tr' && w.slice(s.length).startsWith('GİL'));
}

// True when a meaning may be shown for `word`: it does not repeat the word or its stem, and holds
// no rude word (`bad`: the rude words and the forms the content check derives from them).
function acceptable(lang, meaningUpper, word, bad) {
  const stems = stemsOf(lang, word);
  return !clues.clueWords(meaningUpper).some((w) => bad.has(w) || stems.some((s) => repeats(lang, w, s)));
}

// Builds the file's list: `own` maps a word (capitals) to its meaning, `formOf` maps a word to
// the word whose meaning it shows; a pointer is kept only to a word with a meaning of its own,
// and a word with a meaning of its own never points elsewhere. A rude word is neither listed nor
// named as a lemma (an innocent "spiced" never shows "spic"). Sorted by word.
function entries(own, formOf, bad) {
  const out = new Map([...own].filter(([w]) => !bad.has(w)));
  for (const [w, lemma] of formOf) {
    if (!out.has(w) && w !== lemma && out.has(lemma) && !bad.has(w)) out.set(w, FORM_OF + lemma);
  }
  const keys = [...out.keys()].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const list = [];
  for (const k of keys) list.push(k, out.get(k));
  return list;
}

// The rude words and every form the content check derives from them again, but for the forms
// reviewed as innocent words in their own right (spiced, boğa).
function badWords(rude, checkForms, innocent) {
  const bad = new Set(rude);
  for (const r of rude) for (const f of checkForms(r)) if (!innocent.has(f)) bad.add(f);
  return bad;
}

module.exports = { shape, acceptable, entries, badWords, MAX_MEANING, FORM_OF };
