#!/usr/bin/env python3
"""The card pictures of the web game: they are not in the preloaded package (nor are the sounds) but
on the site under their hashed names, and a new player's first card picture shows on the game screen once it has been
fetched (while the site refuses it, the card's place shows its frame without a picture, the failure
is logged, and the picture is asked for again a few seconds later).

With ZELVUNA_WEB_SCREENS=DIR the two screens are saved there."""
import json
import os
import re
import struct
import time
import unittest
import zlib
from pathlib import Path

import harness
from livegame import LiveGame

URL = "http://localhost/"
CARDS = harness.REPO / "assets" / "cards"
FIRST_CARD = "assets/cards/kart000.png"
CARD_NODE = "panelGenel/panelOyun/goKart/imKart"
RETRY_SECONDS = 5  # LazyFiles::kRetrySeconds
# The game's lines, as the page prints them to the console, kept for the test.
KEEP_CONSOLE = """
window.zelvunaConsole = [];
for (const level of ['log', 'warn', 'error']) {
  const original = console[level].bind(console);
  console[level] = (...args) => { window.zelvunaConsole.push(args.join(' ')); original(...args); };
}
"""
CARD_FETCHES = """
return performance.getEntriesByType('resource').filter(r => r.name.includes('/assets/cards/kart000.'))
  .map(r => ({start: r.startTime, status: r.responseStatus}));
"""
IN_GAME_FILES = "return window.zelvuna.game.FS.analyzePath(arguments[0]).exists"


def file_table(site):
    page = (site / "index.html").read_text()
    table = re.search(r'<script type="application/json" id="zelvuna-files">(.*?)</script>', page, re.S)
    return json.loads(table.group(1).replace("<\\/", "</"))


def decode_png(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), f"PNG of depth {depth}, colour type {colour}"
    size = 4 if colour == 6 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * size, [], bytearray(width * size)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line) if size == 4 else bytes(b for j in range(0, stride, 3) for b in line[j:j + 3] + b"\xff"))
        previous = line
    return width, height, rows


def dark_share(png, box):
    """The share of dark pixels (the card pictures' outlines; the empty card is light) in `box`
    (left, top, right, bottom, in the picture's pixels)."""
    _, _, rows = decode_png(png)
    left, top, right, bottom = (round(v) for v in box)
    dark = total = 0
    for y in range(top, bottom, 2):
        row = rows[y]
        for x in range(left, right, 2):
            r, g, b = row[4 * x], row[4 * x + 1], row[4 * x + 2]
            total += 1
            dark += (r * 299 + g * 587 + b * 114) // 1000 < 70
    return dark / total


class CardPictureTest(harness.BrowserCase):
    site = harness.web_site()

    def setUp(self):
        program = harness.find_server_program()
        if not program:
            self.skipTest("no zelvuna-server built")
        self.game_server = harness.GameServer(program).start()
        self.addCleanup(self.game_server.stop)
        self.backend = self.game_server.url
        super().setUp()
        self.refusing = True
        self.refuse_card_pictures()

    def refuse_card_pictures(self):
        """The site answers 503 for card pictures while `self.refusing` holds."""
        test = self
        served = self.server.httpd.RequestHandlerClass

        class Refusing(served):
            def _serve_file(self, path):
                if test.refusing and "/cards/" in path:
                    self._plain(503, b"not now\n")
                    return True
                return super()._serve_file(path)

        self.server.httpd.RequestHandlerClass = Refusing

    def test_the_package_holds_no_card_pictures_and_the_site_has_each_under_its_hashed_name(self):
        files = file_table(self.site)
        cards = sorted(p.name for p in CARDS.glob("*.png"))
        self.assertGreater(len(cards), 100)
        self.assertEqual(sorted(k for k in files if k.startswith("assets/cards/")), [f"assets/cards/{c}" for c in cards])
        for card in cards:
            hashed = self.site / files[f"assets/cards/{card}"]
            self.assertEqual(hashed.read_bytes(), (CARDS / card).read_bytes(), card)
        # The package's list of files is in the compiled script; its bytes in the package.
        script = (self.site / files["zelvuna.js"]).read_text()
        self.assertIn("/game/assets/sprites/", script)
        self.assertIn("/game/assets/sounds/sounds.json", script)
        self.assertNotIn("/game/assets/cards", script)
        # Nor the sounds: they are fetched once the first frame is drawn.
        self.assertNotRegex(script, r"/game/assets/sounds/[^\"]*\.(wav|ogg)")
        self.assertIn("assets/sounds/fon.ogg", files)
        package = (self.site / files["zelvuna.data"]).read_bytes()
        for card in (cards[0], cards[len(cards) // 2], cards[-1]):
            self.assertNotIn((CARDS / card).read_bytes()[64:4096], package, card)

    def test_a_new_players_first_card_picture_shows_once_it_is_fetched(self):
        b = self.browser()
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": KEEP_CONSOLE})
        game = LiveGame(b, URL)
        game.open()
        first_frame = b.js("return window.zelvuna.frames.first")
        moves = [("pick",), ("play",)]
        game.play(moves, game.plan(moves))
        card = self.card_box(b, game)

        # Refused: the card shows its frame without a picture, and the failure is said.
        b.wait_for(f"return window.zelvunaConsole.some(l => l.includes('file not fetched: {FIRST_CARD}'))", 30)
        refused_at = time.monotonic()
        self.assertFalse(b.js(IN_GAME_FILES, "/game/" + FIRST_CARD))
        before = b.screenshot()

        # Served again: asked for within a few seconds, and drawn from then on.
        self.refusing = False
        served_at = time.monotonic()
        b.wait_for(IN_GAME_FILES, 30, "/game/" + FIRST_CARD)
        time.sleep(0.5)
        after = b.screenshot()
        for name, png in (("card-refused", before), ("card-fetched", after)):
            self.keep_screen(name, png)
        empty, shown = dark_share(before, card), dark_share(after, card)
        self.assertLess(empty, 0.002, f"the empty card's place: {empty:.2%} dark")
        self.assertGreater(shown, 0.01, f"the card's picture: {shown:.2%} dark")
        fetches = b.js(CARD_FETCHES)
        self.assertGreaterEqual(len(fetches), 2, fetches)
        self.assertTrue(all(f["start"] > first_frame for f in fetches), "fetched after the first frame")
        failed = b.js(f"return window.zelvunaConsole.filter(l => l.includes('file not fetched: {FIRST_CARD}'))")
        tries = 2 + int((served_at - refused_at) / RETRY_SECONDS)
        self.assertLessEqual(len(failed), tries, f"one line a failed fetch, {RETRY_SECONDS} s apart: {failed}")

    def keep_screen(self, name, png):
        folder = os.environ.get("ZELVUNA_WEB_SCREENS")
        if folder:
            Path(folder, f"web-{name}.png").write_bytes(png)

    def card_box(self, b, game):
        """The upper left part of the card's picture on the page's screenshot, in its pixels (clear
        of the curtain's bricks at the bottom and of the seal in the middle)."""
        script = f"node {CARD_NODE.rsplit('/', 1)[0]}\nnode {CARD_NODE}\n"
        run = b.js("return window.zelvuna.run(arguments[0], arguments[1])", script, {"seed": 5, "screen": game.pixels})
        holder, node = (json.loads(line) for line in run["stdout"].splitlines())
        ratio = b.js("return devicePixelRatio")
        x, y = game.css_point(node)
        per_unit = game.css_per_unit()
        w, h = (node[k] * node["scale"] * holder["scale"] * per_unit for k in ("width", "height"))
        return ((x - 0.45 * w) * ratio, (y - 0.4 * h) * ratio, (x - 0.12 * w) * ratio, (y - 0.02 * h) * ratio)

if __name__ == "__main__":
    harness.skip_unless(harness.missing_browser(), harness.missing_site())
    unittest.main(verbosity=2)
