#!/usr/bin/python3
"""Checks that every folder of src/ includes headers only from itself and
from folders listed before it in tools/layers.txt.

The list is the order in which the libraries link, lowest first, so an
include of a later folder is a dependency in the wrong direction (and two
folders that include each other form a cycle). Each folder also carries a
group number; a report names both. A quoted include is resolved against
src/ (our includes are written from there) and against the including file's
own folder.

Folders marked "window" (the window platform: drawing, windows, screens)
are refused to the folders of groups 2 to 4 wherever they are listed: the
base types, the settings and the core never include drawing or window code.

The program's preference record is read (AfxGetOptions) and set only at the
program's edges, the folders of group 6 and above; below them readers,
writers and algorithms are handed the preferences by their callers. The two
files that define the record's accessors are the exception.

The program's window messages (the codes 0x900xxxxx) are declared once, in
framework/window_messages.def (its header makes the enum): a code written
as a number anywhere else in src/, as a definition or as a literal, is
refused; comments may name it. The list lies in the framework, so the
include rule keeps it from the folders below the window layer.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# Comments and string literals, which may name the accessors freely.
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
PREFERENCE_ACCESS = re.compile(r"\bAfx[GS]etOptions\w*\b")
MESSAGE_CODE = re.compile(r"\b0[xX]900[0-9A-Fa-f]{5}[uUlL]*\b")

NO_WINDOW_GROUPS = (2, 3, 4)
# The lowest group that may reach the program's preference record, and the
# files that define its accessors.
EDGE_GROUP = 6
OPTIONS_HOME = ("framework/settings/options.h", "framework/settings/options.cpp")
# The list of the window messages and the header made from it.
MESSAGES_HOME = ("framework/window_messages.def", "framework/window_messages.h")


def read_layers(path):
    """[(position, group, folder, window)], longest folder first so that
    framework/settings wins over framework."""
    layers = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            group, folder = fields[0], fields[1]
            layers.append((len(layers), int(group), folder, "window" in fields[3:]))
    layers.sort(key=lambda item: -len(item[2]))
    return layers


def layer_of(relpath, layers):
    for layer in layers:
        folder = layer[2]
        if relpath == folder or relpath.startswith(folder + "/"):
            return layer
    return None


def without_comments(text):
    """The text with its comments blanked; string literals stay."""
    return COMMENT_OR_STRING.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    layers = read_layers(os.path.join(root, "tools", "layers.txt"))
    problems = []
    for dirpath, dirs, files in os.walk(src):
        dirs.sort()  # the same report on every file system
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".c", ".inl", ".def")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src)
            own = layer_of(os.path.dirname(rel), layers)
            if own is None:
                problems.append(f"{rel}: folder is not listed in tools/layers.txt")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            if rel not in MESSAGES_HOME:
                for code in sorted(set(MESSAGE_CODE.findall(without_comments(text)))):
                    problems.append(
                        f"{rel}: writes the window message code {code}, which only "
                        f"{MESSAGES_HOME[0]} may declare: use the list's name")
            if own[1] < EDGE_GROUP and rel not in OPTIONS_HOME:
                code = COMMENT_OR_STRING.sub(" ", text)
                for name in sorted(set(PREFERENCE_ACCESS.findall(code))):
                    problems.append(
                        f"{rel}: calls {name}, but {own[2]} (group {own[1]}) lies below the program's edges "
                        f"(group {EDGE_GROUP} and above): take the preferences as a parameter instead")
            for target in INCLUDE.findall(text):
                candidates = [os.path.normpath(os.path.join(os.path.dirname(rel), target)), os.path.normpath(target)]
                for cand in candidates:
                    if os.path.exists(os.path.join(src, cand)):
                        other = layer_of(os.path.dirname(cand), layers)
                        if other is not None and other[0] > own[0]:
                            problems.append(
                                f"{rel}: includes {target} ({other[2]}, group {other[1]}), "
                                f"which is listed after {own[2]} (group {own[1]})")
                        elif other is not None and other[3] and own[1] in NO_WINDOW_GROUPS:
                            problems.append(
                                f"{rel}: includes {target} ({other[2]}, window platform), "
                                f"which group {own[1]} ({own[2]}) may not use")
                        break
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print("layering: every include goes to the same folder or one listed before it, "
          "only the program's edges reach the preference record, "
          "and every window message code stands in its one list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
