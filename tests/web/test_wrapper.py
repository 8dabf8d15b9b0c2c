#!/usr/bin/env python3
"""Scripted sessions of the web game through tools/web/zelvuna-web: the scripted-session contract
holds on it, and the same scripts print what the native program prints (file paths in log lines
aside), launch after launch on one data folder."""
import json
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness

CONTRACT = harness.REPO.parent / "shared" / "tools" / "session-contract"
OPTIONS = ["--seed", "5", "--now", "2027-01-10T12:00:00", "--screen", "1080", "2220"]
# A new player's first launch: the picker, the first question, a solve, a screenshot; then a second
# launch on the same folder.
FIRST_LAUNCH = """wait 1
dump
click @DilSecButon:1
click @PlayButon
wait 3
dump
node goHarfSec0
spell {answer}
wait 7
dump
screenshot {shot}
quit
"""
SECOND_LAUNCH = "wait 2\ndump\nnode panelGenel\nquit\n"
BAD = "wait 1\nclick noSuchNodeAnywhere\n"
PATHLIKE = re.compile(r"(?:[A-Za-z]:)?(?:/[^\s/\"']+)+/?")


def native_program():
    return os.environ.get("ZELVUNA_PROGRAM") or next(
        (str(harness.REPO / p) for p in ("build-gcc/zelvuna", "build/zelvuna", "build-test/zelvuna")
         if os.access(harness.REPO / p, os.X_OK)), None)


def play(program, data, script, *extra):
    args = [program] if not isinstance(program, list) else program
    return subprocess.run(args + ["play", "--headless", "--data-dir", str(data), *OPTIONS, *extra, "--script", "-"],
                          input=script, capture_output=True, text=True, timeout=900,
                          env=harness.env_with_site(harness.web_site()))


def comparable(stdout):
    """The session's JSON lines with file paths in log lines set aside."""
    lines = []
    for line in stdout.splitlines():
        value = json.loads(line)
        if isinstance(value, dict) and isinstance(value.get("log"), list):
            value["log"] = [PATHLIKE.sub("PATH", entry) for entry in value["log"]]
        lines.append(value)
    return lines


class WrapperTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zlv-wrapper-")
        self.addCleanup(self.tmp.cleanup)
        self.native = native_program()
        if not self.native:
            self.skipTest("no native zelvuna built")

    def dir(self, name):
        return Path(self.tmp.name) / name

    def first_answer(self):
        probe = play(self.native, self.dir("probe"), "wait 1\nclick @DilSecButon:1\nclick @PlayButon\nwait 3\ndump\n")
        return json.loads(probe.stdout.splitlines()[-1])["question"]["answer"]

    def test_the_scripted_session_contract_holds(self):
        if not CONTRACT.exists():
            self.skipTest(f"no {CONTRACT}")
        p = subprocess.run([str(CONTRACT), str(harness.WRAPPER)], capture_output=True, text=True, timeout=1800,
                           env=harness.env_with_site(harness.web_site()))
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)

    def test_two_launches_print_what_the_native_program_prints(self):
        answer = self.first_answer()
        runs = {}
        for name, program in (("native", self.native), ("web", str(harness.WRAPPER))):
            shot = self.dir(f"{name}.png")
            data = self.dir(f"{name}-data")
            first = play(program, data, FIRST_LAUNCH.format(answer=answer, shot=shot))
            second = play(program, data, SECOND_LAUNCH)
            self.assertEqual((first.returncode, second.returncode), (0, 0), first.stderr + second.stderr)
            self.assertEqual(shot.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
            runs[name] = (comparable(first.stdout), comparable(second.stdout))
        for launch in (0, 1):
            native, web = runs["native"][launch], runs["web"][launch]
            self.assertEqual(len(native), len(web))
            for n, w in zip(native, web):
                self.assertEqual(w, n)

    def test_a_bad_step_ends_the_session_as_natively(self):
        native = play(self.native, self.dir("n"), BAD)
        web = play(str(harness.WRAPPER), self.dir("w"), BAD)
        self.assertEqual((web.returncode, web.stdout, web.stderr), (native.returncode, native.stdout, native.stderr))


if __name__ == "__main__":
    harness.skip_unless(harness.missing_browser(), harness.missing_site())
    unittest.main(verbosity=2)
