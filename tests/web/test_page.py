#!/usr/bin/env python3
"""The page around the game, on a stand-in game (tests/web/stub): start-up, the phone app's manners,
the offline worker and scripted runs. Runs wherever Chromium is, with or without the web build."""
import base64
import json
import subprocess
import tempfile
import time
from pathlib import Path

import harness

URL = "http://localhost/"
GAME_STARTED = "return !!(window.zelvuna.game && window.zelvuna.game.frames > 2)"


class PageTest(harness.BrowserCase):
    @classmethod
    def setUpClass(cls):
        cls.sites = tempfile.TemporaryDirectory(prefix="zlv-site-")
        cls.site = harness.assemble_stub(Path(cls.sites.name) / "site")

    @classmethod
    def tearDownClass(cls):
        cls.sites.cleanup()

    def test_the_game_starts_full_screen_against_its_own_origin(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        page = b.js("""
            const c = document.getElementById('canvas').getBoundingClientRect();
            const s = getComputedStyle(document.body);
            return {args: window.zelvuna.game.args, w: c.width, h: c.height, innerW: innerWidth, innerH: innerHeight,
                    scrolls: document.scrollingElement.scrollHeight > innerHeight, touch: s.touchAction,
                    select: s.userSelect, viewport: document.querySelector('meta[name=viewport]').content,
                    notice: !document.getElementById('notice').hidden,
                    firstFrame: performance.getEntriesByName('zelvuna-first-frame').length};""")
        self.assertEqual(page["args"], ["play", "--server", "http://localhost"])
        self.assertEqual((page["w"], page["h"]), (page["innerW"], page["innerH"]))
        self.assertEqual((page["w"], page["h"]), (390, 844))
        self.assertFalse(page["scrolls"])
        self.assertEqual((page["touch"], page["select"]), ("none", "none"))
        self.assertIn("viewport-fit=cover", page["viewport"])
        self.assertIn("user-scalable=no", page["viewport"])
        self.assertFalse(page["notice"])
        self.assertEqual(page["firstFrame"], 1)

    def test_the_manifest_makes_a_standalone_portrait_app_with_the_icon(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        manifest = b.js("return fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json())")
        self.assertEqual((manifest["name"], manifest["display"], manifest["orientation"]),
                         ("Zelvuna", "standalone", "portrait"))
        sizes = set()
        for icon in manifest["icons"]:
            got = b.js("return fetch(arguments[0]).then(r => [r.status, r.headers.get('content-type')])", icon["src"])
            self.assertEqual(got[0], 200, icon["src"])
            sizes.add(icon["sizes"])
        self.assertTrue({"192x192", "512x512"} <= sizes)
        errors = b.cdp("Page.getAppManifest")["errors"]
        self.assertEqual(errors, [])

    def test_back_gives_the_game_escape_and_stays_on_the_page(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        for presses in (1, 2):
            b.back()
            b.wait_for("return window.zelvuna.game.escapes === arguments[0]", 10, presses)
        self.assertEqual(b.js("return location.href"), URL)

    def test_sound_is_suspended_while_the_page_is_hidden(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        b.js("return window.zelvuna.game.audio.resume()")
        self.assertEqual(b.js("return window.zelvuna.game.audio.state"), "running")
        b.cdp("Emulation.setFocusEmulationEnabled", {"enabled": False})
        b.js("""Object.defineProperty(document, 'hidden', {value: true, configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));""")
        b.wait_for("return window.zelvuna.game.audio.state === 'suspended'", 10)
        b.js("""Object.defineProperty(document, 'hidden', {value: false, configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));""")
        b.wait_for("return window.zelvuna.game.audio.state === 'running'", 10)

    def test_a_second_tab_waits_until_the_first_closes(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        first = b.tabs()[0]
        second = b.new_tab()
        b.go(URL)
        time.sleep(1.5)
        self.assertIsNone(b.js("return window.zelvuna.game"))
        self.assertIn("another tab", b.js("return document.getElementById('notice').innerText"))
        b.switch_to(first)
        b.close_tab()
        b.switch_to(second)
        b.wait_for("return !!window.zelvuna.game", 20)
        self.assertTrue(b.js("return document.getElementById('notice').hidden"))

    def test_plain_http_away_from_localhost_asks_for_https(self):
        b = self.browser()
        b.go("http://zelvuna.test/")
        shown = b.wait_for("return !document.getElementById('notice').hidden && "
                           "document.getElementById('notice').innerText")
        self.assertIn("https", shown)
        self.assertIsNone(b.js("return window.zelvuna.game"))

    def test_it_starts_offline_once_loaded_and_keeps_shown_pictures(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        b.wait_for("return navigator.serviceWorker.controller || navigator.serviceWorker.ready.then(() => false)", 20)
        card = b.js("return JSON.parse(document.getElementById('zelvuna-files').textContent)"
                    "['assets/cards/kart000.png']")
        self.assertEqual(b.js("return fetch(arguments[0]).then(r => r.status)", card), 200)
        for path in ("v1/stats", "reset", "ads/banner", "board/2024/zlv_android_0"):
            b.js("return fetch(arguments[0]).then(r => r.status)", path)
        kept = b.js("return caches.keys().then(ns => Promise.all(ns.map(n => caches.open(n)"
                    ".then(c => c.keys()).then(rs => rs.map(r => new URL(r.url).pathname))))).then(a => a.flat())")
        self.assertIn("/" + card, kept)
        self.assertIn("/index.html", kept)
        self.assertFalse([p for p in kept if p.startswith(("/v1/", "/reset", "/ads", "/board/"))], kept)

        self.server.offline = True
        b.go(URL)
        b.wait_for(GAME_STARTED)
        self.assertEqual(b.js("return fetch(arguments[0]).then(r => r.status)", card), 200)

    def test_a_new_build_is_taken_on_the_next_start(self):
        b = self.browser()
        b.go(URL)
        b.wait_for(GAME_STARTED)
        b.wait_for("return navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)", 20)
        old = b.js("return document.querySelector('script[src^=zelvuna-page]').src")
        with tempfile.TemporaryDirectory() as tmp:
            changed = Path(tmp) / "out"
            subprocess.run(["cp", "-r", str(harness.STUB), str(changed)], check=True)
            (changed / "zelvuna.js").write_text((changed / "zelvuna.js").read_text() + "\n// a new build\n")
            harness.assemble_stub_from(changed, self.site)
        b.go(URL)  # this start still plays the build it has, and fetches the new one beside it
        b.wait_for(GAME_STARTED)
        self.assertEqual(b.js("return document.querySelector('script[src^=zelvuna-page]').src"), old)
        new_game = json.loads((self.site / "index.html").read_text().split('id="zelvuna-files">')[1]
                              .split("</script>")[0])["zelvuna.js"]
        b.wait_for("return caches.keys().then(ns => ns.length >= 1 && navigator.serviceWorker.getRegistration())"
                   ".then(r => r && r.active && !r.installing && !r.waiting && caches.match(arguments[0]))"
                   ".then(m => !!m)", 20, new_game)
        b.go(URL)
        b.wait_for(GAME_STARTED)
        self.assertIn(new_game, b.js("return [...document.scripts].map(s => s.src).join(' ')"))


class ServedPageTest(harness.BrowserCase):
    """The page as zelvuna-server serves it: its policy, types and cache lifetimes let it start, and
    once the worker holds it, it starts again with the server gone."""

    @classmethod
    def setUpClass(cls):
        cls.sites = tempfile.TemporaryDirectory(prefix="zlv-site-")
        cls.site = harness.assemble_stub(Path(cls.sites.name) / "site")

    @classmethod
    def tearDownClass(cls):
        cls.sites.cleanup()

    def test_it_starts_from_the_game_server_and_again_without_it(self):
        program = harness.find_server_program()
        if not program:
            self.skipTest("no zelvuna-server built")
        game_server = harness.GameServer(program, self.site).start()
        self.addCleanup(game_server.stop)
        b = self.browser()
        b.go(game_server.url)
        b.wait_for(GAME_STARTED)
        self.assertEqual(b.js("return window.zelvuna.game.args"), ["play", "--server", game_server.origin])
        b.wait_for("return navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)", 20)
        game_server.stop()
        b.go(game_server.url)
        b.wait_for(GAME_STARTED)


class ScriptedRunTest(harness.BrowserCase):
    @classmethod
    def setUpClass(cls):
        cls.sites = tempfile.TemporaryDirectory(prefix="zlv-site-")
        cls.site = harness.assemble_stub(Path(cls.sites.name) / "site")

    @classmethod
    def tearDownClass(cls):
        cls.sites.cleanup()

    def test_run_hands_the_options_over_and_screenshots_back_as_data_urls(self):
        b = self.browser()
        b.go(URL + "?scripted")
        b.wait_for("return !!window.zelvuna")
        result = b.js("return window.zelvuna.run(arguments[0], arguments[1])", "wait 1\nscreenshot a.png\n",
                      {"seed": 4, "screen": [390, 844], "data": "one"})
        self.assertEqual(result["code"], 0)
        first = json.loads(result["stdout"].splitlines()[0])
        self.assertEqual(first["options"], {"seed": 4, "screen": [390, 844], "data": "one"})
        self.assertEqual(result["screenshots"], {"a.png": "data:image/png;base64," +
                                                 base64.b64encode(b"\x89PNG").decode()})
        self.assertIsNone(b.js("return window.zelvuna.game"), "a scripted page starts no game")

    def test_the_wrapper_passes_output_status_and_screenshots_through(self):
        with tempfile.TemporaryDirectory() as tmp:
            shot = Path(tmp) / "shot.png"
            cases = ((f"wait 1\nscreenshot {shot}\n", 0), ("bad\n", 2))
            for script, code in cases:
                p = subprocess.run([str(harness.WRAPPER), "play", "--headless", "--data-dir", tmp, "--seed", "7",
                                    "--screen", "390", "844", "--offline", "--script", "-"], input=script,
                                   capture_output=True, text=True, env=harness.env_with_site(self.site), timeout=120)
                self.assertEqual(p.returncode, code, p.stderr)
                lines = [json.loads(line) for line in p.stdout.splitlines()]
                self.assertEqual(lines[0]["options"], {"seed": 7, "screen": [390, 844], "offline": True,
                                                       "data": str(Path(tmp).resolve())})
            self.assertEqual(shot.read_bytes(), b"\x89PNG")
            bad = subprocess.run([str(harness.WRAPPER), "play", "--headless", "--data-dir", tmp, "--seed", "x",
                                  "--script", "-"], input="", capture_output=True, text=True,
                                 env=harness.env_with_site(self.site))
            self.assertEqual(bad.returncode, 2)


if __name__ == "__main__":
    harness.main()
