'use strict';
// A small seeded generator (mulberry32): the same card number always gives the same picture.

function seeded(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    range: (lo, hi) => lo + (hi - lo) * next(),
    int: (lo, hi) => lo + Math.floor((hi - lo) * next()), // hi excluded
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

// Numbers in SVG are written with two decimals so the output never depends on float printing.
const n = (value) => (Math.round(value * 100) / 100).toString();

module.exports = { seeded, n };
