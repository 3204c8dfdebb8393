#!/usr/bin/python3
"""Checks that the C and C++ files of the project are formatted by clang-format.

Usage: check_format.py [ROOT [FOLDER...]]

Runs `clang-format --dry-run -Werror` (the style of ROOT/.clang-format) over
every .c, .cc, .cpp, .h and .hpp file below the folders (by default src,
tests, bench and fuzz of ROOT; not tests/fixtures, whose files are test
input), several processes at once, and names each file that clang-format
would change. The check runs clang-format on the
files just as `clang-format -i FILE` does, so formatting a named file that
way makes it pass.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "fuzz")
SKIPPED = (os.path.join("tests", "fixtures"),)
EXTENSIONS = (".c", ".cc", ".cpp", ".h", ".hpp")
# Debian's clang-format 14 sets the style; another version formats some
# constructs differently.
PROGRAMS = ("clang-format-14", "clang-format")
BATCH = 40


def find_program():
    for name in PROGRAMS:
        path = shutil.which(name)
        if path:
            return path
    return None


def source_files(root, folders):
    files = []
    for folder in folders:
        for base, dirs, names in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if os.path.relpath(os.path.join(base, d), root) not in SKIPPED)
            files.extend(os.path.join(base, n) for n in sorted(names) if n.endswith(EXTENSIONS))
    return files


DIAGNOSTIC = re.compile(r"^(.+?):\d+:\d+: (?:error|warning): ")


def check_batch(program, files):
    """The files of the batch that clang-format would change, and any other failure text."""
    run = subprocess.run([program, "--dry-run", "-Werror", "--style=file", *files], capture_output=True, text=True)
    differ = set()
    for line in run.stderr.splitlines():
        m = DIAGNOSTIC.match(line)
        if m and m.group(1) in files:
            differ.add(m.group(1))
    other = run.stderr.strip() if run.returncode != 0 and not differ else ""
    return differ, other


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = sys.argv[2:] or FOLDERS
    program = find_program()
    if not program:
        print("clang-format is not installed (Debian package clang-format)")
        return 1
    files = source_files(root, folders)
    if not files:
        print(f"no C or C++ files below {', '.join(folders)} of {root}")
        return 1
    batches = [files[i : i + BATCH] for i in range(0, len(files), BATCH)]
    differ, failures = set(), []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for found, other in pool.map(lambda b: check_batch(program, b), batches):
            differ |= found
            if other:
                failures.append(other)
    for text in failures:
        print(text)
    if differ:
        for path in sorted(differ):
            print(f"not formatted: {os.path.relpath(path, root)}")
        names = " ".join(os.path.relpath(p, root) for p in sorted(differ))
        print(f"{len(differ)} file(s) differ from the style of .clang-format; format them with: clang-format -i {names}")
    if differ or failures:
        return 1
    print(f"format: {len(files)} files as clang-format writes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
