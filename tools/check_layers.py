#!/usr/bin/python3
"""Checks that no folder of src/ includes a header from a higher group.

The groups are listed in tools/layers.txt. A quoted include is resolved
against src/ (our includes are written from there) and against the
including file's own folder.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_layers(path):
    layers = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            group, folder, _lib = line.split()
            layers.append((int(group), folder))
    # Longest folder first, so that framework/settings wins over framework.
    layers.sort(key=lambda item: -len(item[1]))
    return layers


def group_of(relpath, layers):
    for group, folder in layers:
        if relpath == folder or relpath.startswith(folder + "/"):
            return group, folder
    return None, None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    layers = read_layers(os.path.join(root, "tools", "layers.txt"))
    problems = []
    for dirpath, _dirs, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".hpp", ".cpp", ".c", ".inl")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src)
            own_group, own_folder = group_of(os.path.dirname(rel), layers)
            if own_group is None:
                problems.append(f"{rel}: folder is not listed in tools/layers.txt")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                candidates = [os.path.normpath(os.path.join(os.path.dirname(rel), target)), os.path.normpath(target)]
                for cand in candidates:
                    if os.path.exists(os.path.join(src, cand)):
                        group, folder = group_of(os.path.dirname(cand), layers)
                        if group is not None and group > own_group:
                            problems.append(f"{rel}: includes {target} ({folder}, group {group}) from group {own_group}")
                        break
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print("layering: all includes go to the same or a lower group")
    return 0


if __name__ == "__main__":
    sys.exit(main())
