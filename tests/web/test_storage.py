#!/usr/bin/env python3
"""The player's data folder in the browser survives a reload made right after the game changed it:
what the game's files held when the page went away (the write made as the page is hidden
included) is what IndexedDB holds when the page comes back, byte for byte, and nothing else of
the folder is lost.

The web game served by zelvuna-server, played by touch in headless Chromium on a phone's screen."""
import time
import unittest
from pathlib import Path

import harness
from livegame import LANGUAGE_BUTTONS, PLAY_BUTTON, LiveGame

# Run in the page before it reloads, after the game's own handlers: on pagehide, every file of the
# game's data folder as the game left it goes to sessionStorage (which the reloaded tab keeps).
CAPTURE_ON_PAGEHIDE = """
window.addEventListener('pagehide', () => {
  const fs = window.zelvuna.game.FS, files = {};
  for (const name of fs.readdir('/data')) {
    const path = '/data/' + name;
    if (name !== '.' && name !== '..' && fs.isFile(fs.stat(path).mode))
      files[path] = Array.from(fs.readFile(path), (b) => b.toString(16).padStart(2, '0')).join('');
  }
  sessionStorage.setItem('zelvuna-left', JSON.stringify(files));
});
"""

# Run in every new document before the page's own scripts: when the tab is coming back from a
# reload this test made, the data folder's database is read at once, before the game opens it
# (a transaction asked for first sees the state before any later one).
READ_AT_START = """
if (sessionStorage.getItem('zelvuna-left') !== null) {
  window.zelvunaStoredAtStart = new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve({error: String(open.error)});
    open.onsuccess = () => {
      const db = open.result, files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(files); return; }
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(files); return; }
        if (c.value.contents)
          files[c.key] = Array.from(c.value.contents, (b) => b.toString(16).padStart(2, '0')).join('');
        c.continue();
      };
    };
  });
}
"""

# Reloads the page as soon as a file of the data folder changes (its name or time), looking every
# few milliseconds: the write-out of that change is still on its way to IndexedDB.
RELOAD_ON_CHANGE = """
const fs = window.zelvuna.game.FS;
const look = () => fs.readdir('/data').map((n) => { try { return n + ':' + fs.stat('/data/' + n).mtime.getTime(); } catch (e) { return n; } }).join(' ');
const before = look();
const check = () => (look() !== before ? location.reload() : setTimeout(check, 1));
check();
"""


class StorageTest(harness.BrowserCase):
    site = harness.web_site()

    def setUp(self):
        super().setUp()
        self.serve_game()
        self.b = harness.Browser(Path(self.tmp.name) / "profile", **harness.PHONE)
        self.addCleanup(self.b.close)
        self.game = LiveGame(self.b, self.game_server.url, screen=harness.PHONE["screen"], ratio=harness.PHONE["ratio"])
        self.b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": READ_AT_START})

    def reload_keeps_what_was_saved(self, what, tap, reload_on_change):
        self.b.js("sessionStorage.removeItem('zelvuna-left');" + CAPTURE_ON_PAGEHIDE)
        if reload_on_change:
            self.b.js(RELOAD_ON_CHANGE)
        self.b.tap(*self.game.css_point(tap))
        if not reload_on_change:
            time.sleep(2)  # the question is asked; the record is written only as the page goes away
            self.b.js("location.reload()")
        stored = self.b.wait_for("return window.zelvunaStoredAtStart", 30)
        left = self.b.js("return JSON.parse(sessionStorage.getItem('zelvuna-left'))")
        self.assertTrue(left, f"{what}: the page left no files")
        self.assertNotIn("error", stored)
        lost = sorted(path for path, data in left.items() if stored.get(path) != data)
        self.assertFalse(lost, f"{what}: the files that IndexedDB does not hold as the game left them")
        self.assertFalse([p for p in stored if p not in left], f"{what}: files the game did not leave")
        self.b.wait_for("return window.zelvuna.frames.first !== null", 90)

    def test_a_reload_right_after_a_change_keeps_what_the_game_saved(self):
        self.game.open()
        pick, play = self.game.plan([("pick",), ("play",)])
        self.assertEqual((pick["path"], play["path"]), (LANGUAGE_BUTTONS["en"], PLAY_BUTTON))
        # The language picked: the record and the preferences are written, one after the other.
        self.reload_keeps_what_was_saved("the language picked", pick, reload_on_change=True)
        # The first question asked, with its decoy letters: written as the page goes away.
        self.reload_keeps_what_was_saved("the question asked", play, reload_on_change=False)
        record = self.game.record()
        self.assertEqual(record["soru"], 0)


if __name__ == "__main__":
    harness.skip_unless(harness.missing_browser(), harness.missing_site())
    unittest.main(verbosity=2)
