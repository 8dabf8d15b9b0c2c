'use strict';
// Clue shaping shared by both languages: cleaning a dictionary definition into a
// short clue, the line break, and the test that a clue does not give its answer away.
const { len } = require('./text');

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

function givesAway(clueUpper, answer, stems, stopWords, roots = null) {
  const shared = Math.max(4, len(answer) - 3);
  for (const w of clueWords(clueUpper)) {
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

module.exports = { tidy, withBreak, givesAway, clueWords, MAX_CLUE };
