'use strict';
// The curtain bricks, 120 x 120 each. Every tile holds four courses of running bond (bricks
// 60 x 30), so neighbouring tiles of any kind continue each other's courses and the 9 x 5
// curtain reads as one wall. The kinds:
//   1 plain clay brick
//   2 pale, cracked brick with chipped corners (the weakest look)
//   3 dark, hard-fired brick with a few hairline cracks
//   4 stone blocks held by an iron band with rivets (the strongest)
//   0 a spare: a golden brick with a star, for a square that should stand out

const { seeded, n } = require('./random');

const BRICK_SIZE = 120;
const COURSE = 30;
const BRICK = 60;
const JOINT = 2; // half the mortar joint: each brick is inset by this much on every side

function hexToRgb(hex) {
  const v = parseInt(hex.slice(1), 16);
  return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
}

function mix(a, b, t) {
  const x = hexToRgb(a);
  const y = hexToRgb(b);
  const c = x.map((v, i) => Math.round(v + (y[i] - v) * t));
  return `#${c.map((v) => v.toString(16).padStart(2, '0')).join('')}`;
}

// The rectangles of the bricks of one tile, clipped to the tile.
function brickRects() {
  const rects = [];
  for (let row = 0; row < BRICK_SIZE / COURSE; row++) {
    const offset = row % 2 === 0 ? 0 : -BRICK / 2;
    for (let x = offset; x < BRICK_SIZE; x += BRICK) {
      rects.push({ x, y: row * COURSE, w: BRICK, h: COURSE, row });
    }
  }
  return rects;
}

function brickShape(rect, index, base, rng) {
  const tint = rng.range(-0.09, 0.09);
  const face = tint < 0 ? mix(base, '#000000', -tint) : mix(base, '#ffffff', tint);
  const x = rect.x + JOINT;
  const y = rect.y + JOINT;
  const w = rect.w - 2 * JOINT;
  const h = rect.h - 2 * JOINT;
  return `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="3" fill="${face}"/>` +
    `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="3" fill="url(#bevel)"/>` +
    `<path d="M${x + 2} ${y + 1.5} H${x + w - 2}" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>` +
    `<path d="M${x + 2} ${y + h - 1} H${x + w - 2}" stroke="#000000" stroke-opacity="0.22" stroke-width="2"/>`;
}

function speckles(rng, colour, count) {
  let out = '';
  for (let i = 0; i < count; i++) {
    out += `<circle cx="${n(rng.range(2, 118))}" cy="${n(rng.range(2, 118))}" r="${n(rng.range(0.5, 1.4))}" ` +
      `fill="${colour}" opacity="${n(rng.range(0.15, 0.4))}"/>`;
  }
  return out;
}

function crack(rng, x0, y0, steps, stepLength, width) {
  let d = `M${n(x0)} ${n(y0)}`;
  let x = x0;
  let y = y0;
  let heading = rng.range(0, Math.PI * 2);
  for (let i = 0; i < steps; i++) {
    heading += rng.range(-0.8, 0.8);
    x += Math.cos(heading) * stepLength;
    y += Math.sin(heading) * stepLength;
    d += ` L${n(x)} ${n(y)}`;
  }
  return `<path d="${d}" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="${width}" ` +
      `transform="translate(0.8 1)" stroke-linejoin="round" stroke-linecap="round"/>` +
    `<path d="${d}" fill="none" stroke="#2a1710" stroke-opacity="0.8" stroke-width="${width}" ` +
      `stroke-linejoin="round" stroke-linecap="round"/>`;
}

function tile(defs, body, mask = '') {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${BRICK_SIZE}" height="${BRICK_SIZE}" ` +
    `viewBox="0 0 ${BRICK_SIZE} ${BRICK_SIZE}"><defs>` +
    `<linearGradient id="bevel" x1="0" y1="0" x2="0" y2="1">` +
    `<stop offset="0" stop-color="#ffffff" stop-opacity="0.18"/>` +
    `<stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>` +
    `<stop offset="1" stop-color="#000000" stop-opacity="0.18"/></linearGradient>${defs}</defs>` +
    `<g${mask ? ` mask="url(#${mask})"` : ''}>${body}</g></svg>\n`;
}

function wall(seed, base, mortar) {
  const rng = seeded(seed);
  return `<rect width="120" height="120" fill="${mortar}"/>` +
    brickRects().map((r, i) => brickShape(r, i, base, rng)).join('') +
    speckles(rng, mix(base, '#000000', 0.5), 60) + speckles(rng, '#ffffff', 25);
}

function plainBrick() {
  return tile('', wall(101, '#d2693f', '#b9a48e'));
}

// Chipped corners are cut out of the tile, so the picture behind peeks through.
function crackedBrick() {
  const rng = seeded(202);
  const chips = `<mask id="chips" maskUnits="userSpaceOnUse" x="0" y="0" width="120" height="120">` +
    `<rect width="120" height="120" fill="#fff"/>` +
    `<path d="M0 0 H15 L9 6 L4 13 L0 17 Z" fill="#000"/>` +
    `<path d="M120 120 H103 L110 113 L114 106 L120 101 Z" fill="#000"/>` +
    `<path d="M87 0 H99 L94 6 Z" fill="#000"/></mask>`;
  const cracks = crack(rng, 18, 40, 7, 9, 2.2) + crack(rng, 70, 72, 8, 8, 2.2) +
    crack(rng, 96, 20, 5, 8, 1.8) + crack(rng, 30, 98, 5, 8, 1.8);
  return tile(chips, wall(203, '#e3a673', '#c7b59f') + cracks, 'chips');
}

function hardBrick() {
  const rng = seeded(303);
  const cracks = crack(rng, 40, 46, 5, 7, 1.3) + crack(rng, 92, 95, 4, 7, 1.3);
  return tile('', wall(304, '#9c3b2a', '#8f7f70') + cracks);
}

function rivet(x, y) {
  return `<circle cx="${x}" cy="${y}" r="4.2" fill="url(#steel)"/>` +
    `<circle cx="${x - 1.2}" cy="${y - 1.2}" r="1.4" fill="#ffffff" opacity="0.7"/>`;
}

function stoneBrick() {
  const steel = `<linearGradient id="steel" x1="0" y1="0" x2="0" y2="1">` +
    `<stop offset="0" stop-color="#c9d0d8"/><stop offset="0.5" stop-color="#7c8692"/>` +
    `<stop offset="1" stop-color="#4a525c"/></linearGradient>`;
  const band = `<rect x="0" y="52" width="120" height="16" fill="url(#steel)"/>` +
    `<path d="M0 52.8 H120" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.5"/>` +
    `<path d="M0 67.3 H120" stroke="#000000" stroke-opacity="0.4" stroke-width="1.5"/>` +
    [15, 45, 75, 105].map((x) => rivet(x, 60)).join('');
  const corners = [[8, 8], [112, 8], [8, 112], [112, 112]].map(([x, y]) => rivet(x, y)).join('');
  return tile(steel, wall(405, '#8a929c', '#5d646c') + band + corners);
}

function goldenBrick() {
  const defs = `<radialGradient id="shine" cx="0.5" cy="0.45" r="0.6">` +
    `<stop offset="0" stop-color="#fff6c8"/><stop offset="1" stop-color="#e0a526"/></radialGradient>`;
  const star = 'M60 30 L67.6 49.5 L88.5 50.7 L72.3 63.9 L77.6 84.3 L60 72.9 L42.4 84.3 L47.7 63.9 ' +
    'L31.5 50.7 L52.4 49.5 Z';
  return tile(defs, `<rect width="120" height="120" fill="url(#shine)"/>` +
    `<rect x="5" y="5" width="110" height="110" rx="10" fill="none" stroke="#fff3b0" stroke-width="3"/>` +
    `<path d="${star}" fill="#ffffff" opacity="0.9" transform="translate(0 2)"/>` +
    `<path d="${star}" fill="#f7c948" stroke="#b7791f" stroke-width="2.5" stroke-linejoin="round"/>`);
}

function brickSvgs() {
  return [goldenBrick(), plainBrick(), crackedBrick(), hardBrick(), stoneBrick()];
}

module.exports = { brickSvgs, BRICK_SIZE, mix };
