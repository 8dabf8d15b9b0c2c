'use strict';
// The back of a card that has not been opened yet: a deep blue card with a fine gold
// lattice, a double frame and a medallion holding a padlock.

const { n } = require('./random');
const { resolveCode, svgBody } = require('./emoji');
const { documentOf, WIDTH, HEIGHT } = require('./cardsvg');
const { LOCKED_LOOK } = require('./palettes');

const LOCK_EMOJI = '1F512';

// The padlock in the gold of the frame, with a keyhole of the card's own blue.
const LOCK_COLOURS = { '#FCEA2B': '#e3c264', '#F1B31C': '#c59a3b', '#D0CFCE': '#d9c27a', '#000000': '#5e4714' };

function goldLock(size, cx, cy) {
  const found = resolveCode(LOCK_EMOJI);
  const body = svgBody(found.file, 'lock-').replace(/#[0-9A-Fa-f]{6}/g, (c) => LOCK_COLOURS[c.toUpperCase()] || c);
  const keyhole = '<circle cx="35.9" cy="43.5" r="3.6" fill="#23264f"/>' +
    '<path d="M34.2 45 L33.2 53 H38.6 L37.6 45 Z" fill="#23264f"/>';
  return `<g transform="translate(${n(cx - size / 2)} ${n(cy - size / 2)}) scale(${n(size / 72)})">${body}${keyhole}</g>`;
}

function lattice() {
  let d = '';
  for (let k = -HEIGHT; k < WIDTH + HEIGHT; k += 48) {
    d += `M${k} 0 L${k + HEIGHT} ${HEIGHT} M${k} ${HEIGHT} L${k + HEIGHT} 0 `;
  }
  return `<path d="${d}" stroke="${LOCKED_LOOK.line}" stroke-width="1.5" opacity="0.16"/>`;
}

function lockedSvg() {
  const { from, to, line } = LOCKED_LOOK;
  const cx = WIDTH / 2;
  const cy = HEIGHT / 2;
  const defs = `<radialGradient id="bg" cx="0.5" cy="0.5" r="0.7">` +
    `<stop offset="0" stop-color="${from}"/><stop offset="1" stop-color="${to}"/></radialGradient>` +
    `<radialGradient id="medal" cx="0.5" cy="0.4" r="0.6">` +
    `<stop offset="0" stop-color="#4b5196"/><stop offset="1" stop-color="#23264f"/></radialGradient>` +
    `<radialGradient id="vignette" cx="0.5" cy="0.5" r="0.75">` +
    `<stop offset="0.6" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.3"/>` +
    `</radialGradient>` +
    `<filter id="blur"><feGaussianBlur stdDeviation="10"/></filter>`;
  const corners = [[70, 70], [WIDTH - 70, 70], [70, HEIGHT - 70], [WIDTH - 70, HEIGHT - 70]]
    .map(([x, y]) => `<path d="M${x} ${y - 14} L${x + 14} ${y} L${x} ${y + 14} L${x - 14} ${y} Z" ` +
      `fill="${line}" opacity="0.8"/>`)
    .join('');
  const frame = (inset, radius, width, opacity) =>
    `<rect x="${inset}" y="${inset}" width="${WIDTH - 2 * inset}" height="${HEIGHT - 2 * inset}" rx="${radius}" ` +
    `fill="none" stroke="${line}" stroke-width="${width}" opacity="${opacity}"/>`;
  const body = `<rect width="${WIDTH}" height="${HEIGHT}" fill="url(#bg)"/>` + lattice() +
    frame(28, 30, 5, 0.85) + frame(44, 20, 2, 0.6) +
    corners +
    `<circle cx="${cx}" cy="${cy + 10}" r="150" fill="#000" opacity="0.35" filter="url(#blur)"/>` +
    `<circle cx="${cx}" cy="${cy}" r="150" fill="url(#medal)" stroke="${line}" stroke-width="6"/>` +
    `<circle cx="${cx}" cy="${cy}" r="132" fill="none" stroke="${line}" stroke-width="2" opacity="0.6"/>` +
    goldLock(290, cx, cy + 6);
  return documentOf(defs, body);
}

module.exports = { lockedSvg, LOCK_EMOJI };
