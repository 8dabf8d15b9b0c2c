'use strict';
// Access to the OpenMoji artwork: the SVG body of an emoji ready to be nested into a larger
// picture, and the data table that names each emoji and its designer (needed for the credits).

const fs = require('fs');
const path = require('path');

const OPENMOJI_DIR = path.dirname(require.resolve('openmoji/package.json'));
// Artwork we draw ourselves where the emoji set has none (the puma of card 0), under code
// points of the supplementary private use area, which the emoji set never uses. Same manner:
// a 72-unit box, flat colours, a black line of width 2.
const OWN_ART_DIR = path.join(__dirname, '..', 'art');
const OWN_ART = new Map([['F0000', { annotation: 'puma', author: 'Zelvuna (our own drawing)' }]]);

function openmojiVersion() {
  return JSON.parse(fs.readFileSync(path.join(OPENMOJI_DIR, 'package.json'), 'utf8')).version;
}

// The same emoji is written with or without the emoji presentation selector FE0F; OpenMoji
// names its files one way, so both spellings are tried.
function candidateCodes(code) {
  const withoutSelector = code.split('-').filter((part) => part !== 'FE0F').join('-');
  return [...new Set([code, withoutSelector, `${withoutSelector}-FE0F`])];
}

function resolveCode(code, style = 'color') {
  if (OWN_ART.has(code)) return { code, file: path.join(OWN_ART_DIR, `${code}.svg`), own: true };
  for (const candidate of candidateCodes(code)) {
    const file = path.join(OPENMOJI_DIR, style, 'svg', `${candidate}.svg`);
    if (fs.existsSync(file)) return { code: candidate, file };
  }
  return null;
}

// Strips the outer <svg> element and makes every id unique to this use, so that several
// emoji can live in one document without their references crossing.
function svgBody(file, idPrefix) {
  const text = fs.readFileSync(file, 'utf8');
  const open = text.indexOf('>', text.indexOf('<svg')) + 1;
  const close = text.lastIndexOf('</svg>');
  return text.slice(open, close)
    .replace(/\sid="([^"]*)"/g, (m, id) => ` id="${idPrefix}${id}"`)
    .replace(/url\(#([^)]*)\)/g, (m, id) => `url(#${idPrefix}${id})`)
    .replace(/href="#([^"]*)"/g, (m, id) => `href="#${idPrefix}${id}"`)
    .trim();
}

// Minimal CSV reader for the OpenMoji data table (quoted fields may hold commas).
function parseCsvLine(line) {
  const fields = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const ch = line[i];
    if (quoted) {
      if (ch === '"' && line[i + 1] === '"') { field += '"'; i++; }
      else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') { fields.push(field); field = ''; }
    else field += ch;
  }
  fields.push(field);
  return fields;
}

let table = null;
function emojiInfo(code) {
  if (OWN_ART.has(code)) return OWN_ART.get(code);
  if (!table) {
    table = new Map();
    const lines = fs.readFileSync(path.join(OPENMOJI_DIR, 'data', 'openmoji.csv'), 'utf8').split(/\r?\n/);
    const header = parseCsvLine(lines[0]);
    const col = (name) => header.indexOf(name);
    for (const line of lines.slice(1)) {
      if (!line) continue;
      const f = parseCsvLine(line);
      table.set(f[col('hexcode')], { annotation: f[col('annotation')], author: f[col('openmoji_author')] });
    }
  }
  return table.get(code) || { annotation: '', author: '' };
}

function isOwnArt(code) {
  return OWN_ART.has(code);
}

module.exports = { resolveCode, svgBody, emojiInfo, isOwnArt, openmojiVersion, OPENMOJI_DIR };
