#!/usr/bin/python3
"""Damaged fonts through `veltrax convert`: no hang, no crash, no file left.

The fuzz targets' seeds (fuzz/corpus/, and the sfnt and CFF fixtures the
sfnt and CFF targets start from) are damaged in a few ways each (bits
flipped, bytes and words set to extreme values, pieces cut out, repeated or
copied elsewhere, the file cut short), with a fixed random seed, and every
damaged file is converted to each output kind the program writes. Each run
has its own output folder and its own temporary folder (TMPDIR), a time
limit (`timeout`) and a limit of its address space (`ulimit -v`).

A run is
  written   exit 0, the output there, nothing else beside it;
  refused   exit 1 with a message, the folder as it was;
  HANG      killed at the time limit;
  CRASH     ended by a signal, another exit code, a sanitizer's report,
            or an exit 1 without a message;
  LEFT      a file left in the output folder (a temporary file, an output
            beside a failure) or in the temporary folder.
The metrics seeds are damaged beside an intact copy of the Type 1 seed,
which reads them.

With --window every fuzz target's seeds (all of fuzz/corpus, fonts or not)
are damaged the same way and each damaged file is given to the window
program instead, as a file dropped on it (`veltrax --screenshot PNG FILE`
on the memory screen, with its own settings, data and temporary folders).
A run is then
  shown     exit 0 with the picture written;
  refused   exit 1 with a message, the picture written (the message box
            in it);
  HANG      killed at the time limit: the run did not end by itself;
  CRASH     ended by a signal, another exit code, a sanitizer's report, no
            picture, or an exit 1 without a message;
  LEFT      a file left beside the damaged file or in the temporary folder.

    tools/damaged_sweep.py [--veltrax build/release/veltrax] [--per-seed 12]
                           [--timeout 10] [--memory-mb 2048] [--jobs 2]
                           [--kinds kzd,pfb,...] [--keep DIR] [--seed 83]
                           [--window]

It prints one line per run that hung, crashed or left a file (kept in
--keep when given), then a table of runs by seed folder and output kind,
and exits 1 when any run did.
"""

import argparse
import concurrent.futures
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KINDS = ["kzd", "pfb", "pfa", "ttf", "otf", "dfont", "suit", "lwfn"]
# Folders of fuzz/corpus whose files the program opens as fonts; the
# metrics seeds go beside a Type 1 font, the others are no font files.
FONT_FOLDERS = ["kzd", "type1", "layout", "legacy", "resources", "cff"]
EXTRA_SEEDS = [("sfnt", "tests/fixtures/formats/sfnt/small.ttf"), ("cff", "tests/fixtures/formats/sfnt/cff/mini.cff")]
SANITIZER = re.compile(r"runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|UndefinedBehaviorSanitizer")

INTERESTING8 = [0x00, 0x01, 0x7F, 0x80, 0xFF]
INTERESTING16 = [0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF, 0x0100, 0x03E8]
INTERESTING32 = [0x00000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x00010000, 0x0000FFFF]


def mutate(data, rng):
    """One to four damages of the kinds libFuzzer makes, at random places."""
    b = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        if not b:
            b = bytearray(rng.randbytes(16))
        n = len(b)
        what = rng.randrange(8)
        at = rng.randrange(n)
        if what == 0:
            b[at] ^= 1 << rng.randrange(8)
        elif what == 1:
            b[at] = rng.choice(INTERESTING8)
        elif what == 2 and n >= 2:
            at = min(at, n - 2)
            b[at:at + 2] = rng.choice(INTERESTING16).to_bytes(2, rng.choice(["big", "little"]))
        elif what == 3 and n >= 4:
            at = min(at, n - 4)
            b[at:at + 4] = rng.choice(INTERESTING32).to_bytes(4, rng.choice(["big", "little"]))
        elif what == 4:
            del b[at:at + rng.randint(1, max(1, n // 8))]
        elif what == 5:
            piece = b[at:at + rng.randint(1, 64)]
            b[at:at] = piece * rng.randint(1, 4)
        elif what == 6:
            src = rng.randrange(n)
            piece = b[src:src + rng.randint(1, 64)]
            b[at:at + len(piece)] = piece
        else:
            del b[rng.randint(n // 4, n):]
    return bytes(b)


def seeds():
    """(folder, path) of every seed, in a fixed order."""
    out = []
    corpus = os.path.join(ROOT, "fuzz", "corpus")
    for folder in FONT_FOLDERS + ["metrics"]:
        d = os.path.join(corpus, folder)
        for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            out.append((folder, os.path.join(d, name)))
    for folder, path in EXTRA_SEEDS:
        if os.path.exists(os.path.join(ROOT, path)):
            out.append((folder, os.path.join(ROOT, path)))
    return out


def all_seeds():
    """(folder, path) of the seeds of every fuzz target, in a fixed order."""
    out = []
    corpus = os.path.join(ROOT, "fuzz", "corpus")
    for folder in sorted(os.listdir(corpus)):
        d = os.path.join(corpus, folder)
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            out.append((folder, os.path.join(d, name)))
    for folder, path in EXTRA_SEEDS:
        if os.path.exists(os.path.join(ROOT, path)):
            out.append((folder, os.path.join(ROOT, path)))
    return out


def run_window(job, args):
    """One damaged file given to the window program; the outcome."""
    folder, seed, index, kind, damaged = job
    work = tempfile.mkdtemp(prefix="vxsweep-")
    try:
        src, tmp, home = (os.path.join(work, d) for d in ("src", "tmp", "home"))
        for d in (src, tmp, home):
            os.mkdir(d)
        name = os.path.basename(seed)
        if folder == "cff" and not name.endswith((".otf", ".ttf")):
            name += ".otf"
        source = os.path.join(src, "in-" + name)
        with open(source, "wb") as f:
            f.write(damaged)
        shot = os.path.join(work, "shot.png")
        env = dict(os.environ, TMPDIR=tmp, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   VELTRAX_DISPLAY="headless")
        env.pop("XDG_RUNTIME_DIR", None)
        cmd = ["timeout", "-s", "KILL", str(args.timeout), args.veltrax, "--screenshot", shot, source]
        p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           preexec_fn=limit_memory(args.memory_mb))
        err = p.stderr.decode("utf-8", "replace")
        status = p.returncode
        stray = ["src/" + f for f in sorted(os.listdir(src)) if f != os.path.basename(source)]
        stray += ["TMPDIR/" + f for f in sorted(os.listdir(tmp))]
        pictured = os.path.exists(shot)
        if status in (-signal.SIGKILL, 124, 137):
            outcome = "hang"
        elif SANITIZER.search(err) or status not in (0, 1) or not pictured or (status == 1 and not err.strip()):
            outcome = "crash"
        elif stray:
            outcome = "left"
        else:
            outcome = "shown" if status == 0 else "refused"
        detail = ""
        if outcome not in ("shown", "refused"):
            detail = "status %d; %s; %s" % (status, " ".join(stray) or "-", err.strip().splitlines()[-1:] or "")
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                keep = os.path.join(args.keep, "%s-%s-%d%s" % (folder, name, index, os.path.splitext(source)[1]))
                with open(keep, "wb") as f:
                    f.write(damaged)
                detail += " (kept as %s)" % keep
        return folder, os.path.basename(seed), index, kind, outcome, detail
    finally:
        shutil.rmtree(work, ignore_errors=True)


def input_files(folder, path, damaged, where):
    """Writes the damaged input into `where`; gives the path to convert."""
    name = os.path.basename(path)
    if folder == "metrics":
        # The metrics file beside the Type 1 font it belongs to.
        font = os.path.join(ROOT, "fuzz", "corpus", "type1", "tiny.pfb")
        shutil.copyfile(font, os.path.join(where, "in.pfb"))
        with open(os.path.join(where, "in" + os.path.splitext(name)[1]), "wb") as f:
            f.write(damaged)
        return os.path.join(where, "in.pfb")
    if folder == "cff" and not name.endswith((".otf", ".ttf")):
        name += ".otf"  # a bare CFF table is read as an OpenType font's
    target = os.path.join(where, "in-" + name)
    with open(target, "wb") as f:
        f.write(damaged)
    return target


def limit_memory(megabytes):
    def apply():
        if megabytes > 0:
            limit = megabytes << 20
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        # The child must die of its own signals, as under a shell.
        for s in (signal.SIGXFSZ, signal.SIGPIPE):
            signal.signal(s, signal.SIG_DFL)
    return apply


def run_one(job, args):
    folder, seed, index, kind, damaged = job
    work = tempfile.mkdtemp(prefix="vxsweep-")
    try:
        src, out, tmp = (os.path.join(work, d) for d in ("src", "out", "tmp"))
        for d in (src, out, tmp):
            os.mkdir(d)
        source = input_files(folder, seed, damaged, src)
        target = os.path.join(out, "out." + kind)
        env = dict(os.environ, TMPDIR=tmp, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
        cmd = ["timeout", "-s", "KILL", str(args.timeout), args.veltrax, "convert", source, target]
        p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           preexec_fn=limit_memory(args.memory_mb))
        err = p.stderr.decode("utf-8", "replace")
        status = p.returncode
        left = sorted(os.listdir(out))
        if status == 0:
            # The output and the metrics files a Type 1 output takes along.
            allowed = {"out." + kind, "out.afm", "out.pfm", "out.inf", "out.mmm"}
            if kind in ("suit", "dfont", "lwfn"):
                # A suitcase takes its printer fonts along, named after the
                # font (as an undamaged font's are), with their AppleDouble
                # companions: only hidden files other than those are stray.
                stray = [f for f in left if f.startswith(".") and not f.startswith("._")]
            else:
                stray = [f for f in left if f not in allowed and not f.startswith("out")]
                stray += [f for f in left if f.startswith(".") and not f.startswith("._")]
        else:
            stray = left
        stray += ["TMPDIR/" + f for f in sorted(os.listdir(tmp))]
        stray += ["src/" + f for f in sorted(os.listdir(src)) if f.startswith(".")]
        if status in (-signal.SIGKILL, 124, 137):
            outcome = "hang"
        elif SANITIZER.search(err) or status not in (0, 1) or (status == 1 and not err.strip()):
            outcome = "crash"
        elif stray and status in (0, 1):
            outcome = "left"
        else:
            outcome = "written" if status == 0 else "refused"
        detail = ""
        if outcome not in ("written", "refused"):
            detail = "status %d; %s; %s" % (status, " ".join(stray) or "-", err.strip().splitlines()[-1:] or "")
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                keep = os.path.join(args.keep, "%s-%s-%d%s" % (folder, os.path.basename(seed), index,
                                                                os.path.splitext(source)[1]))
                with open(keep, "wb") as f:
                    f.write(damaged)
                detail += " (kept as %s)" % keep
        return folder, os.path.basename(seed), index, kind, outcome, detail
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--veltrax", default=os.path.join(ROOT, "build", "release", "veltrax"))
    ap.add_argument("--per-seed", type=int, default=12, help="damaged copies of each seed")
    ap.add_argument("--timeout", type=int, default=10, help="seconds for one conversion")
    ap.add_argument("--memory-mb", type=int, default=2048, help="address space of one conversion; 0: unlimited "
                    "(the sanitizer build needs that)")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--kinds", default=",".join(KINDS))
    ap.add_argument("--keep", help="folder for the inputs of runs that hung, crashed or left files")
    ap.add_argument("--seed", type=int, default=83)
    ap.add_argument("--window", action="store_true", help="give every fuzz target's damaged seeds to the window "
                    "program (--screenshot) instead of converting the fonts")
    args = ap.parse_args()
    args.veltrax = os.path.abspath(args.veltrax)
    kinds = ["window"] if args.window else [k for k in args.kinds.split(",") if k]
    run = run_window if args.window else run_one
    jobs = []
    for folder, path in all_seeds() if args.window else seeds():
        with open(path, "rb") as f:
            data = f.read()
        rng = random.Random("%d:%s:%s" % (args.seed, folder, os.path.basename(path)))
        for i in range(args.per_seed):
            damaged = mutate(data, rng)
            for kind in kinds:
                jobs.append((folder, path, i, kind, damaged))
    table = {}
    bad = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for folder, seed, index, kind, outcome, detail in pool.map(lambda j: run(j, args), jobs):
            row = table.setdefault(folder, {}).setdefault(kind, {})
            row[outcome] = row.get(outcome, 0) + 1
            if detail:
                bad += 1
                print("%-5s %s #%d -> .%s: %s" % (outcome.upper(), seed, index, kind, detail), flush=True)
    outcomes = ["shown" if args.window else "written", "refused", "hang", "crash", "left"]
    print("\n| seeds | output | runs | " + " | ".join(outcomes) + " |")
    print("| --- | --- | ---: | " + " | ".join("---:" for _ in outcomes) + " |")
    totals = {}
    for folder in sorted(table):
        for kind in kinds:
            row = table[folder].get(kind, {})
            for o in outcomes:
                totals[o] = totals.get(o, 0) + row.get(o, 0)
            print("| %s | %s | %d | %s |" % (folder, kind if args.window else "." + kind, sum(row.values()),
                                              " | ".join(str(row.get(o, 0)) for o in outcomes)))
    print("| all | all | %d | %s |" % (sum(totals.values()), " | ".join(str(totals.get(o, 0)) for o in outcomes)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
