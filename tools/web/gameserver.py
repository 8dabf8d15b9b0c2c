"""Starts a throwaway zelvuna-server on 127.0.0.1 at a free port, serving the web game's site at /
(`serve --web-root`), for the browser tests and benchmarks.

    with GameServer(program, site) as server:
        server.url   # http://127.0.0.1:PORT/
"""
import os
import socket
import subprocess
import tempfile
import time
from pathlib import Path

from webdriver import free_port

REPO = Path(__file__).resolve().parents[2]
CANDIDATES = ("build-gcc/server/zelvuna-server", "build/server/zelvuna-server", "build-test/server/zelvuna-server")


def find_server_program():
    """ZELVUNA_SERVER_PROGRAM, else the first server built in the usual build folders, else None."""
    named = os.environ.get("ZELVUNA_SERVER_PROGRAM")
    if named:
        return named if os.access(named, os.X_OK) else None
    for rel in CANDIDATES:
        if os.access(REPO / rel, os.X_OK):
            return str(REPO / rel)
    return None


class GameServer:
    def __init__(self, program, site=None):
        self.program = program
        self.site = site
        self.tmp = tempfile.TemporaryDirectory(prefix="zlv-web-server-")
        self.process = None

    def start(self):
        for _ in range(5):
            self.port = free_port()
            self.db = os.path.join(self.tmp.name, "server.db")
            args = [self.program, "serve", "--db", self.db,
                    "--listen", f"127.0.0.1:{self.port}", "--password-passes", "2", "--password-memory-mib", "19"]
            if self.site:
                args += ["--web-root", str(self.site)]
            log = open(os.path.join(self.tmp.name, "server.log"), "ab")
            self.process = subprocess.Popen(args, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
            log.close()
            if self._wait_until_it_answers():
                return self
            self._stop_process()
        raise RuntimeError(f"zelvuna-server did not start: {self.log()[-400:]}")

    def _wait_until_it_answers(self):
        for _ in range(100):
            if self.process.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.2):
                    return True
            except OSError:
                time.sleep(0.05)
        return False

    def log(self):
        try:
            return Path(self.tmp.name, "server.log").read_text(errors="replace")
        except OSError:
            return ""

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.port}"

    def _stop_process(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def stop(self):
        self._stop_process()
        self.tmp.cleanup()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
