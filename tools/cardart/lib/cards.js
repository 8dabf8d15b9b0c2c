'use strict';
// Reads the card list (content/cards/kartlar.txt) for what the pictures need: the topic and
// the emoji of every card. The texts are the catalogue generator's business; here they are
// only skipped. Cards that have no block yet get a placeholder so the pictures can be built
// while the facts are still being written.

const fs = require('fs');

const CARD_COUNT = 312; // cards 0..310 and the marker card 311
const MARKER_CARD = 311;
const TOPICS = ['hayvan', 'insan', 'uzay', 'dunya', 'bitki', 'yemek', 'icat', 'tarih', 'dil',
  'spor', 'sayi', 'sanat', 'bilim'];
const PLACEHOLDER_EMOJI = '2753'; // red question mark
const EMOJI_PATTERN = /^[0-9A-F]{2,6}(-[0-9A-F]{2,6})*$/;

class CardFileError extends Error {
  constructor(file, line, message) {
    super(`${file}:${line}: ${message}`);
  }
}

function parseBlocks(text, file) {
  const blocks = [];
  let current = null;
  text.split(/\r?\n/).forEach((raw, index) => {
    const lineNo = index + 1;
    const line = raw.trimEnd();
    if (line.startsWith('#')) return;
    if (line.trim() === '') {
      current = null;
      return;
    }
    const space = line.indexOf(' ');
    const key = space < 0 ? line : line.slice(0, space);
    const value = space < 0 ? '' : line.slice(space + 1).trim();
    if (key === 'kart') {
      if (!/^\d+$/.test(value)) throw new CardFileError(file, lineNo, `bad card number "${value}"`);
      current = { no: Number(value), line: lineNo, fields: {} };
      blocks.push(current);
      return;
    }
    if (!current) throw new CardFileError(file, lineNo, 'a card block must start with "kart N"');
    current.fields[key] = { value, line: lineNo };
  });
  return blocks;
}

function checkBlock(block, file) {
  if (block.no >= CARD_COUNT) throw new CardFileError(file, block.line, `card ${block.no} is past ${CARD_COUNT - 1}`);
  const topic = block.fields.konu;
  if (topic && !TOPICS.includes(topic.value)) {
    throw new CardFileError(file, topic.line, `unknown topic "${topic.value}"`);
  }
  const emoji = block.fields.emoji;
  if (emoji && !EMOJI_PATTERN.test(emoji.value)) {
    throw new CardFileError(file, emoji.line, `emoji "${emoji.value}" is not upper-case hex joined by '-'`);
  }
}

// Returns one entry per card 0..311: { no, topic, emoji, placeholder, marker }.
function readCards(file) {
  const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  const byNumber = new Map();
  for (const block of parseBlocks(text, file)) {
    checkBlock(block, file);
    if (byNumber.has(block.no)) throw new CardFileError(file, block.line, `card ${block.no} appears twice`);
    byNumber.set(block.no, block);
  }
  const cards = [];
  for (let no = 0; no < CARD_COUNT; no++) {
    const block = byNumber.get(no);
    const topic = block && block.fields.konu ? block.fields.konu.value : null;
    const emoji = block && block.fields.emoji ? block.fields.emoji.value : null;
    cards.push({
      no,
      topic: topic || TOPICS[no % TOPICS.length],
      emoji: emoji || PLACEHOLDER_EMOJI,
      placeholder: !emoji,
      marker: no === MARKER_CARD,
    });
  }
  return cards;
}

module.exports = { readCards, CARD_COUNT, MARKER_CARD, TOPICS, PLACEHOLDER_EMOJI };
