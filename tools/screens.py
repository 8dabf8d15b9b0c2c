#!/usr/bin/env python3
"""Plays a new player's first questions through a scripted session and saves the screenshots of
docs/screens: question 0, a drag in progress, sparks in flight, the card opening and a half-broken
curtain, in Turkish and English.

Usage: tools/screens.py PATH/TO/zelvuna [OUT_DIR]   (OUT_DIR defaults to docs/screens)"""
import json
import os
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


def main():
    zelvuna = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "docs", "screens")
    os.makedirs(out, exist_ok=True)
    status = 0
    for lang in ("tr", "en"):
        status |= session(zelvuna, lang, out)
    # Kept at half size (ImageMagick), which is plenty to judge a screen by.
    for name in sorted(os.listdir(out)):
        if name.endswith(".png"):
            subprocess.run(["convert", os.path.join(out, name), "-resize", "50%", os.path.join(out, name)], check=False)
    sys.exit(status)


if __name__ == "__main__":
    main()
