'use strict';
// Hand edits kept beside the generator, applied on every rebuild.
// Lines (tab separated):  head ANSWER CLUE | clue ANSWER CLUE | drop ANSWER
// "#" starts a comment line. Head entries are the opening questions, in file order.
const fs = require('fs');

function load(path) {
  const edits = { head: [], clue: new Map(), drop: new Set() };
  if (!fs.existsSync(path)) return edits;
  const lines = fs.readFileSync(path, 'utf8').split('\n');
  lines.forEach((raw, i) => {
    const line = raw.replace(/\r$/, '');
    if (!line.trim() || line.startsWith('#')) return;
    const f = line.split('\t');
    const where = `${path}:${i + 1}`;
    if (f[0] === 'head' && f.length === 3) edits.head.push({ answer: f[1], clue: f[2] });
    else if (f[0] === 'clue' && f.length === 3) edits.clue.set(f[1], f[2]);
    else if (f[0] === 'drop' && f.length === 2) edits.drop.add(f[1]);
    else throw new Error(`${where}: cannot read edit line "${line}"`);
  });
  return edits;
}

// Plain word list file: one entry per line, "#" comments.
function loadList(path) {
  if (!fs.existsSync(path)) return [];
  return fs.readFileSync(path, 'utf8').split('\n').map((l) => l.replace(/\r$/, '').trim())
    .filter((l) => l && !l.startsWith('#'));
}

module.exports = { load, loadList };
