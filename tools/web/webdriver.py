"""A small WebDriver client for headless Chromium through Debian's chromedriver (standard library only).

    with Browser(profile, screen=(390, 844), ratio=3, touch=True) as b:
        b.go("http://localhost/")
        b.js("return document.title")
        b.drag([(100, 200), (150, 260)])
        png = b.screenshot()

Chromium is the `chromium` on PATH (or ZELVUNA_CHROMIUM), its driver `chromedriver` (or
ZELVUNA_CHROMEDRIVER). Chromium's own calls home are switched off (this machine's network is closed to
them), and its sandbox only when running as root, where it would not start otherwise.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

CHROMIUM_NAMES = ("chromium", "chromium-browser", "google-chrome")
QUIET_ARGS = (
    "--headless=new",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-gpu",
    "--mute-audio",
    "--autoplay-policy=no-user-gesture-required",
    "--disable-features=NetworkTimeServiceQuerying,OptimizationHints,MediaRouter",
)


class WebDriverError(RuntimeError):
    pass


def find_chromium():
    path = os.environ.get("ZELVUNA_CHROMIUM") or next(filter(None, map(shutil.which, CHROMIUM_NAMES)), None)
    return path


def find_chromedriver():
    return os.environ.get("ZELVUNA_CHROMEDRIVER") or shutil.which("chromedriver")


def missing_browser():
    """Why no browser test can run here, or None when Chromium and its driver are both present."""
    if not find_chromium():
        return "no chromium on PATH (Debian package chromium; scripts/setup installs it)"
    if not find_chromedriver():
        return "no chromedriver on PATH (Debian package chromium-driver; scripts/setup installs it)"
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


class Browser:
    """One Chromium with one session; `proxy` (a port) sends its http traffic through our site server."""

    def __init__(self, profile, screen=(390, 844), ratio=1, touch=False, proxy=None, args=()):
        self.profile = str(profile)
        os.makedirs(self.profile, exist_ok=True)
        self._start_driver()
        chrome_args = list(QUIET_ARGS) + [f"--user-data-dir={self.profile}", f"--window-size={screen[0]},{screen[1]}"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            chrome_args.append("--no-sandbox")
        if proxy:
            chrome_args += [f"--proxy-server=http=127.0.0.1:{proxy}", "--proxy-bypass-list=<-loopback>"]
        chrome_args += list(args)
        options = {"binary": find_chromium(), "args": chrome_args}
        if touch or ratio != 1:
            metrics = {"width": screen[0], "height": screen[1], "pixelRatio": ratio, "touch": bool(touch)}
            options["mobileEmulation"] = {"deviceMetrics": metrics}
        caps = {"browserName": "chrome", "goog:chromeOptions": options,
                "timeouts": {"script": 3_600_000, "pageLoad": 120_000, "implicit": 0}}
        try:
            self.session = self._call("POST", "/session", {"capabilities": {"alwaysMatch": caps}})["sessionId"]
        except BaseException:
            self._stop_driver()
            raise

    def _start_driver(self):
        for _ in range(5):
            self.port = free_port()
            self.driver = subprocess.Popen([find_chromedriver(), f"--port={self.port}"], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            for _ in range(100):
                if self.driver.poll() is not None:
                    break
                if _answers(self.port):
                    return
                time.sleep(0.05)
            self._stop_driver()
        raise WebDriverError("chromedriver did not start")

    def _stop_driver(self):
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()

    def _call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=4000) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read()).get("value", {})
                message = f"{value.get('error')}: {value.get('message', '')}".strip()
            except ValueError:
                message = str(e)
            raise WebDriverError(message.splitlines()[0] if message else str(e)) from None

    def _s(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    # ---- What the tests use ----

    def go(self, url):
        self._s("POST", "/url", {"url": url})

    def js(self, script, *args):
        """Runs a function body in the page; a returned promise is awaited."""
        return self._s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout=60, *args):
        """Waits until the script returns something truthy, and returns it."""
        end = time.monotonic() + timeout
        while True:
            value = self.js(script, *args)
            if value:
                return value
            if time.monotonic() > end:
                raise WebDriverError(f"timed out waiting for: {script}")
            time.sleep(0.1)

    def cdp(self, command, params=None):
        return self._s("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def screenshot(self):
        return base64.b64decode(self._s("GET", "/screenshot"))

    def drag(self, points, pointer="touch", step_ms=60):
        """Presses at the first point (CSS pixels of the viewport), moves through the others, lets go."""
        (x0, y0), rest = points[0], points[1:]
        actions = [{"type": "pointerMove", "duration": 0, "x": round(x0), "y": round(y0)},
                   {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": step_ms}]
        for x, y in rest:
            actions += [{"type": "pointerMove", "duration": step_ms, "x": round(x), "y": round(y)},
                        {"type": "pause", "duration": step_ms}]
        actions.append({"type": "pointerUp", "button": 0})
        source = {"type": "pointer", "id": "finger", "parameters": {"pointerType": pointer}, "actions": actions}
        self._s("POST", "/actions", {"actions": [source]})
        self._s("DELETE", "/actions")

    def tap(self, x, y, pointer="touch"):
        self.drag([(x, y)], pointer=pointer)

    def key(self, key):
        self._s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

    def type(self, text):
        """Types the text, one key at a time, into whatever has the focus."""
        keys = []
        for ch in text:
            keys += [{"type": "keyDown", "value": ch}, {"type": "keyUp", "value": ch}]
        self._s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": keys}]})

    def new_tab(self):
        handle = self._s("POST", "/window/new", {"type": "tab"})["handle"]
        self._s("POST", "/window", {"handle": handle})
        return handle

    def switch_to(self, handle):
        self._s("POST", "/window", {"handle": handle})

    def close_tab(self):
        """Closes the current tab; switch to another before the next call."""
        self._s("DELETE", "/window")

    def tabs(self):
        return self._s("GET", "/window/handles")

    def back(self):
        self._s("POST", "/back", {})

    def renderer_pids(self):
        """The renderer processes of this browser (descendants of its driver), from /proc."""
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                continue
        found, todo = [], [self.driver.pid]
        while todo:
            pid = todo.pop()
            for child in children.get(pid, []):
                todo.append(child)
                try:
                    with open(f"/proc/{child}/cmdline", "rb") as f:
                        if b"--type=renderer" in f.read():
                            found.append(child)
                except OSError:
                    pass
        return found

    def close(self):
        try:
            self._s("DELETE", "")
        except (WebDriverError, OSError):
            pass
        finally:
            self._stop_driver()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
