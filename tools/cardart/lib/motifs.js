'use strict';
// Faint background patterns, one kind per topic. Each returns SVG shapes in the ink colour;
// the caller sets the opacity. Shapes are scattered on a jittered grid so they cover the card
// evenly without looking machine-made.

const { n } = require('./random');

function jitteredGrid(rng, width, height, cell, draw) {
  const parts = [];
  for (let y = -cell / 2; y < height + cell; y += cell) {
    for (let x = -cell / 2; x < width + cell; x += cell) {
      const cx = x + rng.range(-cell * 0.3, cell * 0.3);
      const cy = y + rng.range(-cell * 0.3, cell * 0.3);
      parts.push(draw(cx, cy, rng.range(0, 360), rng.range(0.7, 1.2)));
    }
  }
  return parts.join('');
}

const placed = (x, y, angle, scale, body) =>
  `<g transform="translate(${n(x)} ${n(y)}) rotate(${n(angle)}) scale(${n(scale)})">${body}</g>`;

const MOTIFS = {
  paws: (rng, w, h, ink) => jitteredGrid(rng, w, h, 150, (x, y, a, s) => placed(x, y, a, s,
    `<ellipse cx="0" cy="8" rx="15" ry="12" fill="${ink}"/>` +
    [[-17, -10], [-6, -20], [6, -20], [17, -10]].map(([px, py]) =>
      `<ellipse cx="${px}" cy="${py}" rx="5.5" ry="7" fill="${ink}"/>`).join(''))),

  rings: (rng, w, h, ink) => jitteredGrid(rng, w, h, 130, (x, y, a, s) => placed(x, y, a, s,
    `<circle r="26" fill="none" stroke="${ink}" stroke-width="6"/><circle r="8" fill="${ink}"/>`)),

  stars: (rng, w, h, ink) => {
    const parts = [];
    for (let i = 0; i < 170; i++) {
      parts.push(`<circle cx="${n(rng.range(0, w))}" cy="${n(rng.range(0, h))}" r="${n(rng.range(0.8, 2.6))}" ` +
        `fill="${ink}" opacity="${n(rng.range(0.35, 1))}"/>`);
    }
    for (let i = 0; i < 14; i++) {
      const r = rng.range(8, 18);
      const t = r * 0.22;
      parts.push(placed(rng.range(0, w), rng.range(0, h), 0, 1,
        `<path d="M0 ${n(-r)} L${n(t)} ${n(-t)} L${n(r)} 0 L${n(t)} ${n(t)} L0 ${n(r)} L${n(-t)} ${n(t)} ` +
        `L${n(-r)} 0 L${n(-t)} ${n(-t)} Z" fill="${ink}"/>`));
    }
    return parts.join('');
  },

  waves: (rng, w, h, ink) => {
    const parts = [];
    for (let y = 20; y < h + 40; y += 46) {
      const phase = rng.range(0, 120);
      let d = `M${n(-phase)} ${n(y)}`;
      for (let x = -phase; x < w + 120; x += 120) d += ` q30 -16 60 0 t60 0`;
      parts.push(`<path d="${d}" fill="none" stroke="${ink}" stroke-width="5" stroke-linecap="round"/>`);
    }
    return parts.join('');
  },

  leaves: (rng, w, h, ink) => jitteredGrid(rng, w, h, 125, (x, y, a, s) => placed(x, y, a, s,
    `<path d="M0 -30 Q22 -8 0 30 Q-22 -8 0 -30 Z" fill="${ink}"/>` +
    `<path d="M0 -22 L0 26" stroke="#ffffff" stroke-opacity="0.5" stroke-width="2.5"/>`)),

  dots: (rng, w, h, ink) => {
    const parts = [];
    let row = 0;
    for (let y = 0; y < h + 60; y += 60, row++) {
      for (let x = (row % 2) * 40; x < w + 80; x += 80) {
        parts.push(`<circle cx="${x}" cy="${y}" r="${n(rng.range(9, 14))}" fill="${ink}"/>`);
      }
    }
    return parts.join('');
  },

  gears: (rng, w, h, ink) => jitteredGrid(rng, w, h, 170, (x, y, a, s) => {
    const teeth = 10;
    let d = '';
    for (let i = 0; i < teeth * 2; i++) {
      const r = i % 2 === 0 ? 34 : 27;
      const a0 = (i / (teeth * 2)) * Math.PI * 2;
      const a1 = ((i + 1) / (teeth * 2)) * Math.PI * 2;
      d += `${i === 0 ? 'M' : 'L'}${n(r * Math.cos(a0))} ${n(r * Math.sin(a0))} L${n(r * Math.cos(a1))} ${n(r * Math.sin(a1))} `;
    }
    return placed(x, y, a, s, `<path d="${d}Z M11 0 A11 11 0 1 0 -11 0 A11 11 0 1 0 11 0 Z" ` +
      `fill="${ink}" fill-rule="evenodd"/>`);
  }),

  lattice: (rng, w, h, ink) => {
    const parts = [];
    for (let k = -h; k < w + h; k += 70) {
      parts.push(`<path d="M${k} 0 L${k + h} ${h} M${k} ${h} L${k + h} 0" stroke="${ink}" stroke-width="3"/>`);
    }
    for (let y = 0; y <= h; y += 70) {
      for (let x = (y / 70) % 2 === 0 ? 0 : 35; x <= w; x += 70) {
        parts.push(`<circle cx="${x}" cy="${y}" r="4" fill="${ink}"/>`);
      }
    }
    return parts.join('');
  },

  bubbles: (rng, w, h, ink) => jitteredGrid(rng, w, h, 160, (x, y, a, s) => placed(x, y, rng.range(-15, 15), s,
    `<rect x="-34" y="-22" width="68" height="40" rx="14" fill="${ink}"/>` +
    `<path d="M-12 16 L-22 32 L2 16 Z" fill="${ink}"/>` +
    [-14, 0, 14].map((cx) => `<circle cx="${cx}" cy="-2" r="4.5" fill="#ffffff" fill-opacity="0.6"/>`).join(''))),

  stripes: (rng, w, h, ink) => {
    const parts = [];
    for (let k = -h; k < w + h; k += 90) {
      parts.push(`<path d="M${k} ${h} L${k + h} 0 L${k + h + 34} 0 L${k + 34} ${h} Z" fill="${ink}"/>`);
    }
    return parts.join('');
  },

  symbols: (rng, w, h, ink) => {
    const glyphs = [
      'M-16 0 H16 M0 -16 V16', // plus
      'M-16 0 H16', // minus
      'M-12 -12 L12 12 M12 -12 L-12 12', // times
      'M-16 -7 H16 M-16 7 H16', // equals
    ];
    return jitteredGrid(rng, w, h, 120, (x, y, a, s) => placed(x, y, rng.range(-10, 10), s,
      `<path d="${rng.pick(glyphs)}" stroke="${ink}" stroke-width="7" stroke-linecap="round"/>`));
  },

  confetti: (rng, w, h, ink) => {
    const colours = ['#ff6b8b', '#ffd23f', '#4dc4ff', '#7ee081', '#b28dff', ink];
    const parts = [];
    for (let i = 0; i < 120; i++) {
      const colour = rng.pick(colours);
      const shape = rng.next() < 0.6
        ? `<rect x="-9" y="-4" width="18" height="8" rx="2" fill="${colour}"/>`
        : `<circle r="5" fill="${colour}"/>`;
      parts.push(placed(rng.range(0, w), rng.range(0, h), rng.range(0, 180), rng.range(0.8, 1.5), shape));
    }
    return parts.join('');
  },

  hexagons: (rng, w, h, ink) => {
    const r = 40;
    const dx = r * Math.sqrt(3);
    const parts = [];
    let row = 0;
    for (let y = 0; y < h + r * 2; y += r * 1.5, row++) {
      for (let x = (row % 2) * dx / 2; x < w + dx; x += dx) {
        let d = '';
        for (let i = 0; i < 6; i++) {
          const a = Math.PI / 6 + (i * Math.PI) / 3;
          d += `${i ? 'L' : 'M'}${n(x + (r - 6) * Math.cos(a))} ${n(y + (r - 6) * Math.sin(a))} `;
        }
        parts.push(`<path d="${d}Z" fill="none" stroke="${ink}" stroke-width="4"/>`);
      }
    }
    return parts.join('');
  },
};

function motif(kind, rng, width, height, ink) {
  const draw = MOTIFS[kind];
  if (!draw) throw new Error(`unknown motif ${kind}`);
  return draw(rng, width, height, ink);
}

module.exports = { motif, MOTIFS };
