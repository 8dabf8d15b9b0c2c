"""Plays the live web game in a browser by touch, as a player does: taps and drags on the canvas
through the browser's own touch input.

Where to touch comes from a plan: the game on the page is started with a fixed seed, and a scripted
session of the same game in the same page (window.zelvuna.run, same seed, same screen) makes the same
moves first and reports where every button and wheel letter is. Random draws follow the player's
moves, not the clock, so the live game deals the same wheels in the same places as long as it is
played the same way: the plan's moves are the live moves. What the live game holds afterwards is read
from its save (window.zelvuna.saveDump)."""
import json
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
LANGUAGE_BUTTONS = {"tr": "panelGenel/panelDilSec/goKutu/btnTurkce", "en": "panelGenel/panelDilSec/goKutu/btnEnglish"}
LANGUAGE_NUMBERS = {"tr": 0, "en": 1}
PLAY_BUTTON = "panelGenel/panelMenu/btnPlay"
COLLECT_BUTTON = "btnKartTopla"
MENU_BUTTON = "@MenuButon"
WHEEL = 8
CANVAS_WIDTH = 1440.0  # canvas units across the screen's width
SEED = 5
# Seconds the plan waits after each move; the live game waits until the move has played out.
AFTER_PICK, AFTER_PLAY, AFTER_SOLVE, AFTER_COLLECT = 1, 3, 10, 4


def answers(lang):
    """The answers of the language's questions, in order."""
    with open(REPO / "content" / lang / "sorular.json", encoding="utf-8") as f:
        return json.load(f)["liste"][0::2]


def decoded(stored):
    """A counter as `save dump` prints it (stored as -(2n+1))."""
    return (-stored - 1) // 2


class LiveGame:
    def __init__(self, browser, url, lang="en", screen=(390, 844), ratio=3):
        self.b = browser
        self.url = url
        self.lang = lang
        self.pixels = [round(screen[0] * ratio), round(screen[1] * ratio)]
        self.answers = answers(lang)
        self._seeded = False

    # ---- The page ----

    def open(self, timeout=90):
        if not self._seeded:
            source = f"window.zelvunaPlayArguments = ['--seed', '{SEED}'];"
            self.b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": source})
            self._seeded = True
        self.b.go(self.url)
        self.b.wait_for("return window.zelvuna.frames.first !== null", timeout)

    def record(self):
        """The live game's stored record: counters decoded ("soru", "jeton", "kart"), per language
        where the record keeps them per language."""
        dump = self.b.js("return window.zelvuna.saveDump()")
        if not dump:
            return None
        n = dump["dilNo"] if 0 <= dump.get("dilNo", -1) < 10 else LANGUAGE_NUMBERS[self.lang]
        pick = lambda v: v[n] if isinstance(v, list) else v  # noqa: E731
        return {k: decoded(pick(dump[k])) for k in ("soru", "jeton", "kart", "sandik") if k in dump}

    def wait_record(self, test, what, timeout=30):
        end = time.monotonic() + timeout
        while True:
            rec = self.record()
            if rec and test(rec):
                return rec
            if time.monotonic() > end:
                raise AssertionError(f"{what}: not within {timeout} s (the record: {rec})")
            time.sleep(0.25)

    # ---- The plan ----

    def plan(self, questions, collect_after=()):
        """A scripted session of a new player: the language, play, then `questions` solves (and the
        card collected after the solves numbered in `collect_after`). Returns the nodes it reported,
        in order: the language button, the play button, then per question its dump and wheel."""
        steps = ["wait 1", f"node {LANGUAGE_BUTTONS[self.lang]}", f"click {LANGUAGE_BUTTONS[self.lang]}",
                 f"wait {AFTER_PICK}", f"node {PLAY_BUTTON}", f"click {PLAY_BUTTON}", f"wait {AFTER_PLAY}"]
        for k in range(questions):
            steps += ["dump"] + [f"node goHarfSec{i}" for i in range(WHEEL)]
            steps += [f"spell {self.answers[k]}", f"wait {AFTER_SOLVE}", "dump"]
            if k in collect_after:
                steps += [f"node {COLLECT_BUTTON}", f"click {COLLECT_BUTTON}", f"wait {AFTER_COLLECT}"]
        options = {"seed": SEED, "screen": self.pixels, "server": self.b.js("return location.origin")}
        result = self.b.js("return window.zelvuna.run(arguments[0], arguments[1])", "\n".join(steps) + "\n", options)
        if result["code"] != 0:
            raise AssertionError(f"the plan did not run: {result['stderr'][-300:]}")
        lines = [json.loads(line) for line in result["stdout"].splitlines()]
        plan = {"language": lines[0], "play": lines[1], "questions": []}
        rest = lines[2:]
        for k in range(questions):
            before, wheel, after = rest[0], rest[1:1 + WHEEL], rest[1 + WHEEL]
            rest = rest[2 + WHEEL:]
            q = {"before": before, "wheel": wheel, "after": after}
            if k in collect_after:
                q["collect"] = rest[0]
                rest = rest[1:]
            plan["questions"].append(q)
        return plan

    def card_opens_after(self, questions):
        """The solves (numbered from 0) after which the card shows, up to `questions` solves."""
        found = []
        while True:
            plan = self.plan(questions, collect_after=found)
            more = [k for k, q in enumerate(plan["questions"]) if k not in found and _card_shown(q["after"])]
            if not more:
                return found, plan
            found.append(more[0])

    # ---- Touch ----

    def css_point(self, node):
        """The node's centre in the viewport's CSS pixels."""
        left, top, width, height = self.b.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                                             "return [r.left, r.top, r.width, r.height];")
        per_unit = width / CANVAS_WIDTH
        return left + width / 2 + node["wx"] * per_unit, top + height / 2 - node["wy"] * per_unit

    def tap(self, node):
        self.b.tap(*self.css_point(node))

    def pick_language_and_play(self, plan):
        self.tap(plan["language"])
        time.sleep(AFTER_PICK)
        self.tap(plan["play"])
        time.sleep(AFTER_PLAY)

    def spell(self, question):
        """Drags across the wheel's buttons that spell the question's answer (button i carries the
        wheel's letter i; the answer's letters come first)."""
        answer = question["before"]["question"]["answer"]
        wheel = question["wheel"]
        self.b.drag([self.css_point(wheel[i]) for i in range(len(answer_letters(answer)))])

    def solve(self, question, number):
        self.spell(question)
        rec = self.wait_record(lambda r: r["soru"] > number, f"question {number} solved by touch", 30)
        time.sleep(AFTER_SOLVE - 1)
        return rec

    def tab_memory_mb(self):
        """(resident set of the tab's renderer process, the game's wasm memory), MB."""
        pids = [p["id"] for p in self.b.cdp("SystemInfo.getProcessInfo")["processInfo"] if p["type"] == "renderer"]
        rss = max((_resident_mb(pid) for pid in pids), default=0.0)
        wasm = self.b.js("const g = window.zelvuna.game; return (g.HEAP8 ? g.HEAP8.length : 0) / 1048576;")
        return rss, wasm


def answer_letters(word):
    return list(word)


def _card_shown(dump):
    return any(p.endswith("panelKartGoster0") for p in dump["active"])


def _resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0
