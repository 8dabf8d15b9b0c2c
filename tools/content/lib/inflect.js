'use strict';
// Candidate Turkish inflections built with vowel harmony, consonant softening and
// vowel dropping. Candidates may be wrong: only those the spell checker also accepts
// are kept, so this only decides which kinds of form a player meets.

const BACK = new Set([...'aıouâû']);
const VOWELS = new Set([...'aeıioöuüâîû']);
const HARD = new Set([...'fstkçşhp']);
const SOFTEN = { p: 'b', ç: 'c', t: 'd', k: 'ğ' };

function lastVowel(w) {
  const a = [...w];
  for (let i = a.length - 1; i >= 0; i--) if (VOWELS.has(a[i])) return a[i];
  return 'e';
}

function endsWithVowel(w) {
  return VOWELS.has([...w].pop());
}

function harmonyA(w) {
  return BACK.has(lastVowel(w)) ? 'a' : 'e';
}

function harmonyI(w) {
  const v = lastVowel(w);
  if (v === 'a' || v === 'ı' || v === 'â') return 'ı';
  if (v === 'o' || v === 'u' || v === 'û') return 'u';
  if (v === 'ö' || v === 'ü') return 'ü';
  return 'i';
}

// Applies one suffix template to one stem. Template letters: A (a/e), I (ı/i/u/ü),
// D (d/t after a hard consonant), C (c/ç likewise); "(x)" is a buffer letter used
// only after a vowel, "[x]" a letter dropped after a vowel.
function applyTemplate(stem, tpl) {
  let out = stem;
  let i = 0;
  while (i < tpl.length) {
    const ch = tpl[i];
    if (ch === '(' || ch === '[') {
      const close = tpl.indexOf(ch === '(' ? ')' : ']', i);
      const inner = tpl.slice(i + 1, close);
      const vowelEnd = endsWithVowel(out);
      if ((ch === '(' && vowelEnd) || (ch === '[' && !vowelEnd)) out = applyTemplate(out, inner);
      i = close + 1;
      continue;
    }
    const last = [...out].pop();
    if (ch === 'A') out += harmonyA(out);
    else if (ch === 'I') out += harmonyI(out);
    else if (ch === 'D') out += HARD.has(last) ? 't' : 'd';
    else if (ch === 'C') out += HARD.has(last) ? 'ç' : 'c';
    else out += ch;
    i++;
  }
  return out;
}

// Stem variants a vowel-initial suffix may attach to: softened final consonant
// (kitap → kitab-), dropped high vowel (ağız → ağz-), both left to the checker.
function vowelStems(w) {
  const a = [...w];
  const stems = [w];
  const last = a[a.length - 1];
  if (SOFTEN[last]) {
    const prev = a[a.length - 2];
    stems.push(a.slice(0, -1).join('') + (last === 'k' && prev === 'n' ? 'g' : SOFTEN[last]));
  }
  if (a.length >= 4 && !VOWELS.has(last) && 'ıiuü'.includes(a[a.length - 2]) && !VOWELS.has(a[a.length - 3])) {
    stems.push(a.slice(0, -2).join('') + last);
  }
  return stems;
}

const NOUN_SUFFIXES = [
  'lAr', '(y)I', '(y)A', 'DA', 'DAn', '(n)In', '[I]m', '[I]n', '(s)I', '[I]mIz', '[I]nIz',
  'lArI', 'lArA', 'lArDA', 'lArDAn', 'lArIn', '[I]mI', '[I]mA', '[I]mDA', '(s)InA', '(s)InDA',
  '(s)InI', '(y)lA',
];

const VERB_SUFFIXES = [
  'mAk', 'DI', 'DIm', 'DIn', 'DIk', 'DIlAr', 'mIş', 'r', 'Ar', 'Ir', '(y)AcAk', '(y)An', 'mA',
  'mAdI', 'mAz', '(y)In', '(y)InIz', 'sIn', '(y)AlIm', '(y)Ip', '(y)IncA',
];

function suffixStarsWithVowel(stem, tpl) {
  const probe = applyTemplate('x' + (endsWithVowel(stem) ? 'a' : 'b'), tpl).slice(2);
  return probe.length > 0 && VOWELS.has(probe[0]);
}

function presentForms(stem) {
  const a = [...stem];
  const last = a[a.length - 1];
  let base = stem;
  if ('ae'.includes(last)) base = a.slice(0, -1).join('');
  const v = endsWithVowel(base) ? '' : harmonyI(base.length ? base : stem);
  return ['yor', 'yorum', 'yoruz', 'yorlar'].map((s) => base + v + s)
    .concat(['yor'].map((s) => stem + s));
}

function candidates(stem, kind) {
  const out = new Set();
  const templates = kind === 'verb' ? VERB_SUFFIXES : NOUN_SUFFIXES;
  for (const tpl of templates) {
    const stems = suffixStarsWithVowel(stem, tpl) ? vowelStems(stem) : [stem];
    for (const s of stems) out.add(applyTemplate(s, tpl));
  }
  if (kind === 'verb') for (const f of presentForms(stem)) out.add(f);
  out.delete(stem);
  return [...out];
}

module.exports = { candidates, harmonyA, applyTemplate };
