'use strict';
// Puts the questions of one language in play order: the hand-reviewed opening first,
// then rising difficulty by commonness and length.
const clues = require('./clues');
const { len } = require('./text');

const LENGTH_WEIGHT = 0.3;
const VERB_WEIGHT = 1.4;

function difficultyOrder(candidates) {
  const byFreq = [...candidates].sort((a, b) => b.freq - a.freq || (a.answer < b.answer ? -1 : a.answer > b.answer ? 1 : 0));
  byFreq.forEach((c, rank) => {
    c.key = (rank + 1) * (1 + LENGTH_WEIGHT * (c.length - 3)) * (c.verb ? VERB_WEIGHT : 1);
  });
  return byFreq.sort((a, b) => a.key - b.key || (a.answer < b.answer ? -1 : a.answer > b.answer ? 1 : 0));
}

// Returns [answer, clue, answer, clue, ...] with at most `count` questions.
function order(candidates, edits, count, checkHead) {
  const used = new Set();
  const usedClues = new Set();
  const out = [];
  const push = (answer, clue) => {
    used.add(answer);
    usedClues.add(clue);
    out.push(answer, clues.withBreak(clue));
  };
  const problems = [];
  for (const h of edits.head) {
    const why = used.has(h.answer) ? 'repeated' : checkHead(h.answer, h.clue);
    if (why) problems.push(`head ${h.answer} "${h.clue}": ${why}`);
    else push(h.answer, h.clue);
  }
  if (problems.length) throw new Error('hand-edited opening:\n' + problems.join('\n'));
  for (const c of difficultyOrder(candidates)) {
    if (out.length / 2 >= count) break;
    // A clue already used by a commoner answer would point at two answers.
    if (used.has(c.answer) || usedClues.has(c.clue) || edits.drop.has(c.answer)) continue;
    if (len(c.answer) < 3 || len(c.answer) > 8) continue;
    push(c.answer, c.clue);
  }
  return out;
}

module.exports = { order };
