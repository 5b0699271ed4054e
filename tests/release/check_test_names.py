#!/usr/bin/env python3
"""Checks that no two GoogleTest tests share a name.

usage: check_test_names.py ROOT FOLDER...

ctest names each test Suite.Name, so two tests of one name (a unit test and an end-to-end test
written with the same fixture, say) become one ctest entry twice, and the labels and fixtures
set on one attach to both: `ctest -L unit` then skips the unit one without a word. The check
reads every TEST, TEST_F and TEST_P in the FOLDERs under ROOT and fails, naming both files, when a name
comes twice. Exit status 0 with the count of tests, 1 with the names shared.
"""
import os
import re
import sys

TEST = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    seen = {}
    shared = []
    walks = [os.walk(os.path.join(root, top)) for top in argv[2:]]
    for folder, dirs, files in (entry for walk in walks for entry in walk):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                for suite, test in TEST.findall(f.read()):
                    full = f"{suite}.{test}"
                    where = os.path.relpath(path, root)
                    if full in seen:
                        shared.append(f"{full} is in {seen[full]} and in {where}")
                    else:
                        seen[full] = where
    if shared:
        print("Tests that share a name:")
        for line in shared:
            print("  " + line)
        return 1
    print(f"{len(seen)} tests, each with a name of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
