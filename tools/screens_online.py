#!/usr/bin/env python3
"""Draws the screenshots of docs/screens that need the game's server: the backup panel's chooser,
its sign-in sub-panel and a locked sign-in, an account's credentials with its generated password, an
operator's gift paid on sign-in, the leaderboard screen on the cards board, the share chooser, the
sandbox store's checkout, the market with ad removal bought, a house banner under the puzzle, the
rewarded promotion's countdown and the support request met past question 55. Each is a scripted
session against a `zelvuna-server` of its own on 127.0.0.1, over a fresh SQLite file.

Usage: tools/screens_online.py PATH/TO/zelvuna [OUT_DIR]   (OUT_DIR defaults to docs/screens; the
server is PATH/TO/server/zelvuna-server)"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens import encoded, with_record  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """A server on a free port of the loopback, stopped by `stop`."""

    def __init__(self, program):
        self.program = program
        self.db = os.path.join(tempfile.mkdtemp(prefix="zlv-screens-server-"), "server.db")
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.p = subprocess.Popen([program, "serve", "--db", self.db, "--listen", f"127.0.0.1:{self.port}"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                urllib.request.urlopen(self.url + "/healthz", timeout=1).read()
                break
            except OSError:
                time.sleep(0.1)
        else:
            self.stop()
            raise SystemExit("zelvuna-server did not answer on " + self.url)
        self.store_key = self.admin("store-key").strip()

    def admin(self, *args):
        return subprocess.run([self.program, "admin", "--db", self.db, *args], capture_output=True, text=True,
                              check=True).stdout

    def stop(self):
        self.p.terminate()
        self.p.wait()


class Session:
    """A scripted session of the game against the server. Each data folder gets a seed of its own:
    the player identity comes from it, and the server keeps one leaderboard profile per identity."""
    seeds = {}

    def __init__(self, zelvuna, server, data, lang):
        self.lang = lang
        seed = Session.seeds.setdefault(data, 5 + len(Session.seeds))
        self.p = subprocess.Popen([zelvuna, "play", "--headless", "--data-dir", data, "--seed", str(seed),
                                   "--now", "2027-01-10T12:00:00", "--server", server.url,
                                   "--store-key", server.store_key, "--config-dir", os.path.join(data, "config"),
                                   "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def step(self, *steps):
        for s in steps:
            self.p.stdin.write(s + "\n")
        self.p.stdin.flush()

    def read(self, step):
        self.step(step)
        return json.loads(self.p.stdout.readline())

    def shown(self, name):
        return self.read("node " + name)["active"]

    def shot(self, out, name):
        self.step(f"screenshot {os.path.join(out, f'{self.lang}-{name}.png')}")

    def solve(self, wait):
        self.step("spell " + self.read("dump")["question"]["answer"], f"wait {wait}")

    def close_reminder(self):
        popup = "panelGenel/panelPopup/goIcerik/btnKapat"
        if self.shown(popup):  # the start-up reminder to back up the progress
            self.step("click " + popup, "wait 0.3")

    def end(self):
        self.step("quit")
        self.p.stdin.close()
        return self.p.wait()


def player(zelvuna, server, lang):
    """A data folder on which the language has been chosen, with a few cards opened."""
    data = tempfile.mkdtemp(prefix="zlv-screens-")
    s = Session(zelvuna, server, data, lang)
    s.step("wait 1", "click " + ("btnTurkce" if lang == "tr" else "btnEnglish"), "wait 1")
    status = s.end()

    def cards(rec):
        rec["kart"] = rec["aktifKart"] = encoded(5)
    with_record(zelvuna, data, cards)
    return status, data


def backup(zelvuna, server, lang, out):
    """The chooser, the sign-in sub-panel, a new account's credentials, a gift paid on the next
    launch, and a sign-in locked after wrong passwords."""
    code, data = player(zelvuna, server, lang)
    email = f"oyuncu-{lang}@zelvuna.example"
    s = Session(zelvuna, server, data, lang)
    s.step("wait 1")
    s.close_reminder()
    s.step("click @AyarlarButon", "click @EMailOyunKayitButon", "wait 0.5")
    s.shot(out, "backup-choice")
    s.step("click @KayitliOyunuAcButon", "wait 0.5")
    s.shot(out, "backup-sign-in")
    s.step("click @EMailKayitKapatButon", "click @OyunuKaydetButon", "input inEMailKaydet " + email,
           "click @EMailKaydetButon", "wait 4")
    s.shot(out, "backup-account")
    code |= s.end()
    server.admin("gift", email, "250")
    s = Session(zelvuna, server, data, lang)
    s.step("wait 4")
    s.shot(out, "gift-coins")
    code |= s.end()
    c, other = player(zelvuna, server, lang)
    s = Session(zelvuna, server, other, lang)
    s.step("wait 1")
    s.close_reminder()
    s.step("click @AyarlarButon", "click @EMailOyunKayitButon", "click @KayitliOyunuAcButon",
           "input inEMailAc " + email)
    for i in range(6):
        s.step(f"input inSifre YANLIS-{i}", "click @EMailKayitAcButon:1", "wait 3")
    s.shot(out, "backup-locked")
    return code | c | s.end()


def menu_screens(zelvuna, server, lang, out):
    """The leaderboard screen, the share chooser, the sandbox checkout and the market once ad
    removal is bought."""
    code, data = player(zelvuna, server, lang)
    s = Session(zelvuna, server, data, lang)
    s.step("wait 1")
    s.close_reminder()
    for _ in range(4):  # the trophy signs the device in, and once it is, opens the screen
        if s.shown("panelGenel/panelRekor"):
            break
        s.step("click panelGenel/panelMenu/btnRekor", "wait 1")
    s.step("wait 1")
    s.shot(out, "leaderboard-cards")
    s.step("click @CloseLeaderboard", "wait 0.3", "click @PaylasButon:0", "wait 0.5")
    s.shot(out, "share-chooser")
    s.step("click @CloseShare", "wait 0.3", "click panelGenel/goOrtakButonlar/btnMarket", "wait 0.5",
           "click @MarketPaketButon:0", "wait 1")
    s.shot(out, "sandbox-checkout")
    s.step("click @ConfirmSandboxPurchase", "wait 2")
    if s.shown("panelGenel/panelPopup"):
        s.step("click panelGenel/panelPopup/goIcerik/btnPopup", "wait 2")
    if not s.shown("panelGenel/panelMarket"):
        s.step("click @MarketButon", "wait 0.5")
    s.shot(out, "market-ad-free")
    return code | s.end()


def adverts(zelvuna, server, lang, out):
    """A house banner under the puzzle and the rewarded promotion's countdown; then, for a player past
    question 55, an interstitial and, while its interval runs, the support request."""
    code, data = player(zelvuna, server, lang)

    def far(rec):
        d = rec["dilNo"]
        rec["soru"][d] = rec["aktifSoru"][d] = encoded(56)
        rec["jeton"] = encoded(20)
    with_record(zelvuna, data, far)
    s = Session(zelvuna, server, data, lang)
    s.step("wait 1")
    s.close_reminder()
    s.step("wait 6", "click panelGenel/goOrtakButonlar/btnMarket", "wait 0.5", "click @ReklamButon:0", "wait 3")
    s.shot(out, "rewarded-countdown")
    s.step("wait 14", "click @CloseAdvert", "wait 0.5")
    if s.shown("panelGenel/panelPopup"):
        s.step("click panelGenel/panelPopup/goIcerik/btnPopup", "wait 3")
    s.step("click @PlayButon", "wait 4")
    s.shot(out, "house-banner")
    # The reward holds the next interstitial back for 120 s: past that, the answer brings one.
    s.step("wait 120")
    s.solve(7)
    s.step("wait 6", "click @CloseAdvert", "wait 0.5")
    if s.shown("panelGenel/panelPopup"):
        s.step("click panelGenel/panelPopup/goIcerik/btnPopup", "wait 3")
    s.solve(4)  # the interval still running: the support request
    if s.shown("panelGenel/panelDestekYorum"):
        s.shot(out, "support-request")
    else:
        print(f"{lang}: the support request did not come", file=sys.stderr)
        code |= 1
    return code | s.end()


def main():
    zelvuna = os.path.abspath(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "docs", "screens")
    os.makedirs(out, exist_ok=True)
    started = time.time()
    server = Server(os.path.join(os.path.dirname(zelvuna), "server", "zelvuna-server"))
    status = 0
    try:
        for lang in ("tr", "en"):
            status |= backup(zelvuna, server, lang, out)
            status |= menu_screens(zelvuna, server, lang, out)
            status |= adverts(zelvuna, server, lang, out)
    finally:
        server.stop()
    # Kept at half size (ImageMagick), as tools/screens.py keeps its own; only what this run drew.
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if name.endswith(".png") and os.path.getmtime(path) >= started:
            subprocess.run(["convert", path, "-resize", "50%", path], check=False)
    sys.exit(status)


if __name__ == "__main__":
    main()
