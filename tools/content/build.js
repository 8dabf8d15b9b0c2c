'use strict';
// Rebuilds content/{tr,en}/{sozluk,sorular}.json from the pinned packages.
// Usage: node build.js [--out DIR] [--dump DIR]   (dump: plain-text listings for review)
const fs = require('fs');
const path = require('path');
const turkish = require('./lib/turkish');
const english = require('./lib/english');
const questions = require('./lib/questions');
const output = require('./lib/output');
const { len } = require('./lib/text');

const QUESTION_COUNT = { tr: 4500, en: 2800 };
// Read by the content check only: the words it may find among the forms of a rude word.
const INNOCENT_HEADER = ['# Forms of rude words that are innocent words in their own right, and entries of the',
  '# upstream rude list reviewed as not rude: they stay valid words. Generated from',
  '# tools/content/edits/*-rude-*.txt; the content check reads it, the game does not.'];
// Read by the content check only: clue words that hold a part of their answer by chance.
const COINCIDENCE_HEADER = ['# Clue words that hold a part of their answer by chance ("ANSWER WORD"). Generated from',
  '# tools/content/edits/*-clue-coincidences.txt; the content check reads it, the game does not.'];

function arg(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

function buildLanguage(lang, result, outDir, dumpDir) {
  const liste = questions.order(result.candidates, result.edits, QUESTION_COUNT[lang], result.checkHead);
  output.write(path.join(outDir, lang, 'sozluk.json'), output.sozlukMembers(result.sozluk, len));
  output.write(path.join(outDir, lang, 'sorular.json'), { liste });
  output.writeLines(path.join(outDir, lang, 'ayip-masum.txt'), INNOCENT_HEADER, result.sozluk.innocentForms);
  output.writeLines(path.join(outDir, lang, 'ipucu-masum.txt'), COINCIDENCE_HEADER, [...result.coincidences].sort());
  output.write(path.join(outDir, lang, 'anlamlar.json'), { anlamlar: result.meaningsFor(liste) });
  const counts = {};
  for (const w of result.sozluk.words) counts[len(w)] = (counts[len(w)] || 0) + 1;
  console.log(`${lang}: words ${JSON.stringify(counts)}, questions ${liste.length / 2}, ` +
    `circumflex pairs ${result.sozluk.harfSapkaAtilmis.length / 2}, rude ${result.sozluk.ayipKelimeler.length}, ` +
    `misspellings ${result.sozluk.yanlisKelimeler.length / 2}, rude forms kept out of the dictionary ` +
    `${result.sozluk.removedAsRude.length}, innocent forms kept ${result.sozluk.innocentForms.length}`);
  if (dumpDir) {
    fs.mkdirSync(dumpDir, { recursive: true });
    const lines = [];
    for (let i = 0; i + 1 < liste.length; i += 2) lines.push(`${i / 2}\t${liste[i]}\t${liste[i + 1]}`);
    fs.writeFileSync(path.join(dumpDir, `${lang}-questions.tsv`), lines.join('\n') + '\n');
    fs.writeFileSync(path.join(dumpDir, `${lang}-rude-removed.txt`), result.sozluk.removedAsRude.join('\n') + '\n');
  }
}

function main() {
  const started = Date.now();
  const outDir = path.resolve(arg('--out', path.join(__dirname, '..', '..', 'content')));
  const dumpDir = arg('--dump', null);
  buildLanguage('tr', turkish.build(), outDir, dumpDir);
  buildLanguage('en', english.build(), outDir, dumpDir);
  console.log(`done in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

main();
