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
// `vowels` stands in for the stem when the suffix vowels are chosen: a stem that lost its last
// vowel (vakit → vakt-) still follows that vowel (vakti, not "vaktı").
function applyTemplate(stem, tpl, vowels = stem) {
  let out = stem;
  const harmonyOf = (w) => vowels + [...w].slice([...stem].length).join('');
  let i = 0;
  while (i < tpl.length) {
    const ch = tpl[i];
    if (ch === '(' || ch === '[') {
      const close = tpl.indexOf(ch === '(' ? ')' : ']', i);
      const inner = tpl.slice(i + 1, close);
      const vowelEnd = endsWithVowel(out);
      if ((ch === '(' && vowelEnd) || (ch === '[' && !vowelEnd)) out = applyTemplate(out, inner, harmonyOf(out));
      i = close + 1;
      continue;
    }
    const last = [...out].pop();
    if (ch === 'A') out += harmonyA(harmonyOf(out));
    else if (ch === 'I') out += harmonyI(harmonyOf(out));
    else if (ch === 'D') out += HARD.has(last) ? 't' : 'd';
    else if (ch === 'C') out += HARD.has(last) ? 'ç' : 'c';
    else out += ch;
    i++;
  }
  return out;
}

function softened(w) {
  const a = [...w];
  const last = a[a.length - 1];
  if (!SOFTEN[last]) return null;
  return a.slice(0, -1).join('') + (last === 'k' && a[a.length - 2] === 'n' ? 'g' : SOFTEN[last]);
}

// The stem without its last high vowel (ağız → ağz-), or null when the word has no such shape.
function dropped(w) {
  const a = [...w];
  const last = a[a.length - 1];
  if (a.length < 4 || VOWELS.has(last) || !'ıiuü'.includes(a[a.length - 2]) || VOWELS.has(a[a.length - 3])) return null;
  return a.slice(0, -2).join('') + last;
}

// The stem with its final consonant doubled (hak → hakk-, his → hiss-).
function doubled(w) {
  const last = [...w].pop();
  return VOWELS.has(last) ? null : w + last;
}

// Stem variants a vowel-initial suffix may attach to, as [stem, the word its suffix vowels
// follow, whether the change is one the lexicon does not mark]: the softened final consonant (kitap → kitab-), the dropped
// high vowel (ağız → ağz-, vakit → vakt-i) and the doubled final consonant (hak → hakk-ı, ret →
// redd-i). A noun the lexicon marks as vowel-dropping (IS_UD) takes only the dropped stem (burun →
// burn-, never "burunu"), softened where it softens, unless it is also marked as having both forms
// (IS_UDD: katil → katli, katili); one marked as doubling (IS_ST) takes only the doubled stem. A
// noun without marks (hayır → hayrı) is offered the full, the softened and the dropped stem and the
// spell checker decides. A word outside the lexicon (no tags at all) never drops or doubles.
function vowelStems(w, kind, tags) {
  const drop = dropped(w);
  const withSoft = (stem) => (softened(stem) ? [stem, softened(stem)] : [stem]);
  // Whether the stem changed in a way the lexicon does not mark (a drop without IS_UD, a softening
  // without IS_SD): such a form is the spell checker's guess.
  const unmarkedSoft = (stem) => stem !== w && stem !== drop && !tags.has('IS_SD');
  if (kind === 'noun' && tags.has('IS_ST') && doubled(w)) return withSoft(w).map((s) => [doubled(s), w, false]);
  if (kind === 'noun' && tags.has('IS_UD') && !tags.has('IS_UDD') && drop) return withSoft(drop).map((s) => [s, w, false]);
  const stems = withSoft(w).map((s) => [s, s, unmarkedSoft(s)]);
  if (drop && tags.size > 0) stems.push([drop, w, !tags.has('IS_UD')]);
  return stems;
}

const NOUN_SUFFIXES = [
  'lAr', '(y)I', '(y)A', 'DA', 'DAn', '(n)In', '[I]m', '[I]n', '(s)I', '[I]mIz', '[I]nIz',
  'lArI', 'lArA', 'lArDA', 'lArDAn', 'lArIn', '[I]mI', '[I]mA', '[I]mDA', '(s)InA', '(s)InDA',
  '(s)InI', '(y)lA', 'DAki',
];

const VERB_SUFFIXES = [
  'mAk', 'DI', 'DIm', 'DIn', 'DIk', 'DIlAr', 'mIş', 'r', 'Ar', 'Ir', '(y)AcAk', '(y)An', 'mA',
  'mAdI', 'mAz', '(y)In', '(y)InIz', 'sIn', '(y)AlIm', '(y)Ip', '(y)IncA',
  // the manner -erek, the conditional -se and the aorist's -rse, the necessitative -meli and
  // the participle -diği
  '(y)ArAk', 'sA', 'mAlI', 'DIğI',
];
const AORIST_SUFFIXES = ['r', 'Ar', 'Ir'];

function suffixStarsWithVowel(stem, tpl) {
  const probe = applyTemplate('x' + (endsWithVowel(stem) ? 'a' : 'b'), tpl).slice(2);
  return probe.length > 0 && VOWELS.has(probe[0]);
}

// Present continuous: a final a/e narrows into the -Iyor vowel (başla → başlıyor), and a
// verb whose t softens (F_SD: git, et, tat) softens before it (gidiyor, ediyor, tadıyor).
function presentForms(stem, tags) {
  const a = [...stem];
  const last = a[a.length - 1];
  let base = stem;
  if ('ae'.includes(last)) base = a.slice(0, -1).join('');
  else if (tags.has('F_SD') && softened(stem)) base = softened(stem);
  const v = endsWithVowel(base) ? '' : harmonyI(base.length ? base : stem);
  return ['yor', 'yorum', 'yoruz', 'yorlar'].map((s) => base + v + s)
    .concat(['yor'].map((s) => stem + s));
}

// de- and ye- (F_GUDO) narrow their e before a suffix that starts with a buffer y:
// diyen, yiyecek, diyelim (the spell checker keeps deyip, deyince where e stays).
function narrowed(stem, tags) {
  if (!tags.has('F_GUDO')) return null;
  const a = [...stem];
  const last = a[a.length - 1];
  if (!'ae'.includes(last)) return null;
  return a.slice(0, -1).join('') + (last === 'a' ? 'ı' : 'i');
}

// Every candidate form of a lemma. `tags` are the lexicon's marks of the lemma (an empty
// set when the word is not in the lexicon, as for rude words: then no vowel drops). The
// conditional -rse is built on the aorists that `isAorist` accepts, so that it belongs to the
// aorist the verb really has (gelir → gelirse, never "gelerse"). The list's `dropped` holds the
// forms built only on a stem changed in a way the lexicon does not mark (kilit → kilde, it →
// ide), which another lemma may own more plainly (kil → kilde).
function candidates(stem, kind, tags = new Set(), isAorist = () => true) {
  const out = new Set();
  const plain = new Set();
  const templates = kind === 'verb' ? VERB_SUFFIXES : NOUN_SUFFIXES;
  const narrow = kind === 'verb' ? narrowed(stem, tags) : null;
  for (const tpl of templates) {
    const stems = suffixStarsWithVowel(stem, tpl) ? vowelStems(stem, kind, tags) : [[stem, stem, false]];
    if (narrow && tpl.startsWith('(y)')) stems.push([narrow, narrow, false]);
    for (const [s, vowels, drop] of stems) {
      const form = applyTemplate(s, tpl, vowels);
      out.add(form);
      if (!drop) plain.add(form);
    }
  }
  if (kind === 'verb') {
    for (const f of presentForms(stem, tags)) out.add(f);
    for (const tpl of AORIST_SUFFIXES) {
      for (const [s, vowels] of suffixStarsWithVowel(stem, tpl) ? vowelStems(stem, kind, tags) : [[stem, stem]]) {
        const aorist = applyTemplate(s, tpl, vowels);
        if (isAorist(aorist)) out.add(applyTemplate(aorist, 'sA'));
      }
    }
    for (const f of presentForms(stem, tags)) plain.add(f);
    for (const f of out) plain.add(f);
  }
  out.delete(stem);
  const list = [...out];
  list.dropped = new Set(list.filter((f) => !plain.has(f)));
  return list;
}

module.exports = { candidates, harmonyA, applyTemplate, NOUN_SUFFIXES, VERB_SUFFIXES };
