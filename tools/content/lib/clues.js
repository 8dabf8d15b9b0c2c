'use strict';
// Clue shaping shared by both languages: cleaning a dictionary definition into a
// short clue, the line break, and the test that a clue does not give its answer away.
const { len } = require('./text');
const { loadList } = require('./edits');

const MAX_CLUE = 60;
const BREAK_FROM = 33;

function tidy(def) {
  let s = def.replace(/\([^)]*\)/g, ' ').replace(/\s+/g, ' ').trim();
  s = s.replace(/[\s.;:,]+$/, '').replace(/^[\s;:,-]+/, '');
  return s;
}

// A clue longer than BREAK_FROM gets one line break (three spaces) near its middle.
function withBreak(clue) {
  if (len(clue) <= BREAK_FROM || clue.includes('   ')) return clue;
  const mid = clue.length / 2;
  let best = -1;
  for (let i = 0; i < clue.length; i++) {
    if (clue[i] === ' ' && (best < 0 || Math.abs(i - mid) < Math.abs(best - mid))) best = i;
  }
  return best < 0 ? clue : clue.slice(0, best) + '   ' + clue.slice(best + 1);
}

// Words of a clue in upper case, split on anything that is not a letter.
function clueWords(clueUpper) {
  return clueUpper.split(/[^\p{L}]+/u).filter(Boolean);
}

function commonPrefix(a, b) {
  const x = [...a];
  const y = [...b];
  let i = 0;
  while (i < x.length && i < y.length && x[i] === y[i]) i++;
  return i;
}

// True when the clue names the answer, one of its stems, or a word the answer is built on
// or that is built on it: any clue word sharing all but the last three letters of the
// answer (at least four) counts, which catches "RİSKİ" in a clue for "RİSKLİ".
// Short roots count too: in Turkish (roots: 'prefix') a clue word the answer is built on with
// at most four more letters (AZ in AZALMA, ÜÇ in ÜÇLÜK; particles that open many words by
// chance excepted), in English (roots: 'suffix') a clue word ending in the answer (FEMALE for
// MALE). The content check applies the same two rules.
const PARTICLES = new Set(['VE', 'YA', 'DA', 'DE', 'Kİ', 'EN', 'MI', 'Mİ', 'MU', 'MÜ']);

function namesRoot(w, answer, roots) {
  if (w === answer) return false;
  if (roots === 'suffix') return len(answer) >= 3 && w.endsWith(answer);
  if (roots === 'prefix') return len(w) >= 2 && answer.startsWith(w) && len(answer) - len(w) <= 4 && !PARTICLES.has(w);
  return false;
}

// The parts of an answer that no clue word may hold anywhere inside it (ANAVATAN for VATAN,
// BÜYÜKELÇİ for ELÇİLİK, BÜYÜKANNE for ANNEANNE): the answer, the answer without its verb or
// inflection ending when four letters or more remain, and every word of four letters or more
// that the answer opens with. The content check uses the same parts.
const INNER_ENDINGS = { tr: ['MAK', 'MEK'], en: ['ING', 'ED', 'S'] };
const MIN_INNER = 4;

function innerParts(lang, answer, isWord) {
  const parts = new Set([answer]);
  const a = [...answer];
  for (const e of INNER_ENDINGS[lang]) {
    if (answer.endsWith(e) && a.length - e.length >= MIN_INNER) parts.add(a.slice(0, a.length - e.length).join(''));
  }
  for (let k = MIN_INNER; k < a.length; k++) {
    const p = a.slice(0, k).join('');
    if (isWord(p)) parts.add(p);
  }
  return [...parts];
}

function hidesInside(w, parts) {
  const letters = [...w];
  for (let p = 0; p < letters.length; p++) {
    const tail = letters.slice(p).join('');
    if (parts.some((part) => tail.startsWith(part))) return true;
  }
  return false;
}

// inside: { parts, coincidences } — the answer's inner parts and the reviewed clue words
// ("ATMAK FIRLATMAK") that hold one by chance; null leaves the test out.
function givesAway(clueUpper, answer, stems, stopWords, roots = null, inside = null) {
  const shared = Math.max(4, len(answer) - 3);
  for (const w of clueWords(clueUpper)) {
    if (inside && !inside.coincidences.has(`${answer} ${w}`) && hidesInside(w, inside.parts)) return true;
    if (namesRoot(w, answer, roots)) return true;
    if (!stopWords.has(w) && commonPrefix(w, answer) >= shared) return true;
    if (w === answer || w.startsWith(answer)) return true;
    for (const s of stems) {
      if (len(s) >= 3 && w.startsWith(s)) return true;
      if (len(s) < 3 && w === s) return true;
    }
    if (len(w) >= 3 && answer.startsWith(w) && len(answer) - len(w) <= 4 && !stopWords.has(w)) return true;
  }
  return false;
}

// Reviewed clue words that hold a part of their answer by chance: lines "ANSWER WORD".
function loadCoincidences(file, upper) {
  const set = new Set();
  for (const line of loadList(file)) {
    const [answer, word] = line.split(/\s+/).map(upper);
    if (!answer || !word) throw new Error(`${file}: "${line}": want an answer and a clue word`);
    set.add(`${answer} ${word}`);
  }
  return set;
}

// Clues written by hand for generated answers meet the same test as generated ones.
function checkClueEdits(ed, givesAwayFn) {
  const problems = [];
  for (const [answer, clue] of ed.clue) if (givesAwayFn(answer, clue)) problems.push(`clue ${answer} "${clue}": gives the answer away`);
  if (problems.length) throw new Error('hand-edited clues:\n' + problems.join('\n'));
}

module.exports = { tidy, withBreak, givesAway, innerParts, loadCoincidences, checkClueEdits, clueWords, MAX_CLUE };
