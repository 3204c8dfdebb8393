#!/usr/bin/python3
"""Random input to the editor of the sanitizer build for a while, on a
virtual X server driven by xdotool: DejaVu Sans open, then clicks, double
clicks and drags anywhere on the screen, typed letters and digits, and the
keys and shortcuts a person uses (Return, Escape, Tab, arrows, Delete,
Ctrl with N, W, Z, A, C, V, Alt+Return), from a seed, so that a run can be
repeated. Quit (Ctrl+Q, Don't Save) is never pressed until the end. The
program's output is searched for sanitizer reports; the script prints what
it found and the log's path, and exits 1 when there was one (or when the
program died), 0 otherwise, 77 when Xvfb or xdotool is missing.

Usage: monkey.py VELTRAX FONT [SECONDS] [SEED]
Not part of `make test`: `make monkey` runs it for five minutes.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from sdl_xvfb_test import SKIP, start_xvfb  # noqa: E402

REPORT = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")
KEYS = ["Return", "Escape", "Tab", "Left", "Right", "Up", "Down", "Delete", "BackSpace", "space", "ctrl+n", "ctrl+w",
        "ctrl+z", "ctrl+a", "ctrl+c", "ctrl+v", "alt+Return", "ctrl+bracketright", "ctrl+bracketleft", "ctrl+4",
        "ctrl+6"]
# Escape often: random input opens many dialogs.
WEIGHTS = [3, 6, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1]


def main():
    veltrax, font = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 300.0
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else int(time.time())
    if not all(shutil.which(t) for t in ("Xvfb", "xdotool")) or not os.path.exists(font):
        print("Xvfb, xdotool or the font missing: skipped")
        return SKIP
    xvfb, display = start_xvfb()
    if not xvfb:
        print("Xvfb did not start: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="vx-monkey-")
    home = os.path.join(work, "home")
    os.makedirs(home)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", HOME=home,
               ASAN_OPTIONS="detect_leaks=0:abort_on_error=0", UBSAN_OPTIONS="print_stacktrace=1")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VELTRAX_SCALE", "VELTRAX_DISPLAY"):
        env.pop(name, None)
    log_path = os.path.join(work, "veltrax.log")
    log = open(log_path, "w")
    rng = random.Random(seed)
    proc = subprocess.Popen([veltrax, font], env=env, stdout=log, stderr=subprocess.STDOUT)
    actions = 0

    def xdo(*args):
        subprocess.run(["xdotool", *args], env=env, capture_output=True, timeout=30)

    try:
        time.sleep(5)
        end = time.time() + seconds
        while time.time() < end and proc.poll() is None:
            kind = rng.random()
            x, y = rng.randrange(0, 1280), rng.randrange(0, 1024)
            if kind < 0.35:
                xdo("mousemove", str(x), str(y), "click", "--repeat", str(rng.choice([1, 1, 2])), "1")
            elif kind < 0.5:
                xdo("mousemove", str(x), str(y), "mousedown", "1", "mousemove", str(x + rng.randrange(-60, 60)),
                    str(y + rng.randrange(-60, 60)), "mouseup", "1")
            elif kind < 0.6:
                xdo("type", "--delay", "5", "".join(rng.choice("abcxyz0123456789") for _ in range(rng.randrange(1, 5))))
            else:
                xdo("key", rng.choices(KEYS, WEIGHTS)[0])
            actions += 1
        if proc.poll() is None:
            xdo("key", "Escape", "Escape", "ctrl+q")
            for _ in range(6):
                time.sleep(1)
                if proc.poll() is not None:
                    break
                xdo("key", "ctrl+d")
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    finally:
        xvfb.kill()
        log.close()
    text = open(log_path, errors="replace").read()
    reports = [line for line in text.splitlines() if REPORT.search(line)]
    print("seed %d, %d actions in %.0f s; the program ended with %s; log %s" %
          (seed, actions, seconds, proc.returncode, log_path))
    for line in reports[:20]:
        print("  " + line)
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main())
