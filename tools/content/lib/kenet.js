'use strict';
// Turkish WordNet (KeNet): one synset per line. We keep, per single-word literal,
// its senses with part of speech, definition, synonyms and the foreign-origin mark.
const fs = require('fs');

function decode(s) {
  return s.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

function parseLine(line) {
  const lits = [];
  const litRe = /<LITERAL>([^<]*)<SENSE>(\d+)<\/SENSE>(.*?)<\/LITERAL>/g;
  let m;
  while ((m = litRe.exec(line))) {
    lits.push({ word: decode(m[1]).trim(), sense: Number(m[2]), foreign: m[3].includes('FOREIGN') });
  }
  const pos = (line.match(/<POS>([a-z])<\/POS>/) || [])[1] || '';
  const def = decode((line.match(/<DEF>([^<]*)<\/DEF>/) || [])[1] || '').trim();
  const id = (line.match(/<ID>([^<]*)<\/ID>/) || [])[1] || '';
  const relations = (line.match(/<SR>/g) || []).length;
  const wiki = line.includes('<WIKI>');
  return { id, pos, def, lits, relations, wiki };
}

// Map word → [{pos, def, sense, foreign, synonyms}] sorted by sense number then id.
function load(path) {
  const byWord = new Map();
  for (const line of fs.readFileSync(path, 'utf8').split('\n')) {
    if (!line.startsWith('<SYNSET>')) continue;
    const syn = parseLine(line);
    for (const lit of syn.lits) {
      if (!byWord.has(lit.word)) byWord.set(lit.word, []);
      byWord.get(lit.word).push({
        id: syn.id,
        pos: syn.pos,
        def: syn.def,
        sense: lit.sense,
        foreign: lit.foreign,
        relations: syn.relations,
        wiki: syn.wiki,
        synonyms: syn.lits.filter((o) => o.word !== lit.word && !o.foreign).map((o) => o.word),
      });
    }
  }
  for (const senses of byWord.values()) {
    senses.sort((a, b) => a.sense - b.sense || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  }
  return byWord;
}

module.exports = { load };
