'use strict';
// Builds the SVG of one card picture: a topic gradient with a faint pattern that fades
// towards the middle, a soft glow, the artwork large in the centre with a drop shadow and a
// ground shadow, and a gentle vignette that frames it all.

const { seeded, n } = require('./random');
const { motif } = require('./motifs');
const { resolveCode, svgBody } = require('./emoji');
const { PALETTES, MARKER_LOOK } = require('./palettes');

const WIDTH = 1080;
const HEIGHT = 600;
const ART_SIZE = 540; // the 72-unit OpenMoji box; its drawing fills about 75 % of it
const MARKER_EMOJI = '1F381'; // wrapped gift
const SPARKLE_EMOJI = '2728';

function gradientDefs(rng, from, to) {
  const angle = rng.range(-35, 35) + 90; // mostly top to bottom, leaning either way
  const rad = (angle * Math.PI) / 180;
  const dx = Math.cos(rad) / 2;
  const dy = Math.sin(rad) / 2;
  return `<linearGradient id="bg" x1="${n(0.5 - dx)}" y1="${n(0.5 - dy)}" x2="${n(0.5 + dx)}" y2="${n(0.5 + dy)}">` +
    `<stop offset="0" stop-color="${from}"/><stop offset="1" stop-color="${to}"/></linearGradient>`;
}

function commonDefs(glow, dark) {
  return `<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">` +
    `<stop offset="0" stop-color="${glow}" stop-opacity="${dark ? 0.55 : 0.95}"/>` +
    `<stop offset="0.55" stop-color="${glow}" stop-opacity="${dark ? 0.22 : 0.45}"/>` +
    `<stop offset="1" stop-color="${glow}" stop-opacity="0"/></radialGradient>` +
    `<radialGradient id="fade" cx="0.5" cy="0.5" r="0.62">` +
    `<stop offset="0.25" stop-color="#000"/><stop offset="0.75" stop-color="#fff"/></radialGradient>` +
    `<mask id="edges" maskUnits="userSpaceOnUse" x="0" y="0" width="${WIDTH}" height="${HEIGHT}">` +
    `<rect width="${WIDTH}" height="${HEIGHT}" fill="url(#fade)"/></mask>` +
    `<radialGradient id="vignette" cx="0.5" cy="0.48" r="0.72">` +
    `<stop offset="0.6" stop-color="#000" stop-opacity="0"/>` +
    `<stop offset="1" stop-color="#000" stop-opacity="${dark ? 0.35 : 0.16}"/></radialGradient>` +
    `<filter id="shadow" x="-20%" y="-20%" width="140%" height="140%">` +
    `<feColorMatrix in="SourceAlpha" type="matrix" values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 0.28 0"/>` +
    `<feGaussianBlur stdDeviation="9"/></filter>` +
    `<filter id="soft" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="14"/></filter>`;
}

function artwork(code, id, x, y, size) {
  const found = resolveCode(code);
  if (!found) return null;
  return {
    code: found.code,
    def: `<g id="${id}">${svgBody(found.file, `${id}-`)}</g>`,
    use: (extra = '') => `<use href="#${id}" transform="translate(${n(x)} ${n(y)}) scale(${n(size / 72)})" ${extra}/>`,
  };
}

// The artwork with its shadows, centred on (cx, cy).
function hero(art, cx, cy, size) {
  const groundY = cy + size * 0.36;
  return `<ellipse cx="${n(cx)}" cy="${n(groundY)}" rx="${n(size * 0.3)}" ry="${n(size * 0.05)}" ` +
    `fill="#000" opacity="0.16" filter="url(#soft)"/>` +
    `<g transform="translate(10 16)"><g filter="url(#shadow)">${art.use()}</g></g>` +
    art.use();
}

// Soft light rays from behind the artwork: the classic look of a prize being revealed.
function sunburst(rng, cx, cy, glow, dark) {
  const rays = 18;
  const start = rng.range(0, 360 / rays);
  const radius = 760;
  let d = '';
  for (let i = 0; i < rays; i++) {
    const a0 = ((start + (i * 360) / rays) * Math.PI) / 180;
    const a1 = a0 + (Math.PI / rays) * 0.9;
    d += `M${n(cx)} ${n(cy)} L${n(cx + radius * Math.cos(a0))} ${n(cy + radius * Math.sin(a0))} ` +
      `L${n(cx + radius * Math.cos(a1))} ${n(cy + radius * Math.sin(a1))} Z `;
  }
  return `<radialGradient id="rays" gradientUnits="userSpaceOnUse" cx="${n(cx)}" cy="${n(cy)}" r="${radius * 0.75}">` +
    `<stop offset="0" stop-color="${glow}" stop-opacity="${dark ? 0.2 : 0.42}"/>` +
    `<stop offset="1" stop-color="${glow}" stop-opacity="0"/></radialGradient>` +
    `<path d="${d}" fill="url(#rays)"/>`;
}

function backgroundLayers(rng, look, cx, cy) {
  const ink = look.dark ? '#ffffff' : look.ink;
  const opacity = look.dark ? 0.75 : 0.085;
  return `<rect width="${WIDTH}" height="${HEIGHT}" fill="url(#bg)"/>` +
    `<g mask="url(#edges)" opacity="${opacity}">${motif(look.motif, rng, WIDTH, HEIGHT, ink)}</g>` +
    sunburst(rng, cx, cy, look.glow, look.dark) +
    `<ellipse cx="${n(cx)}" cy="${n(cy)}" rx="420" ry="290" fill="url(#glow)"/>`;
}

function documentOf(defs, body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
    `width="${WIDTH}" height="${HEIGHT}" viewBox="0 0 ${WIDTH} ${HEIGHT}"><defs>${defs}</defs>${body}` +
    `<rect width="${WIDTH}" height="${HEIGHT}" fill="url(#vignette)"/></svg>\n`;
}

// Returns { svg, code } for an ordinary card, or throws when the emoji has no artwork.
function cardSvg(card) {
  const rng = seeded(0x5eed + card.no * 7919);
  const look = PALETTES[card.topic];
  const [from, to] = look.gradients[card.no % look.gradients.length];
  const cx = WIDTH / 2;
  const cy = HEIGHT / 2 - 10;
  const art = artwork(card.emoji, 'art', cx - ART_SIZE / 2, cy - ART_SIZE / 2, ART_SIZE);
  if (!art) throw new Error(`card ${card.no}: OpenMoji has no artwork for ${card.emoji}`);
  const defs = gradientDefs(rng, from, to) + commonDefs(look.glow, look.dark) + art.def;
  return { svg: documentOf(defs, backgroundLayers(rng, look, cx, cy) + hero(art, cx, cy, ART_SIZE)), code: art.code };
}

// Card 311 promises more cards: a stack of card backs behind a gift, with sparkles around it.
function markerSvg() {
  const rng = seeded(0x311);
  const look = MARKER_LOOK;
  const [from, to] = look.gradients[0];
  const cx = WIDTH / 2;
  const cy = HEIGHT / 2;
  const gift = artwork(MARKER_EMOJI, 'gift', cx - 190, cy - 160, 380);
  const sparkle = artwork(SPARKLE_EMOJI, 'spark', 0, 0, 72);
  const stack = [-24, 0, 24].map((angle) =>
    `<g transform="translate(${cx} ${cy + 330}) rotate(${angle}) translate(0 -370)">` +
    `<rect x="-118" y="-80" width="236" height="160" rx="16" fill="#2f3470" stroke="#d9c27a" stroke-width="6"/>` +
    `<rect x="-100" y="-62" width="200" height="124" rx="10" fill="none" stroke="#d9c27a" stroke-width="2" opacity="0.6"/>` +
    `</g>`).join('');
  const sparkles = [[190, 130, 150], [880, 110, 120], [860, 440, 160], [215, 455, 110], [540, 70, 80]]
    .map(([x, y, s]) => `<use href="#spark" transform="translate(${n(x - s / 2)} ${n(y - s / 2)}) scale(${n(s / 72)})"/>`)
    .join('');
  const defs = gradientDefs(rng, from, to) + commonDefs(look.glow, false) + gift.def + sparkle.def;
  const body = backgroundLayers(rng, look, cx, cy) + stack + hero(gift, cx, cy + 30, 380) + sparkles;
  return { svg: documentOf(defs, body), code: gift.code };
}

module.exports = { cardSvg, markerSvg, documentOf, WIDTH, HEIGHT, MARKER_EMOJI, SPARKLE_EMOJI };
