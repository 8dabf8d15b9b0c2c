#!/usr/bin/env python3
"""Plays a new player's first questions through a scripted session and saves the screenshots of
docs/screens: question 0, a drag in progress, sparks in flight, the card opening and a half-broken
curtain; then the tutorial hand, the first two booster intros and a hammer strike; then, for a player far
into the game with the chest nearly full, the praise bars of a long extra word and the chest opening;
the menu at 0, 5 and 311 opened cards with a card popup (also with larger text), the settings, and
the market with and without its coin warning; the meaning of a found extra word and of the solved
answer; a claim popup (drawn by zelvuna_stills, built beside the program); and the keyboard's focus
ring on the language picker, the menu and the game screen. In
Turkish and English.

Usage: tools/screens.py PATH/TO/zelvuna [OUT_DIR]   (OUT_DIR defaults to docs/screens)"""
import json
import os
from collections import Counter
import subprocess
import sys
import tempfile


def session(zelvuna, lang, out):
    data = tempfile.mkdtemp(prefix="zlv-screens-")
    p = subprocess.Popen([zelvuna, "play", "--headless", "--data-dir", data, "--seed", "5",
                          "--now", "2027-01-10T12:00:00", "--script", "-"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def step(s):
        p.stdin.write(s + "\n")
        p.stdin.flush()

    def question():
        step("dump")
        return json.loads(p.stdout.readline())["question"]

    def solve(wait):
        step("spell " + question()["answer"])
        step(f"wait {wait}")

    def shot(name):
        step(f"screenshot {os.path.join(out, f'{lang}-{name}.png')}")

    step("wait 1")
    step("click " + ("btnTurkce" if lang == "tr" else "btnEnglish"))
    step("click @PlayButon")
    step("wait 2.5")
    shot("question-0-new-player")
    # The wheel button i carries letter i of the wheel: the answer's first letters are 0, 1, 2.
    step("press goHarfSec0")
    step("enter goHarfSec1")
    step("frames 2")
    shot("drag-in-progress")
    step("enter goHarfSec2")
    step("release")
    step("wait 0.6")
    shot("sparks-flying")
    step("wait 6.5")
    solve(7)
    solve(9.5)  # the last brick and the final square: the card opens with its fact
    shot("card-opening")
    step("wait 2")
    step("click @KartOdulToplaButon")
    step("wait 3")
    for _ in range(10):
        solve(7)
    shot("half-broken-curtain")
    step("quit")
    p.stdin.close()
    return p.wait()


def encoded(n):
    """A counter as the save file stores it."""
    return -(2 * n + 1)


# A question far into the game whose answer holds a long extra word, by language.
LATER = {"tr": (261, "KATLAR"), "en": (230, "CHEATER")}


class Session:
    def __init__(self, zelvuna, data):
        self.p = subprocess.Popen([zelvuna, "play", "--headless", "--data-dir", data, "--seed", "5",
                                   "--now", "2027-01-10T12:00:00", "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def step(self, s):
        self.p.stdin.write(s + "\n")
        self.p.stdin.flush()

    def dump(self):
        self.step("dump")
        return json.loads(self.p.stdout.readline())

    def node(self, name):
        self.step("node " + name)
        return json.loads(self.p.stdout.readline())

    def solve(self, wait):
        self.step("spell " + self.dump()["question"]["answer"])
        self.step(f"wait {wait}")

    def end(self):
        self.step("quit")
        self.p.stdin.close()
        return self.p.wait()


def aids(zelvuna, lang, out):
    """The tutorial hand on question 0, intro 1 on question 2, intro 2 and a hammer strike on question 3."""
    data = tempfile.mkdtemp(prefix="zlv-screens-")
    s = Session(zelvuna, data)
    shot = lambda name: s.step(f"screenshot {os.path.join(out, f'{lang}-{name}.png')}")
    s.step("wait 1")
    s.step("click " + ("btnTurkce" if lang == "tr" else "btnEnglish"))
    s.step("click @PlayButon")
    s.step("wait 5.3")  # the hand on its way across the wheel, its trail behind it
    shot("tutorial-hand")
    s.solve(7)
    s.solve(7)
    shot("intro-hint")
    s.solve(9.5)
    s.step("click @KartOdulToplaButon")
    s.step("wait 4")
    shot("intro-hammer")
    if s.node("goCekicButon")["active"]:
        s.step("click @CekicButon")
        for _ in range(120):  # until the hammer has struck the decoy: turned, in a puff of dust
            s.step("frames 1")
            if abs(s.node("goCekic")["rotation"] + 45) < 1:
                s.step("frames 2")
                shot("hammer-strike")
                break
    return s.end(), data


def later(zelvuna, lang, out, data):
    """The same player moved far into the game with the chest nearly full: a long extra word."""
    rec = json.loads(subprocess.run([zelvuna, "save", "dump", os.path.join(data, "zlvveri.json")],
                                    capture_output=True, text=True, check=True).stdout)
    q, word = LATER[lang]
    d = rec["dilNo"]
    rec["soru"][d] = rec["aktifSoru"][d] = encoded(q)
    rec["sandik"][d] = encoded(96)
    rec["kart"] = encoded(40)
    rec["ekHarfler"][d] = ""
    rec["extKelime"][d] = ""
    rec["fotoPerde"] = 0
    subprocess.run([zelvuna, "save", "write", os.path.join(data, "zlvveri.json")], input=json.dumps(rec),
                   text=True, check=True)
    s = Session(zelvuna, data)
    shot = lambda name: s.step(f"screenshot {os.path.join(out, f'{lang}-{name}.png')}")
    s.step("wait 1")
    popup = "panelGenel/panelPopup/goIcerik/btnKapat"
    if s.node(popup)["active"]:  # the start-up reminder to back up the progress
        s.step("click " + popup)
    s.step("click @PlayButon")
    s.step("wait 3")
    s.step("spell " + word)
    s.step("wait 1.2")
    shot("praise-bars")
    s.step("wait 5.5")
    shot("chest-opening")
    return s.end()


def with_record(zelvuna, data, change):
    """Rewrites the save file of `data` through the program's own save tool."""
    path = os.path.join(data, "zlvveri.json")
    rec = json.loads(subprocess.run([zelvuna, "save", "dump", path], capture_output=True, text=True,
                                    check=True).stdout)
    change(rec)
    subprocess.run([zelvuna, "save", "write", path], input=json.dumps(rec), text=True, check=True)


def new_player(zelvuna, lang):
    """A data folder on which the language has been chosen."""
    data = tempfile.mkdtemp(prefix="zlv-screens-")
    s = Session(zelvuna, data)
    s.step("wait 1")
    s.step("click " + ("btnTurkce" if lang == "tr" else "btnEnglish"))
    return s.end(), data


def close_reminder(s):
    popup = "panelGenel/panelPopup/goIcerik/btnKapat"
    if s.node(popup)["active"]:  # the start-up reminder to back up the progress
        s.step("click " + popup)
        s.step("wait 0.3")


def menus(zelvuna, lang, out):
    """The gallery at 0, 5 and 311 opened cards and the popup of card 4; the settings; the market."""
    status = 0
    for cards in (0, 5, 311):
        code, data = new_player(zelvuna, lang)
        status |= code

        def set_cards(rec, cards=cards):
            rec["kart"] = rec["aktifKart"] = encoded(cards)
            if cards == 311:
                rec["jeton"] = encoded(40)
        with_record(zelvuna, data, set_cards)
        s = Session(zelvuna, data)
        shot = lambda name: s.step(f"screenshot {os.path.join(out, f'{lang}-{name}.png')}")
        s.step("wait 1")
        close_reminder(s)
        shot(f"menu-{cards}-cards")
        if cards == 5:
            s.step("click @KartCevirButon:0")  # one step back: card 4 in the centre
            s.step("wait 0.3")
            s.step("click @KartPopupButon:0")
            s.step("wait 0.3")
            shot("card-popup")
            s.step("click @KartPopupKapat")
            s.step("wait 0.3")
            s.step("click @AyarlarButon")
            s.step("wait 0.5")
            shot("settings")
            s.step("click @ErisimButon:0")  # larger text, then the card's fact again
            s.step("click panelGenel/panelAyarlar/goKutu/btnAyarlarKapat")
            s.step("wait 0.3")
            s.step("click @KartPopupButon:0")
            s.step("wait 0.3")
            shot("card-popup-larger-text")
            s.step("click @KartPopupKapat")
            s.step("wait 0.3")
            s.step("click panelGenel/goOrtakButonlar/btnMarket")
            s.step("wait 0.5")
            shot("market")
        if cards == 311:  # a player with 40 coins: the market warns and offers the advert
            s.step("click panelGenel/goOrtakButonlar/btnMarket")
            s.step("wait 0.5")
            shot("market-coin-warning")
        status |= s.end()
    return status


def keyboard(zelvuna, lang, out):
    """Played from the keyboard only: the focus ring on the language picker, on the menu's play
    button and on the game screen's hint."""
    data = tempfile.mkdtemp(prefix="zlv-screens-")
    s = Session(zelvuna, data)
    shot = lambda name: s.step(f"screenshot {os.path.join(out, f'{lang}-{name}.png')}")

    def tab_to(name):
        for _ in range(60):
            focus = s.dump()["focus"]
            if focus and focus.endswith("/" + name):
                return True
            s.step("key Tab")
        return False

    s.step("wait 1")
    tab_to("btnTurkce" if lang == "tr" else "btnEnglish")
    shot("focus-ring-picker")
    s.step("key Space")
    s.step("wait 1")
    tab_to("btnPlay")
    shot("focus-ring-menu")
    s.step("key Return")
    s.step("wait 3")
    for _ in range(2):
        s.step("type " + s.dump()["question"]["answer"])
        s.step("wait 7")
    tab_to("goIpucuButon")
    shot("focus-ring-game")
    return s.end()


def spellable(lang, wheel, answer, most=4):
    """Dictionary words the wheel's letters spell, longest first (the content as shipped)."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", lang, "sozluk.json")
    with open(root, encoding="utf-8") as f:
        sozluk = json.load(f)
    letters = Counter(wheel)
    found = [w for name in ("harf5", "harf4", "harf3") for w in sozluk[name]
             if w != answer and not Counter(w) - letters]
    return found[:most]


def meanings(zelvuna, lang, out):
    """The meaning of a found extra word under the list, and the solved answer's on the question panel."""
    s = Session(zelvuna, tempfile.mkdtemp(prefix="zlv-screens-"))
    s.step("wait 1")
    s.step("click " + ("btnTurkce" if lang == "tr" else "btnEnglish"))
    s.step("click @PlayButon")
    s.step("wait 2.5")
    s.solve(8)
    q = s.dump()["question"]
    for w in spellable(lang, q["wheel"], q["answer"]):
        s.step("spell " + w)
        s.step("wait 2")
    s.step("click @ExtraKelimeListesiButon")
    s.step("wait 0.5")
    s.step("click @ExtraKelimeAnlamButon:0")
    s.step(f"screenshot {os.path.join(out, f'{lang}-extra-word-meaning.png')}")
    s.step("click btnListeKapat")
    s.step("click btnCevapAnlam")
    s.step("wait 0.3")
    s.step(f"screenshot {os.path.join(out, f'{lang}-answer-meaning.png')}")
    return s.end()


def main():
    zelvuna = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "docs", "screens")
    os.makedirs(out, exist_ok=True)
    status = 0
    for lang in ("tr", "en"):
        status |= session(zelvuna, lang, out)
        code, data = aids(zelvuna, lang, out)
        status |= code | later(zelvuna, lang, out, data)
        status |= menus(zelvuna, lang, out)
        status |= keyboard(zelvuna, lang, out)
        status |= meanings(zelvuna, lang, out)
        # The claim popup comes only with paid adverts and purchases: drawn by a helper program.
        stills = os.path.join(os.path.dirname(os.path.abspath(zelvuna)), "zelvuna_stills")
        if os.path.exists(stills):
            status |= subprocess.run([stills, lang, os.path.join(out, f"{lang}-claim-popup.png")]).returncode
    # Kept at half size (ImageMagick), which is plenty to judge a screen by.
    for name in sorted(os.listdir(out)):
        if name.endswith(".png"):
            subprocess.run(["convert", os.path.join(out, name), "-resize", "50%", os.path.join(out, name)], check=False)
    sys.exit(status)


if __name__ == "__main__":
    main()
