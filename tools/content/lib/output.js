'use strict';
// Writes the content files: one JSON object, one array element per line, so diffs stay readable.
const fs = require('fs');
const path = require('path');

function arrayText(name, items) {
  if (items.length === 0) return `"${name}": []`;
  return `"${name}": [\n` + items.map((s) => JSON.stringify(s)).join(',\n') + '\n]';
}

function write(file, members) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const body = Object.entries(members).map(([k, v]) => arrayText(k, v)).join(',\n');
  fs.writeFileSync(file, '{\n' + body + '\n}\n');
}

// A plain list: comment lines, then one entry per line.
function writeLines(file, header, items) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, header.concat(items).join('\n') + '\n');
}

function sozlukMembers(sozluk, lengthOf) {
  const byLen = { 3: [], 4: [], 5: [], 6: [], 7: [] };
  for (const w of sozluk.words) byLen[lengthOf(w)].push(w);
  const sorted = (a) => a.sort((x, y) => (x < y ? -1 : x > y ? 1 : 0));
  return {
    harf3: sorted(byLen[3]), harf4: sorted(byLen[4]), harf5: sorted(byLen[5]),
    harf6: sorted(byLen[6]), harf7: sorted(byLen[7]),
    harfSapkaAtilmis: sozluk.harfSapkaAtilmis,
    ayipKelimeler: sozluk.ayipKelimeler,
    yanlisKelimeler: sozluk.yanlisKelimeler,
  };
}

module.exports = { write, writeLines, sozlukMembers };
