"""What the browser tests share: finding Chromium and the web build, skipping cleanly where they are
missing (but never on CI), a served site and a browser on it."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools" / "web"))

from gameserver import GameServer, find_server_program  # noqa: E402
from siteserver import SiteServer  # noqa: E402
from webdriver import Browser, missing_browser  # noqa: E402,F401

ASSEMBLE = REPO / "tools" / "web" / "assemble"
WRAPPER = REPO / "tools" / "web" / "zelvuna-web"
STUB = Path(__file__).resolve().parent / "stub"
SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests
PHONE = {"screen": (390, 844), "ratio": 3, "touch": True}
# The site answers as localhost (a secure context over plain http) and as a host of its own that is not.
SITE_HOSTS = ("localhost", "127.0.0.1", "zelvuna.test")
TABLET = {"screen": (1180, 820), "ratio": 2, "touch": True}


def web_site():
    return Path(os.environ.get("ZELVUNA_WEB_SITE") or REPO / "build-web" / "site")


def skip_unless(*needs):
    """Ends the test program with one line and the skip status when a need is missing; on CI a
    missing need is a failure instead."""
    reasons = [why for why in needs if why]
    if not reasons:
        return
    on_ci = os.environ.get("CI", "").lower() in ("1", "true", "yes") and (REPO / "scripts" / "web-build").exists()
    print(f"web tests {'cannot run' if on_ci else 'skipped'}: {reasons[0]}")
    sys.exit(1 if on_ci else SKIP)


def missing_site():
    site = web_site()
    return None if (site / "index.html").is_file() else f"no web build at {site} (scripts/web-build makes it)"


def assemble_stub(site):
    """The page around the stand-in game, assembled as a real build is."""
    return assemble_stub_from(STUB, site)


def assemble_stub_from(out, site):
    subprocess.run([str(ASSEMBLE), str(out), str(site)], check=True, stdout=subprocess.DEVNULL)
    return site


def env_with_site(site):
    return dict(os.environ, ZELVUNA_WEB_SITE=str(site))


def main():
    skip_unless(missing_browser())
    unittest.main(verbosity=2)


class BrowserCase(unittest.TestCase):
    """A test with a served site (`self.server`) and a browser on it through the site's proxy."""

    site = None  # set by the test class: a folder
    backend = None

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zlv-web-")
        self.server = SiteServer(self.site, backend=self.backend, hosts=SITE_HOSTS).start()
        self.addCleanup(self.server.stop)
        self.addCleanup(self.tmp.cleanup)

    def serve_game(self):
        """Serves the site from our own server too (`self.game_server`), as `./scripts/play --web`
        does; a machine without the server skips the test."""
        program = find_server_program()
        if not program:
            self.skipTest("no zelvuna-server built")
        self.game_server = GameServer(program, self.site).start()
        self.addCleanup(self.game_server.stop)

    def browser(self, device=PHONE, profile="profile"):
        b = Browser(Path(self.tmp.name) / profile, proxy=self.server.port, **device)
        self.addCleanup(b.close)
        return b
