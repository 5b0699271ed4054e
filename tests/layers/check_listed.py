#!/usr/bin/env python3
"""Fails on a source file that no list of the build names, so that none goes silently unbuilt.

usage: check_listed.py SOURCE_ROOT LISTED

LISTED is the file CMake writes at configure time (listed_sources.txt in the build folder): every
source the build's lists name (cmake/sources.cmake for the product and the fake OS,
tests/CMakeLists.txt for the unit tests, tests/e2e/CMakeLists.txt for the end-to-end tests), one
path from SOURCE_ROOT a line, whatever the configuration builds. Every .cpp file under
SOURCE_ROOT/src, SOURCE_ROOT/tests/fake, SOURCE_ROOT/tests/unit, SOURCE_ROOT/tests/e2e and
SOURCE_ROOT/tests/tools must be there; a listed file that is not there fails too.
"""
import os
import sys

FOLDERS = ("src", "tests/fake", "tests/unit", "tests/e2e", "tests/tools")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, listed_path = argv[1], argv[2]
    with open(listed_path, encoding="utf-8") as f:
        listed = {line.strip() for line in f if line.strip()}
    present = set()
    for folder in FOLDERS:
        for here, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith(".cpp"):
                    present.add(os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/"))
    unlisted = sorted(present - listed)
    gone = sorted(path for path in listed - present if path.startswith(tuple(f + "/" for f in FOLDERS)))
    if unlisted:
        print("in no list of the build:\n" + "".join(f"  {path}\n" for path in unlisted), end="")
    if gone:
        print("listed but not there:\n" + "".join(f"  {path}\n" for path in gone), end="")
    if unlisted or gone:
        return 1
    print(f"{len(present)} sources, each in a list of the build")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
