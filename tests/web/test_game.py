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
from livegame import LiveGame

CARD_COLLECT = "@KartOdulToplaButon"
MENU = "@MenuButon"
DEVICES = {"phone": harness.PHONE, "tablet": harness.TABLET}


class GameTest(harness.BrowserCase):
    site = harness.web_site()

    def setUp(self):
        super().setUp()
        program = harness.find_server_program()
        if not program:
            self.skipTest("no zelvuna-server built")
        self.game_server = harness.GameServer(program, self.site).start()
        self.addCleanup(self.game_server.stop)

    def live(self, device=harness.PHONE, profile="profile"):
        b = harness.Browser(Path(self.tmp.name) / profile, **device)
        self.addCleanup(b.close)
        return b, LiveGame(b, self.game_server.url)

    def screen(self, browser, name):
        folder = os.environ.get("ZELVUNA_WEB_SCREENS")
        if folder:
            Path(folder, f"web-{name}.png").write_bytes(browser.screenshot())

    def test_a_new_player_plays_to_the_first_card_and_its_collection_by_touch(self):
        for device_name, device in DEVICES.items():
            with self.subTest(device_name):
                b, game = self.live(device, profile=device_name)
                game.open()
                game.wait_shown("panelGenel/panelDilSec/goKutu/btnEnglish")
                time.sleep(1)
                self.screen(b, f"{device_name}-language-picker")
                game.start_new_player("en")
                self.screen(b, f"{device_name}-question-0")
                self.assertEqual(game.dump()["counters"]["soru"], 0)
                game.solve()
                self.assertEqual(game.dump()["counters"]["soru"], 1)
                while not game.shown(CARD_COLLECT):
                    game.spell(game.answer())
                    game.wait_until(lambda d: d["flags"]["kelimeBulunduEfektMi"] is False, "the solve", 30)
                    self.assertLess(game.dump()["counters"]["soru"], 6, "the first card never opened")
                    time.sleep(0.5)
                time.sleep(2)
                self.screen(b, f"{device_name}-first-card")
                coins = game.dump()["counters"]["jeton"]
                game.tap(CARD_COLLECT)
                state = game.wait_until(lambda d: d["counters"]["kart"] == 1 and d["counters"]["jeton"] > coins,
                                        "the card's reward", 30)
                game.settle()
                game.tap(MENU)
                game.wait_until(lambda d: any(p.endswith("panelMenu") for p in d["active"]), "the menu", 10)
                time.sleep(1.5)
                self.screen(b, f"{device_name}-collection")
                self.assertEqual(state["counters"]["kart"], 1)

    def test_a_reload_resumes_the_same_question_with_the_same_coins(self):
        b, game = self.live()
        game.start_new_player("en")
        game.solve()
        before = game.dump()["counters"]
        time.sleep(1)  # the save is written with the solve; give storage a moment to reach the disk
        game.open()
        game.wait_shown("panelGenel/panelMenu/btnPlay")
        after = game.dump()["counters"]
        self.assertEqual((after["soru"], after["jeton"]), (before["soru"], before["jeton"]))

    def test_it_starts_and_plays_offline_once_loaded(self):
        b, game = self.live()
        game.open()
        b.wait_for("return navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)", 60)
        self.game_server.stop()
        game.start_new_player("en")
        game.solve()
        self.assertEqual(game.dump()["counters"]["soru"], 1)

    def test_a_second_tab_waits_rather_than_writing_the_same_save(self):
        b, game = self.live()
        game.open()
        b.new_tab()
        b.go(self.game_server.url)
        time.sleep(2)
        self.assertIsNone(b.js("return window.zelvuna.game"))
        self.assertFalse(b.js("return document.getElementById('notice').hidden"))

    def test_a_registration_comes_back_in_a_fresh_browser_profile(self):
        email = "deniz@example.com"
        b, game = self.live(profile="first")
        game.start_new_player("en")
        game.solve()
        played = game.dump()["counters"]
        for button in ("@AyarlarButon", "@EMailOyunKayitButon", "@OyunuKaydetButon"):
            game.tap(button)
            time.sleep(0.8)
        game.type_into("inEMailKaydet", email)
        game.tap("@EMailKaydetButon")
        password = self.wait_for_text(game, "txSifre")
        self.assertEqual(game.node("txKaydetHata")["text"], "")

        b2, fresh = self.live(profile="second")
        fresh.open()
        fresh.wait_shown("panelGenel/panelDilSec/goKutu/btnEnglish")
        for button in ("@AyarlarButon", "@EMailOyunKayitButon", "@KayitliOyunuAcButon"):
            fresh.tap(button)
            time.sleep(0.8)
        fresh.type_into("inEMailAc", email)
        fresh.type_into("inSifre", password)
        fresh.tap("@EMailKayitAcButon:1")
        restored = fresh.wait_until(lambda d: d["counters"]["soru"] == played["soru"], "the restore", 30)
        self.assertEqual(restored["counters"]["jeton"], played["jeton"])

    @staticmethod
    def wait_for_text(game, name, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            text = game.node(name)["text"]
            if text:
                return text
            time.sleep(0.2)
        raise AssertionError(f"{name} stayed empty")


if __name__ == "__main__":
    harness.skip_unless(harness.missing_browser(), harness.missing_site())
    unittest.main(verbosity=2)
