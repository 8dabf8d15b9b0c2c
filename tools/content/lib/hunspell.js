'use strict';
// Reads a hunspell .aff/.dic pair whose affix rules are plain suffix appends
// (numeric flags, no strip, condition "."), which is what dictionary-tr ships.
// Expanding it ourselves avoids unmunch, which crashes on numeric flags.
const fs = require('fs');

function readSuffixes(affPath) {
  const suffixes = new Map();
  for (const line of fs.readFileSync(affPath, 'utf8').split('\n')) {
    const f = line.trim().split(/\s+/);
    if (f[0] !== 'SFX' || f.length < 5) continue;
    const [, flag, strip, add, cond] = f;
    if (strip !== '0' || cond !== '.') {
      throw new Error(`unsupported affix rule: ${line}`);
    }
    const text = add.split('/')[0];
    if (!suffixes.has(flag)) suffixes.set(flag, []);
    suffixes.get(flag).push(text === '0' ? '' : text);
  }
  return suffixes;
}

// Returns the set of every form the dictionary accepts whose length is at most maxLen.
function expand(affPath, dicPath, maxLen) {
  const suffixes = readSuffixes(affPath);
  const forms = new Set();
  const lines = fs.readFileSync(dicPath, 'utf8').split('\n');
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i].trim();
    if (!line) continue;
    const slash = line.indexOf('/');
    const stem = slash < 0 ? line : line.slice(0, slash);
    if ([...stem].length <= maxLen) forms.add(stem);
    if (slash < 0) continue;
    for (const flag of line.slice(slash + 1).split(',')) {
      for (const add of suffixes.get(flag) || []) {
        const w = stem + add;
        if ([...w].length <= maxLen) forms.add(w);
      }
    }
  }
  return forms;
}

module.exports = { expand };
