"""Plays the live web game in a browser by touch, as a player does: it reads where things are from the
running game (the same JSON as a scripted session's `node` and `dump` steps) and presses, drags and
lets go on the canvas through the browser's own touch input."""
import json
import re
import time

LANGUAGE_BUTTONS = {"tr": "panelGenel/panelDilSec/goKutu/btnTurkce", "en": "panelGenel/panelDilSec/goKutu/btnEnglish"}
PLAY_BUTTON = "panelGenel/panelMenu/btnPlay"
WHEEL = 8
CANVAS_WIDTH = 1440.0  # canvas units across the screen's width


class LiveGame:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    # ---- Reading the game ----

    def open(self, timeout=60):
        self.b.go(self.url)
        self.b.wait_for("return window.zelvuna.frames.first !== null && !!window.zelvuna.game", timeout)

    def query(self, step):
        text = self.b.js("return window.zelvuna.game.zelvunaQuery(arguments[0])", step)
        return json.loads(text) if isinstance(text, str) else text

    def dump(self):
        return self.query("dump")

    def node(self, name):
        return self.query(f"node {name}")

    def shown(self, name):
        try:
            return self.node(name).get("active", False)
        except Exception:  # noqa: BLE001 - a node that is not there is not shown
            return False

    def wait_shown(self, name, timeout=30):
        end = time.monotonic() + timeout
        while not self.shown(name):
            if time.monotonic() > end:
                raise AssertionError(f"{name} did not show within {timeout} s")
            time.sleep(0.1)

    def wait_until(self, test, what, timeout=30):
        end = time.monotonic() + timeout
        while True:
            state = self.dump()
            if test(state):
                return state
            if time.monotonic() > end:
                raise AssertionError(f"{what}: not within {timeout} s")
            time.sleep(0.1)

    def answer(self):
        return self.dump()["question"]["answer"]

    # ---- Where things are on the page ----

    def css_point(self, node):
        """The node's centre in the viewport's CSS pixels."""
        rect = self.b.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                         "return [r.left, r.top, r.width, r.height];")
        left, top, width, height = rect
        per_unit = width / CANVAS_WIDTH
        return left + width / 2 + node["wx"] * per_unit, top + height / 2 - node["wy"] * per_unit

    # ---- Touching it ----

    def tap(self, name):
        self.b.tap(*self.css_point(self.node(name)))

    def type_into(self, field, text):
        """Taps the input field and types the text on the keyboard."""
        self.tap(field)
        time.sleep(0.3)
        self.b.type(text)

    def start_new_player(self, lang):
        """Picks the language on the picker, then presses play on the menu: the first question shows."""
        self.open()
        self.wait_shown(LANGUAGE_BUTTONS[lang])
        time.sleep(0.5)  # the picker's buttons settle
        self.tap(LANGUAGE_BUTTONS[lang])
        self.wait_shown(PLAY_BUTTON)
        time.sleep(0.5)
        self.tap(PLAY_BUTTON)
        self.wait_until(lambda d: d["question"]["answer"] and not d["flags"]["kelimeBulunduEfektMi"] and
                        all(self._letter_shown(i) for i in range(len(d["question"]["wheel"]))),
                        "the first question")

    def _letter_shown(self, i):
        return self.shown(f"goHarfSec{i}")

    def wheel_path(self, word):
        """The centres of the wheel buttons that spell the word: each letter on the first shown button
        carrying it that the drag has not taken yet."""
        taken, points = set(), []
        buttons = [(self.node(f"goHarfSec{i}"), self.node(f"txHarfSec{i}")) for i in range(WHEEL)]
        for letter in _letters(word):
            for i, (button, label) in enumerate(buttons):
                if i not in taken and button["active"] and label["text"] == letter:
                    taken.add(i)
                    points.append(self.css_point(button))
                    break
            else:
                raise AssertionError(f"the wheel cannot spell {word}: {[lbl['text'] for _, lbl in buttons]}")
        return points

    def spell(self, word):
        self.b.drag(self.wheel_path(word))

    def solve(self, timeout=30):
        """Spells the question's answer by touch and waits until the next question is asked."""
        before = self.dump()
        self.spell(before["question"]["answer"])
        number = before["counters"]["soru"]
        self.wait_until(lambda d: d["counters"]["soru"] > number, "the answer to be taken")
        self.settle(timeout)

    def settle(self, timeout=30):
        """Waits until the screen is quiet: a question asked, no effect running, no popup; a card that
        opened is collected."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            d = self.dump()
            if d["popup"] is None and self._card_popup_closed(d) and not d["flags"]["kelimeBulunduEfektMi"] \
                    and d["question"]["answer"] and not d["flags"]["popupVarMi"]:
                if all(self._letter_shown(i) for i in range(len(d["question"]["wheel"]))):
                    return d
            time.sleep(0.2)
        raise AssertionError("the game did not settle")

    def _card_popup_closed(self, dump):
        return not any(re.match(r"panelKart", p) for p in dump["active"])

    def solve_timed(self, window_seconds=3.0):
        """Solves the question by touch with every frame timed; the longest frame from the release
        through `window_seconds` after it, ms."""
        path = self.wheel_path(self.answer())
        self.b.js("window.zelvuna.frames.lengths = []; window.zelvuna.frames.record = true;")
        self.b.drag(path)
        time.sleep(window_seconds)
        lengths = self.b.js("window.zelvuna.frames.record = false; return window.zelvuna.frames.lengths;")
        self.settle()
        return max(lengths) if lengths else 0.0

    def tab_memory_mb(self):
        """(resident set of the tab's renderer process, the game's wasm memory), MB."""
        pids = [p["id"] for p in self.b.cdp("SystemInfo.getProcessInfo")["processInfo"] if p["type"] == "renderer"]
        rss = max((_resident_mb(pid) for pid in pids), default=0.0)
        wasm = self.b.js("const g = window.zelvuna.game; return (g.HEAP8 ? g.HEAP8.length : 0) / 1048576;")
        return rss, wasm


def _letters(word):
    # Turkish dotted capitals and the like are one letter of several bytes; the word is as the wheel shows it.
    return list(word)


def _resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0
