'use strict';
// Renders every picture of the card content into assets/:
//   assets/cards/kart000.png .. kart311.png   card pictures (1080 x 600)
//   assets/bricks/perde0.png .. perde4.png    curtain bricks (120 x 120, with alpha)
//   assets/sprites/kart_kapali.png            the back of a card not opened yet
//   assets/CREDITS-art.md                     sources, licence and the designer of each artwork
// Same inputs give the same bytes: the SVGs are built without clocks or unseeded randomness,
// and the PNGs are written without time chunks.
//
//   node render.js [--only 0,5,17] [--keep-svg DIR]

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');

const run = promisify(execFile);

const { readCards, CARD_COUNT } = require('./lib/cards');
const { cardSvg, markerSvg } = require('./lib/cardsvg');
const { brickSvgs, BRICK_SIZE } = require('./lib/bricks');
const { lockedSvg } = require('./lib/locked');
const { writeCredits } = require('./lib/credits');

const ROOT = path.resolve(__dirname, '..', '..');
const CARD_FILE = path.join(ROOT, 'content', 'cards', 'kartlar.txt');
const ASSETS = path.join(ROOT, 'assets');

function parseArgs(argv) {
  const args = { only: null, keepSvg: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--only') args.only = new Set(argv[++i].split(',').map(Number));
    else if (argv[i] === '--keep-svg') args.keepSvg = path.resolve(argv[++i]);
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return args;
}

// SVG -> PNG with librsvg. Large pictures are then reduced to a 256-colour palette by
// pngquant (without dithering: the soft gradients stay smooth and compress several times
// better); small ones are re-encoded by ImageMagick. Neither writes a time chunk, so a re-run
// on another day gives the same file.
async function rasterise(svg, width, height, outFile, workDir, name) {
  const svgFile = path.join(workDir, `${name}.svg`);
  const rawFile = path.join(workDir, `${name}.raw.png`);
  fs.writeFileSync(svgFile, svg);
  await run('rsvg-convert', ['-w', String(width), '-h', String(height), '-o', rawFile, svgFile]);
  fs.mkdirSync(path.dirname(outFile), { recursive: true });
  if (width * height > 100000) {
    await run('pngquant', ['--quality', '0-92', '--speed', '1', '--nofs', '--strip', '--force',
      '--output', outFile, rawFile]);
  } else {
    await run('/usr/bin/convert', [rawFile, '-strip', '-define', 'png:exclude-chunks=date,time',
      '-define', 'png:compression-level=9', `PNG32:${outFile}`]);
  }
}

function cardFileName(no) {
  return path.join(ASSETS, 'cards', `kart${String(no).padStart(3, '0')}.png`);
}

// Runs the jobs with a few at a time (each one is an external renderer).
async function inParallel(jobs) {
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) await jobs[next++]();
  };
  await Promise.all(Array.from({ length: Math.max(1, os.cpus().length) }, worker));
}

function cardJobs(cards, args, workDir, used) {
  const jobs = [];
  for (const card of cards) {
    const { svg, code } = card.marker ? markerSvg() : cardSvg(card);
    used.push({ no: card.no, code, placeholder: card.placeholder && !card.marker });
    if (args.only && !args.only.has(card.no)) continue;
    jobs.push(() => rasterise(svg, 1080, 600, cardFileName(card.no), workDir, `kart${card.no}`));
  }
  return jobs;
}

function brickJobs(workDir) {
  return brickSvgs().map((svg, index) => () =>
    rasterise(svg, BRICK_SIZE, BRICK_SIZE, path.join(ASSETS, 'bricks', `perde${index}.png`), workDir, `perde${index}`));
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const cards = readCards(CARD_FILE);
  if (cards.length !== CARD_COUNT) throw new Error('card list has the wrong length');
  const workDir = args.keepSvg || fs.mkdtempSync(path.join(os.tmpdir(), 'cardart-'));
  fs.mkdirSync(workDir, { recursive: true });
  try {
    const used = [];
    const jobs = cardJobs(cards, args, workDir, used).concat(brickJobs(workDir));
    jobs.push(() => rasterise(lockedSvg(), 1080, 600, path.join(ASSETS, 'sprites', 'kart_kapali.png'), workDir, 'kart_kapali'));
    await inParallel(jobs);
    writeCredits(path.join(ASSETS, 'CREDITS-art.md'), used);
    const missing = used.filter((u) => u.placeholder).map((u) => u.no);
    console.log(`rendered ${args.only ? args.only.size : cards.length} cards, 5 bricks, the locked back`);
    if (missing.length) console.log(`cards without a block yet (placeholder picture): ${missing.join(' ')}`);
  } finally {
    if (!args.keepSvg) fs.rmSync(workDir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`cardart: ${error.message}`);
  process.exit(1);
});
