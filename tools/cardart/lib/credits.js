'use strict';
// Writes assets/CREDITS-art.md: where the artwork comes from, under which licence, what the
// licence asks of us, and which OpenMoji design (and designer) every card picture uses.

const fs = require('fs');
const { emojiInfo, isOwnArt, openmojiVersion } = require('./emoji');
const { SPARKLE_EMOJI } = require('./cardsvg');
const { LOCK_EMOJI } = require('./locked');

function header(version) {
  return `# Picture credits

This file is written by \`tools/cardart/render.js\`; edit the generator, not this file.

## OpenMoji

The artwork in the card pictures (\`assets/cards/kart000.png\` … \`kart311.png\`) and in the locked
card back (\`assets/sprites/kart_kapali.png\`, also inside the menu's card plate \`assets/sprites/kart_menu.png\`,
which \`tools/sprites/build\` composes from it) is taken from **OpenMoji ${version}** (npm package
\`openmoji@${version}\`, pinned in \`tools/cardart/package-lock.json\`).

> All emojis designed by OpenMoji – the open-source emoji and icon project (https://openmoji.org/).
> License: CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/)

What the licence asks, and how we meet it:

- **Attribution**: the text above, shown with the game's credits, and the designer of each emoji
  in the table below.
- **Indicate changes**: the pictures are not the original emoji. Each one is the OpenMoji SVG
  placed large on a background of ours (topic gradient, pattern, glow, shadows, vignette) and
  rendered to PNG at 1080 × 600; the padlock on the card back is recoloured in gold and given a
  keyhole.
- **ShareAlike**: these derived pictures are licensed under **CC BY-SA 4.0** as well, with the
  same attribution. This covers only the picture files named above, not the game's code.
- **No further restrictions**: the pictures ship as plain PNG files, with no technical measures.

## Our own work

The curtain bricks (\`assets/bricks/perde0.png\` … \`perde4.png\`), the backgrounds, patterns and
frames of the card pictures, and every sound in \`assets/sounds/\` are made by the game's own
generators (\`tools/cardart/\`, \`tools/sounds/\`) and belong to the game. So does the artwork of
the cards whose code in the table below lies in the private use area (F0000 and on): the emoji
set has no such picture (a puma), so we drew it ourselves in the same manner
(\`tools/cardart/art/\`); it is no OpenMoji design and no derived work of one.

## Emoji used per card

| Card | OpenMoji | Name | Designer |
|---|---|---|---|
`;
}

function row(label, code) {
  const info = emojiInfo(code);
  const source = isOwnArt(code) ? `${code} (ours)` : code;
  return `| ${label} | ${source} | ${info.annotation || '—'} | ${info.author || '—'} |\n`;
}

function writeCredits(file, used) {
  let text = header(openmojiVersion());
  for (const card of used) {
    text += row(card.placeholder ? `${card.no} (placeholder)` : String(card.no), card.code);
  }
  text += row('311 sparkles', SPARKLE_EMOJI);
  text += row('card back', LOCK_EMOJI);
  fs.writeFileSync(file, text);
}

module.exports = { writeCredits };
