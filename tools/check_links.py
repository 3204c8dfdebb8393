#!/usr/bin/python3
"""Checks the libraries of a build against the order of tools/layers.txt.

Usage: check_links.py BUILD_DIR [LAYERS_FILE [SOURCE_DIR]]

Reads every library's symbols with nm and reports
- a folder with sources (*.cpp or *.c directly in SOURCE_DIR/<folder>, by
  default src/) whose library has no archive in the build: a partial build
  would otherwise pass with the missing libraries unchecked,
- a library that uses a symbol defined in a library listed after it (the
  libraries would depend on each other, or on a higher layer), and
- a symbol defined, not weakly, in two object files (the link would take
  whichever it meets first and silently drop the other).
Weak and unique symbols (inline functions, template instances, inline
variables) may stand in many objects and are not counted.
"""
import os
import subprocess
import sys

STRONG = set("TDBRG")


def read_layers(path):
    """[(folder, library)] in the file's order; the folder of the programs'
    entries (marked "programs") makes no library and is left out."""
    layers = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                fields = line.split()
                if "programs" not in fields[3:]:
                    layers.append((fields[1], fields[2]))
    return layers


def has_sources(folder):
    """True when the folder holds a .cpp or .c file of its own (its library is then an archive)."""
    try:
        names = os.listdir(folder)
    except OSError:
        return False
    return any(n.endswith((".cpp", ".c")) and os.path.isfile(os.path.join(folder, n)) for n in names)


def archive_symbols(archive):
    """(defined, undefined): symbol -> [object], object per archive member."""
    out = subprocess.run(["nm", "-A", "-g", archive], capture_output=True, text=True, check=True).stdout
    defined, undefined = {}, {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) != 3:
            continue
        where, kind, sym = parts
        member = where.rsplit(":", 2)[-2] if where.count(":") >= 2 else where
        if kind == "U":
            undefined.setdefault(sym, []).append(member)
        elif kind in STRONG:
            defined.setdefault(sym, []).append(member)
    return defined, undefined


def demangle(names):
    try:
        return subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.split("\n")
    except OSError:
        return list(names)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    layers = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "tools", "layers.txt")
    sources = sys.argv[3] if len(sys.argv) > 3 else os.path.join(root, "src")
    folders = read_layers(layers)
    order = [lib for _, lib in folders]
    owner = {}      # symbol -> [(library, object)]
    uses = {}       # library -> {symbol: [object]}
    problems = []
    for folder, lib in folders:
        archive = os.path.join(build, f"lib{lib}.a")
        if not os.path.exists(archive):
            # A folder without sources is an interface library: no archive.
            if has_sources(os.path.join(sources, folder)):
                problems.append(f"{lib}: no archive {archive}, though {folder} has sources (is the build complete?)")
            continue
        defined, undefined = archive_symbols(archive)
        for sym, members in defined.items():
            owner.setdefault(sym, []).extend((lib, m) for m in members)
        uses[lib] = undefined
    for lib, undefined in uses.items():
        rank = order.index(lib)
        upward = {}
        for sym, members in undefined.items():
            for other, _ in owner.get(sym, ()):
                if other != lib and order.index(other) > rank:
                    upward.setdefault(other, []).append((sym, members[0]))
        for other, items in sorted(upward.items()):
            items.sort()
            names = demangle([s for s, _ in items[:3]])
            shown = "; ".join(f"{n} (in {m})" for n, (_, m) in zip(names, items[:3]))
            problems.append(f"{lib} uses {len(items)} symbol(s) of {other}, listed after it: {shown}")
    for sym, places in sorted(owner.items()):
        if len(places) > 1:
            name = demangle([sym])[0]
            where = ", ".join(f"{lib}:{obj}" for lib, obj in places)
            problems.append(f"{name} is defined more than once: {where}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} link problem(s)")
        return 1
    print(f"links: {len(uses)} libraries use only libraries listed before them; no symbol is defined twice")
    return 0


if __name__ == "__main__":
    sys.exit(main())
