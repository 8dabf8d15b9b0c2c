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
AFTER_PICK, AFTER_PLAY, AFTER_SOLVE, AFTER_TAP = 1, 3, 10, 4


def answers(lang):
    """The answers of the language's questions, in order."""
    with open(REPO / "content" / lang / "sorular.json", encoding="utf-8") as f:
        return json.load(f)["liste"][0::2]


def decoded(stored):
    """A counter as `save dump` prints it (stored as -(2n+1))."""
    return (-stored - 1) // 2


class LiveGame:
    def __init__(self, browser, url, lang="en", screen=(390, 844), ratio=3, planner=None):
        self.b = browser
        # Plans run in the live game's page, or in a browser of their own (`planner`, a page of the
        # same site opened with ?scripted) so that the live tab holds nothing but its game.
        self.planner = planner
        self.url = url
        self.lang = lang
        self.pixels = [round(screen[0] * ratio), round(screen[1] * ratio)]
        self.answers = answers(lang)
        self._seeded = False
        self._runs = 0
        self.clearing = []
        self.screen = None  # the plans' screen and game area, as the game itself found it (a dump's `screen`)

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

    def plan(self, moves, data=None, server=True, partial=False):
        """Runs the moves in a scripted session of the same seed and screen (with `data`, on that
        data folder, so plans on one folder are launches one after another) and returns what each
        move reports, in order:
          ("pick",)          the language button                  -> its node
          ("play",)          the menu's play button               -> its node
          ("solve", k)       question k's answer on the wheel     -> {"before": dump, "wheel": [nodes], "after": dump}
          ("tap", NAME)      any button                           -> its node
          ("wait", SECONDS)  time passing                         -> None
          ("dump",)          nothing done                          -> the game's state
          ("quit",)          the end as the app closes, the record written on the way out (as a
                             page that is hidden, reloaded or closed ends the live game)
          ("crash",)         the end, with nothing written on the way out
          ("input", NAME, TEXT)  the field tapped and the text typed  -> the field's node
                             ("{run}" in a plan's TEXT is a number of its own for each plan, so an
                             address a plan registers on the server is new every time)
        Without `server` the plan talks to no server (so it registers nothing there). With
        `partial`, a plan whose session stops early returns the reports of the moves it made.
        """
        steps, reports = ["wait 1", "dump"], []
        for move in moves:
            kind = move[0]
            if kind in ("pick", "play", "tap"):
                name = {"pick": LANGUAGE_BUTTONS[self.lang], "play": PLAY_BUTTON}.get(kind) or move[1]
                wait = {"pick": AFTER_PICK, "play": AFTER_PLAY}.get(kind, AFTER_TAP)
                steps += [f"node {name}", f"click {name}", f"wait {wait}"]
                reports.append(1)
            elif kind == "solve":
                steps += ["dump"] + [f"node goHarfSec{i}" for i in range(WHEEL)]
                steps += [f"spell {self.answers[move[1]]}", f"wait {AFTER_SOLVE}", "dump"]
                reports.append(2 + WHEEL)
            elif kind == "wait":
                steps.append(f"wait {move[1]}")
                reports.append(0)
            elif kind == "dump":
                steps.append("dump")
                reports.append(1)
            elif kind in ("quit", "crash"):
                steps.append(kind)
                reports.append(0)
            elif kind == "input":
                text = move[2].replace("{run}", str(self._runs))
                steps += [f"node {move[1]}", f"click {move[1]}", f"input {move[1]} {text}", f"wait {AFTER_PICK}"]
                reports.append(1)
        self._runs += 1
        options = {"seed": SEED, "screen": self.pixels}
        if server:
            options["server"] = (self.planner or self.b).js("return location.origin")
        if data:
            options["data"] = data
        result = (self.planner or self.b).js("return window.zelvuna.run(arguments[0], arguments[1])",
                                             "\n".join(steps) + "\n", options)
        if result["code"] != 0 and not partial:
            raise AssertionError(f"the plan did not run: {result['stderr'][-300:]}")
        lines = [json.loads(line) for line in result["stdout"].splitlines()]
        if lines:
            self.screen, lines = lines[0]["screen"], lines[1:]
        out = []
        for count in reports:
            if len(lines) < count:
                break
            chunk, lines = lines[:count], lines[count:]
            if count == 0:
                out.append(None)
            elif count == 1:
                out.append(chunk[0])
            else:
                out.append({"before": chunk[0], "wheel": chunk[1:1 + WHEEL], "after": chunk[-1]})
        return out

    def first_card_moves(self, questions=6):
        """A new player's moves up to the first card: the language, play, and the solves until the
        card shows (learnt from plans of one more solve each: a shown card holds the next question)."""
        moves = [("pick",), ("play",)]
        for k in range(questions):
            moves.append(("solve", k))
            if card_shown(self.plan(moves)[-1]["after"]):
                return moves
        raise AssertionError(f"no card opened in {questions} questions")

    def solving(self, moves, first, last, server=True, chunk=10):
        """The moves, then the solves of questions first..last: each card that opens collected,
        each advert closed and each popup claimed on the way. A plan tries up to `chunk` solves at
        a time and is cut after the first one that something interrupts."""
        moves, k = list(moves), first
        while k <= last:
            tries = [("solve", j) for j in range(k, min(last, k + chunk - 1) + 1)]
            reports = self.plan(moves + tries, server=server, partial=True)[len(moves):]
            if not reports:
                raise AssertionError(f"the plan cannot solve question {k}")
            for move, report in zip(tries, reports):
                moves.append(move)
                k += 1
                after = report["after"]
                if card_shown(after):
                    moves.append(("tap", COLLECT_BUTTON))
                    break
                if advert_shown(after) or after["popup"] is not None:
                    break
            moves = self.clear_overlays(moves, server=server)
        return moves

    def clear_overlays(self, moves, server=True):
        """The moves, then what clears the screen: an interstitial advert closed once it may be,
        the popup after it (the thank-you coins) claimed."""
        for _ in range(4):
            state = self.plan(moves + [("dump",)], server=server)[-1]
            if advert_shown(state):
                moves = moves + [("wait", 6), ("tap", "@CloseAdvert")]
            elif state["popup"] is not None:
                moves = moves + [("tap", "@PopupButon")]
            else:
                return moves
        raise AssertionError("the screen stays covered")

    def prepare_player(self, folder, question):
        """Writes a player's data folder (the page's own is "/data"; a plan's `data` NAME is
        "/sessions/NAME") as a returning English player at `question`, through a fresh instance of
        the program: a first launch that picks the language, then its save edited."""
        script = "wait 1\nclick @DilSecButon:1\nwait 1\nquit\n"
        self.b.js(PREPARE, folder, script, question, SEED)

    # ---- Touch ----

    def css_area(self):
        """The game area on the page, in the viewport's CSS pixels: (left, top, width, height).

        The area is the one the plan's game found for its screen (a dump's `screen`), not one worked
        out here again, so it follows the game's own rule for margins. It holds for the live game as
        long as the canvas has the plan's pixels, which is checked on every touch."""
        if self.screen is None:
            raise AssertionError("no plan has run yet: where the game area is comes from a plan")
        left, top, width, height, pixels = self.b.js(
            "const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, [c.width, c.height]];")
        planned = [self.screen["width"], self.screen["height"]]
        if pixels != planned:
            raise AssertionError(f"the live canvas has {pixels} pixels, the plan's screen {planned}")
        area = self.screen["area"]
        across, down = width / planned[0], height / planned[1]
        return left + area["x"] * across, top + area["y"] * down, area["width"] * across, area["height"] * down

    def css_per_unit(self):
        """CSS pixels per canvas unit (the canvas's 1440 units span the game area's width)."""
        return self.css_area()[2] / CANVAS_WIDTH

    def css_point(self, node):
        """The node's centre in the viewport's CSS pixels (canvas units from the game area's centre, y up)."""
        left, top, width, height = self.css_area()
        per_unit = width / CANVAS_WIDTH
        return left + width / 2 + node["wx"] * per_unit, top + height / 2 - node["wy"] * per_unit

    def visible(self, node):
        """Whether the node's centre is inside the game area (a touch in a margin is over nothing)."""
        x, y = self.css_point(node)
        left, top, width, height = self.css_area()
        return left <= x < left + width and top <= y < top + height

    def play(self, moves, reports, until=None, keys=False):
        """Makes the planned moves on the live game by touch (all of them, or the first `until`),
        each when the plan made it: the game's adverts come after so much playing time, so the live
        game keeps the plan's pace rather than drifting behind it. With `keys` the answers are
        typed on the keyboard instead of dragged, which needs no wheel to be where the plan saw it
        (a long session may deal other wheels: the reward button's shake draws by the clock)."""
        due = time.monotonic()
        for move, report in list(zip(moves, reports))[:until]:
            kind = move[0]
            if move == ("tap", COLLECT_BUTTON):
                self.collect(report)
            elif kind in ("pick", "play", "tap"):
                self.b.tap(*self.css_point(report))
            elif kind == "solve":
                self.solve(report, move[1], keys)
            elif kind == "input":
                self.b.tap(*self.css_point(report))
                time.sleep(0.3)
                self.b.type(move[2])
            due += move_seconds(move)
            time.sleep(max(0.0, due - time.monotonic()))
        return self

    def spell(self, question):
        """Drags across the wheel's buttons that spell the question's answer (button i carries the
        wheel's letter i; the answer's letters come first)."""
        answer = question["before"]["question"]["answer"]
        wheel = question["wheel"]
        self.b.drag([self.css_point(wheel[i]) for i in range(len(answer_letters(answer)))])

    def solve(self, report, number, keys=False, tries=5):
        """Drags (or types) the answer until the record shows the question solved: a busy machine
        may have the screen still settling when the plan's pace says go, and the game ignores the
        input until it is ready (it draws nothing for an ignored drag, so the plan still holds)."""
        answer = report["before"]["question"]["answer"]
        for attempt in range(tries):
            if keys and attempt and self.clearing:
                self.clear_what_covers()
            if keys:
                self.b.type(answer + "\ue007")
            else:
                self.spell(report)
            try:
                return self.wait_record(lambda r: r["soru"] > number, f"question {number} solved", 8)
            except AssertionError:
                continue
        raise AssertionError(f"question {number} ({answer}) not solved by {'keys' if keys else 'touch'} "
                             f"in {tries} tries (the record: {self.record()})")

    def collect(self, button, tries=5):
        """Taps the card's collect button until its coins are in the record: on a busy machine the
        card may still be growing in when the plan's pace says go, and the button is not there yet."""
        coins = self.record()["jeton"]
        for _ in range(tries):
            self.b.tap(*self.css_point(button))
            try:
                return self.wait_record(lambda r: r["jeton"] > coins, "the card's coins", 8)
            except AssertionError:
                continue
        raise AssertionError(f"the card's coins never came (the record: {self.record()})")

    def clear_what_covers(self):
        """Taps where an advert's close control and the popup's button were in the plans (an advert
        that came earlier than planned), for a session played by keys."""
        for node in self.clearing:
            self.b.tap(*self.css_point(node))
            time.sleep(1)

    def remember_clearing(self, moves, reports):
        """Keeps where the plans saw the advert's close control and the popup's button."""
        for move, report in zip(moves, reports):
            if move[0] == "tap" and move[1] in ("@CloseAdvert", "@PopupButon") and report:
                if not any(n["path"] == report["path"] for n in self.clearing):
                    self.clearing.append(report)

    def tab_memory_mb(self):
        """(resident set of the browser's largest renderer process: the game's tab, the game's wasm
        memory), MB."""
        rss = max((_resident_mb(pid) for pid in self.b.renderer_pids()), default=0.0)
        wasm = self.b.js("const g = window.zelvuna.game; return (g && g.HEAP8 ? g.HEAP8.length : 0) / 1048576;")
        return rss, wasm


# Runs in the page: the folder on IndexedDB, a first launch, the save's question moved (both
# counters, of the English list), written back, the folder stored.
PREPARE = """
const [folder, script, question, seed] = arguments;
const out = [], err = [];
let input = null, at = 0;
const tool = await window.zelvuna.instance({canvas: document.createElement('canvas'), noInitialRun: true,
    print: (l) => out.push(l), printErr: (l) => err.push(l), stdin: () => (input && at < input.length ? input[at++] : null)});
const sync = (read) => new Promise((ok, no) => tool.FS.syncfs(read, (e) => (e ? no(e) : ok())));
tool.FS.mkdirTree(folder);
tool.FS.mount(tool.IDBFS, {}, folder);
await sync(true);
tool.FS.writeFile('/prepare.txt', script);
if (tool.callMain(['play', '--headless', '--data-dir', folder, '--seed', String(seed), '--script', '/prepare.txt']) !== 0)
  throw new Error('the first launch failed: ' + err.join(' '));
out.length = 0;
tool.callMain(['save', 'dump', folder + '/zlvveri.json']);
const record = JSON.parse(out.join('\\n'));
record.soru[1] = record.aktifSoru[1] = -(2 * question + 1);
input = new TextEncoder().encode(JSON.stringify(record));
if (tool.callMain(['save', 'write', folder + '/zlvveri.json']) !== 0) throw new Error('save write: ' + err.join(' '));
await sync(false);
return true;
"""


def move_seconds(move):
    """How long the plan's session plays a move (its waits)."""
    return {"pick": AFTER_PICK, "play": AFTER_PLAY, "tap": AFTER_TAP, "solve": AFTER_SOLVE, "input": AFTER_PICK,
            "wait": move[1] if move[0] == "wait" else 0}.get(move[0], 0)


def answer_letters(word):
    return list(word)


def advert_shown(dump):
    return "panelReklam" in dump["active"] or any(p.endswith("panelReklam") for p in dump["active"])


def card_shown(dump):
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
