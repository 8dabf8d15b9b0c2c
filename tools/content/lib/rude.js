'use strict';
// Every form of a rude word. The entries of a rude list are inflected with the same rules as
// the dictionary (Turkish: the noun and verb forms of inflect.js; English: -s, -ed, -ing), the
// forms reviewed as innocent words in their own right are taken out, and the rest is refused:
// listed among the rude words and kept out of the dictionary.
const inflect = require('./inflect');
const { trLower, trUpper, len } = require('./text');

const MIN_FORM = 3;
// The wheel never offers more letters than the longest answer, so longer forms cannot be typed.
const MAX_FORM = 8;

// ---- Turkish --------------------------------------------------------------------------

function isInfinitive(lower) {
  return /m[ae]k$/.test(lower) && len(lower) > 3;
}

// Noun forms (plural, case, possessive) of one entry, in capitals. An entry outside the
// lexicon has no tags, so no vowel drops; a final p, ç, t or k is tried both kept and softened.
function turkishNounForms(upper) {
  return inflect.candidates(trLower(upper), 'noun').map(trUpper);
}

// The forms of every entry: an infinitive gives its stem and the stem's verb forms; any other
// entry that is not itself a noun form of another entry ("götler" of "göt") gives its noun forms.
function turkishForms(entries) {
  const nouns = entries.filter((e) => !isInfinitive(trLower(e)));
  const formsOf = new Map(nouns.map((e) => [e, turkishNounForms(e)]));
  const derived = new Set();
  for (const list of formsOf.values()) for (const f of list) derived.add(f);
  const out = new Set();
  for (const e of entries) {
    const lower = trLower(e);
    if (isInfinitive(lower)) {
      const stem = lower.slice(0, -3);
      out.add(trUpper(stem));
      for (const f of inflect.candidates(stem, 'verb')) out.add(trUpper(f));
    } else if (!derived.has(e)) {
      for (const f of formsOf.get(e)) out.add(f);
    }
  }
  return out;
}

// ---- English --------------------------------------------------------------------------

const EN_VOWELS = new Set([...'AEIOU']);

// A final consonant-vowel-consonant that may double before -ed and -ing (twat → twatted).
function mayDouble(w) {
  const n = w.length;
  if (n < 3) return false;
  const [a, b, c] = [w[n - 3], w[n - 2], w[n - 1]];
  return !EN_VOWELS.has(a) && EN_VOWELS.has(b) && !EN_VOWELS.has(c) && !'WXY'.includes(c);
}

// The -s, -ed and -ing spellings of one word (capitals). Where the spelling rule depends on
// stress or usage (doubling, a kept e), every candidate is given: refusing a misspelling costs
// nothing.
function englishInflections(w) {
  const out = new Set();
  const last = w[w.length - 1];
  const stem = w.slice(0, -1);
  const consonantY = last === 'Y' && w.length >= 2 && !EN_VOWELS.has(w[w.length - 2]);
  out.add(w + 'S');
  if (/(S|X|Z|CH|SH)$/.test(w)) out.add(w + 'ES');
  if (consonantY) out.add(stem + 'IES');
  if (last === 'E') {
    out.add(w + 'D');
    out.add(stem + 'ING');
  } else if (!consonantY) {
    out.add(w + 'ED');
  }
  if (consonantY) out.add(stem + 'IED');
  if (w.endsWith('IE')) out.add(w.slice(0, -2) + 'YING');
  out.add(w + 'ING');
  if (mayDouble(w)) {
    out.add(w + last + 'ED');
    out.add(w + last + 'ING');
  }
  out.delete(w);
  return [...out];
}

// The word an inflected entry is a form of ("humping" → "hump"), when `isWord` knows it.
function englishBases(w, isWord) {
  const bases = [];
  const strip = (suffix, adds) => {
    if (!w.endsWith(suffix) || w.length - suffix.length < 2) return;
    const b = w.slice(0, -suffix.length);
    const cands = adds.map((a) => b + a);
    if (b.length >= 3 && b[b.length - 1] === b[b.length - 2]) cands.push(b.slice(0, -1));
    for (const c of cands) if (c.length >= MIN_FORM && isWord(c) && englishInflections(c).includes(w)) bases.push(c);
  };
  strip('ING', ['', 'E']);
  strip('ED', ['', 'E']);
  strip('IED', ['Y']);
  strip('IES', ['Y']);
  strip('ES', ['']);
  strip('S', ['']);
  return bases;
}

// The word each entry is a form of (or the entry itself when it is no form) and its
// inflections; an inflected entry is not inflected again ("wankers" gives no "wankerss").
function englishForms(entries, isWord) {
  const out = new Set();
  for (const e of entries) {
    const bases = englishBases(e, isWord);
    for (const b of bases.length ? bases : [e]) {
      out.add(b);
      for (const f of englishInflections(b)) out.add(f);
    }
  }
  for (const e of entries) out.delete(e);
  return out;
}

// ---- both -----------------------------------------------------------------------------

// The forms the content check derives again from every listed rude word (one step of noun
// forms in Turkish, -s/-ed/-ing in English): none of them may be accepted as a word.
function checkForms(lang, entry) {
  if (lang === 'en') return englishInflections(entry);
  return isInfinitive(trLower(entry)) ? [] : turkishNounForms(entry);
}

// Builds the refused set of one language.
//   entries:   the rude words (capitals), after the innocent entries were taken out
//   innocentForms: reviewed forms that are words in their own right (capitals)
//   innocentEntries: entries of the upstream list reviewed as not rude ("cock"), kept as words
//   words:     the dictionary before rude words are removed (capitals)
// Returns { rude: sorted list for ayipKelimeler, removed: dictionary words refused as rude
// forms, innocent: the innocent forms in use }, or throws naming a stale innocent line.
function refuse(lang, entries, innocentForms, innocentEntries, words) {
  const innocent = new Set([...innocentForms, ...innocentEntries]);
  const isWord = (w) => words.has(w);
  const typable = (f) => len(f) >= MIN_FORM && len(f) <= MAX_FORM;
  const entrySet = new Set(entries);
  const forms = lang === 'en' ? englishForms(entries, (w) => isWord(w) || entrySet.has(w)) : turkishForms(entries);
  const rude = new Set(entries);
  for (const f of forms) if (typable(f) && !innocent.has(f)) rude.add(f);
  // A form the check derives from a listed form ("göte" → "göteye") is refused too when it
  // is a dictionary word, so the check and the generator agree.
  for (const r of [...rude]) {
    for (const f of checkForms(lang, r)) {
      if (typable(f) && words.has(f) && !innocent.has(f)) rude.add(f);
      if (typable(f) && words.has(f)) forms.add(f);
    }
  }
  const problems = [];
  for (const f of innocentForms) {
    if (entrySet.has(f)) problems.push(`${f}: listed as a rude word; take it out of the rude list instead`);
    else if (!forms.has(f)) problems.push(`${f}: not a form of any rude word`);
  }
  if (problems.length) throw new Error(`${lang}-rude-forms-innocent.txt:\n` + problems.join('\n'));
  const removed = [...rude].filter((w) => words.has(w)).sort(cmp);
  return { rude: [...rude].sort(cmp), removed, innocent: [...innocent].filter(typable).sort(cmp) };
}

function cmp(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

module.exports = { refuse, englishInflections, turkishNounForms, checkForms, MAX_FORM };
