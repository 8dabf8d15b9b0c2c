#!/usr/bin/env python3
"""The web game served by zelvuna-server, played by touch in headless Chromium on a phone's screen and
a landscape tablet's: a new player from the language picker through the first card and its
collection, a reload that resumes, an offline start once loaded, a second tab that waits, and a
registration restored in a fresh browser profile.

With ZELVUNA_WEB_SCREENS=DIR the screens of the first test are saved there (docs/screens/web-*)."""
import os
import time
import unittest
from pathlib import Path

import harness
from livegame import COLLECT_BUTTON, MENU_BUTTON, LiveGame

DEVICES = {"phone": harness.PHONE, "tablet": harness.TABLET}
# The sealed secrets of the page's game, opened as the game opens them (the device's secret store).
READ_SECRETS = """
const db = await new Promise((ok, no) => { const r = indexedDB.open('zelvuna-keys', 1); r.onsuccess = () => ok(r.result); r.onerror = no; });
const get = (k) => new Promise((ok, no) => { const r = db.transaction('k').objectStore('k').get(k); r.onsuccess = () => ok(r.result); r.onerror = no; });
const key = await get('key'), sealed = await get('sealed');
if (!key || !sealed) return null;
const plain = await crypto.subtle.decrypt({name: 'AES-GCM', iv: sealed.iv}, key, sealed.data);
return JSON.parse(new TextDecoder().decode(plain));
"""


class GameTest(harness.BrowserCase):
    site = harness.web_site()

    def setUp(self):
        super().setUp()
        self.serve_game()

    def live(self, device=harness.PHONE, profile="profile"):
        b = harness.Browser(Path(self.tmp.name) / profile, **device)
        self.addCleanup(b.close)
        return b, LiveGame(b, self.game_server.url, screen=device["screen"], ratio=device["ratio"])

    def screen(self, browser, name):
        folder = os.environ.get("ZELVUNA_WEB_SCREENS")
        if folder:
            Path(folder, f"web-{name}.png").write_bytes(browser.screenshot())

    def test_a_new_player_plays_to_the_first_card_and_its_collection_by_touch(self):
        for device_name, device in DEVICES.items():
            with self.subTest(device_name):
                b, game = self.live(device, profile=device_name)
                game.open()
                moves = game.clear_overlays(game.first_card_moves() + [("tap", COLLECT_BUTTON), ("tap", MENU_BUTTON)])
                reports = game.plan(moves)
                hidden = [m for m, r in zip(moves, reports) if r and "wx" in r and not game.visible(r)]
                hidden += [m for m, r in zip(moves, reports) if r and "wheel" in r and
                           not all(game.visible(n) for n in r["wheel"] if n["active"])]
                self.assertFalse(hidden, f"{device_name}: off the game area")
                time.sleep(1)
                self.screen(b, f"{device_name}-language-picker")
                game.play(moves, reports, until=2)
                self.screen(b, f"{device_name}-question-0")
                game.play(moves[2:3], reports[2:3])
                self.assertEqual(game.record()["soru"], 1, "question 0 solved by touch")
                collect = moves.index(("tap", COLLECT_BUTTON))
                game.play(moves[3:collect], reports[3:collect])
                time.sleep(2.5)  # the card grows in and its fact shows
                self.screen(b, f"{device_name}-first-card")
                before = game.record()
                game.play(moves[collect:collect + 1], reports[collect:collect + 1])
                after = game.wait_record(lambda r: r["jeton"] > before["jeton"], "the card's coins")
                self.screen(b, f"{device_name}-card-collected")
                game.play(moves[collect + 1:], reports[collect + 1:])
                time.sleep(1)
                self.screen(b, f"{device_name}-collection")
                self.assertEqual((after["kart"], after["soru"]), (1, collect - 2))

    def test_a_reload_resumes_the_same_question_with_the_same_coins(self):
        b, game = self.live()
        game.open()
        first = [("pick",), ("play",), ("solve", 0)]
        again = [("play",), ("solve", 1)]
        game.play(first, game.plan(first + [("quit",)], data="device"))
        before = game.record()
        game.open()  # the reload: the next launch, as the second plan on the same data folder is
        reports = game.plan(again, data="device")
        self.assertEqual(reports[1]["before"]["question"]["no"], 1)
        self.assertEqual(reports[1]["before"]["counters"]["jeton"], before["jeton"])
        game.play(again, reports)
        self.assertEqual(game.record()["soru"], 2, "question 1 solved by touch after the reload")

    def test_it_starts_and_plays_offline_once_loaded(self):
        b, game = self.live()
        game.open()
        b.wait_for("return navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)", 60)
        self.game_server.stop()
        # The second launch: the first wrote its record as the page went away, so the language is
        # the one it took from the browser, and no picker shows.
        game.open()
        moves = [("play",), ("solve", 0)]
        game.plan([("quit",)], data="device")
        game.play(moves, game.plan(moves, data="device"))
        self.assertEqual(game.record()["soru"], 1)

    def test_a_second_tab_waits_rather_than_writing_the_same_save(self):
        b, game = self.live()
        game.open()
        first = b.tabs()[0]
        b.new_tab()
        b.go(self.game_server.url)
        time.sleep(2)
        self.assertIsNone(b.js("return window.zelvuna.game"))
        self.assertIn("another tab", b.js("return document.getElementById('notice').innerText"))
        second = b.tabs()[1]
        b.switch_to(first)
        b.close_tab()
        b.switch_to(second)
        b.wait_for("return !!window.zelvuna.game", 30)

    def test_a_registration_comes_back_in_a_fresh_browser_profile(self):
        email = "deniz@example.com"
        b, game = self.live(profile="first")
        game.open()
        # Six questions first (a card on the way), then the backup; back on the game screen, the
        # question asked (from question 5 on) sends the player's statistics to the account.
        moves = game.clear_overlays(game.solving([("pick",), ("play",)], 0, 5) + [("tap", MENU_BUTTON)])
        moves += [("tap", "@AyarlarButon"), ("tap", "@EMailOyunKayitButon"), ("tap", "@OyunuKaydetButon"),
                  ("input", "inEMailKaydet", email), ("tap", "@EMailKaydetButon"), ("wait", 3),
                  ("tap", "btnEMailSifreTamam"), ("tap", "btnAyarlarKapat"), ("play",), ("wait", 3)]
        # The plan registers an account of its own, so the live game's address is still free.
        rehearsal = [("input", m[1], "plan." + email) if m[0] == "input" else m for m in moves]
        reports = game.plan(rehearsal)
        # The answers are typed: after the card's coins the wheels may be dealt otherwise than
        # planned (the clock moves some of the draws), the keyboard does not care where letters sit.
        game.remember_clearing(moves, reports)
        game.play(moves, reports, keys=True)
        secrets = b.wait_for(READ_SECRETS, 30)
        passwords = [v for k, v in secrets.items() if "pass" in k.lower()]
        self.assertEqual(len(passwords), 1, f"the sealed secrets: {sorted(secrets)}")
        played = game.record()

        fresh_browser, fresh = self.live(profile="second")
        fresh.open()
        restore = [("pick",), ("tap", "@AyarlarButon"), ("tap", "@EMailOyunKayitButon"), ("tap", "@KayitliOyunuAcButon"),
                   ("input", "inEMailAc", email), ("input", "inSifre", passwords[0]), ("tap", "@EMailKayitAcButon:1")]
        fresh.play(restore, fresh.plan(restore, server=False))
        restored = fresh.wait_record(lambda r: r["soru"] >= 5, "the restore", 30)
        self.assertEqual((restored["kart"], restored["soru"]), (1, played["soru"]))
        self.assertEqual(restored["jeton"], played["jeton"])

if __name__ == "__main__":
    harness.skip_unless(harness.missing_browser(), harness.missing_site())
    unittest.main(verbosity=2)
