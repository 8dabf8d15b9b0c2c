'use strict';
// The look of each topic: background gradients (a few variants, chosen per card so that
// neighbouring cards of one topic still differ), the colour of the soft glow behind the
// artwork, and the pattern drawn faintly over the background.
//
// Colours are soft and light on purpose: the OpenMoji artwork has dark outlines and saturated
// fills, which read best on pastel ground.

const PALETTES = {
  hayvan: {
    gradients: [['#fde7b0', '#f6b26b'], ['#e6f3c2', '#a8d67c'], ['#fbe0c4', '#e9a66f']],
    glow: '#fffaf0', motif: 'paws', ink: '#7a4a17',
  },
  insan: {
    gradients: [['#ffe1e1', '#f7a6b4'], ['#ffe9dc', '#f5b09a'], ['#fde2f0', '#e8a3c9']],
    glow: '#fff6f8', motif: 'rings', ink: '#8c2f4a',
  },
  uzay: {
    gradients: [['#3b3f8f', '#111634'], ['#4a2d7a', '#140f2e'], ['#1f4b82', '#0b1530']],
    glow: '#c9d4ff', motif: 'stars', ink: '#ffffff', dark: true,
  },
  dunya: {
    gradients: [['#d3f1f4', '#7fc7d9'], ['#dff3e4', '#86c9a6'], ['#d9ecff', '#8cb8e8']],
    glow: '#f6feff', motif: 'waves', ink: '#1d5f73',
  },
  bitki: {
    gradients: [['#e8f8d8', '#9fd58a'], ['#f1f7d2', '#bcd77a'], ['#dff5e6', '#8fcfa0']],
    glow: '#fbfff5', motif: 'leaves', ink: '#2f6b2a',
  },
  yemek: {
    gradients: [['#fff3c4', '#ffc86b'], ['#ffe8cf', '#f9a86a'], ['#fff6d6', '#f3cf6a']],
    glow: '#fffdf3', motif: 'dots', ink: '#8a4b0f',
  },
  icat: {
    gradients: [['#dde9f7', '#93b3d8'], ['#e0f0f3', '#8fc1cc'], ['#e6e6f2', '#a2a6cf']],
    glow: '#f8fbff', motif: 'gears', ink: '#2b4a6f',
  },
  tarih: {
    gradients: [['#f7ead2', '#d9b98a'], ['#f5e6cf', '#cfa77a'], ['#efe6d4', '#c4ad86']],
    glow: '#fffaf0', motif: 'lattice', ink: '#6b4a22',
  },
  dil: {
    gradients: [['#ece4fb', '#b8a2e6'], ['#e7e9fc', '#a9b1ea'], ['#f4e4f7', '#cfa3dc']],
    glow: '#fcfaff', motif: 'bubbles', ink: '#4a3380',
  },
  spor: {
    gradients: [['#d8f0ff', '#7cbcf0'], ['#e3f7d6', '#8fd27a'], ['#ffe9d1', '#f7a968']],
    glow: '#f8fcff', motif: 'stripes', ink: '#1f4f86',
  },
  sayi: {
    gradients: [['#dcefee', '#86c5c0'], ['#e2e6f7', '#99a7dd'], ['#e9f4df', '#a9cf93']],
    glow: '#f7fffe', motif: 'symbols', ink: '#22546a',
  },
  sanat: {
    gradients: [['#ffe4ef', '#f59fc2'], ['#fff0d9', '#f7b98d'], ['#e9e3ff', '#b9a6f2']],
    glow: '#fffafd', motif: 'confetti', ink: '#8a2d63',
  },
  bilim: {
    gradients: [['#dcf7f1', '#7fd1c1'], ['#e0f2fb', '#84c4e6'], ['#e8f9e9', '#93d7a3']],
    glow: '#f6fffd', motif: 'hexagons', ink: '#1e5f5a',
  },
};

// The marker card ("more cards are on their way") and the locked back have looks of their own.
const MARKER_LOOK = {
  gradients: [['#ffe9a8', '#f5a623']], glow: '#fffbe8', motif: 'confetti', ink: '#8a5200',
};
const LOCKED_LOOK = { from: '#3a3f7a', to: '#1b1d3f', line: '#d9c27a' };

module.exports = { PALETTES, MARKER_LOOK, LOCKED_LOOK };
