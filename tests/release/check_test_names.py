#!/usr/bin/env python3
"""Checks that no two GoogleTest tests share a name, and that a unit test's suite is its file's.

usage: check_test_names.py ROOT FOLDER...

ctest names each test Suite.Name, so two tests of one name (a unit test and an end-to-end test
written with the same fixture, say) become one ctest entry twice, and the labels and fixtures
set on one attach to both: `ctest -L unit` then skips the unit one without a word. The check
reads every TEST, TEST_F and TEST_P in the FOLDERs under ROOT and fails, naming both files, when a name
comes twice.

A file of the FOLDER `unit` holds one suite, named after the file, so that a test's name says
where it is and the map's citations lead to the file: the suite, without regard to case and
underscores, spells the file's name without `.cpp`, with or without its `_test`, and the name of
its folder may lead (ConnectionBuffer or connection_buffer in connection_buffer_test.cpp,
CheckArguments in check/arguments_test.cpp).

Exit status 0 with the count of tests, 1 with the names shared and the suites misnamed.
"""
import os
import re
import sys

TEST = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)


def spelled(name):
    return name.replace("_", "").lower()


def names_after(path):
    """The spellings a suite of the unit-test file at path may take."""
    stem = os.path.splitext(os.path.basename(path))[0]
    folder = os.path.basename(os.path.dirname(path))
    stems = {stem, stem[: -len("_test")] if stem.endswith("_test") else stem}
    return {spelled(s) for s in stems} | {spelled(folder + s) for s in stems}


def camel(stem):
    return "".join(part.capitalize() for part in stem.removesuffix("_test").split("_"))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    seen = {}
    shared = []
    misnamed = []
    walks = [os.walk(os.path.join(root, top)) for top in argv[2:]]
    for folder, dirs, files in (entry for walk in walks for entry in walk):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            where = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as f:
                found = TEST.findall(f.read())
            if where.split(os.sep)[0] == "unit" and name.endswith(".cpp"):
                misnamed += misnamed_suites(path, where, found)
            for suite, test in found:
                full = f"{suite}.{test}"
                if full in seen:
                    shared.append(f"{full} is in {seen[full]} and in {where}")
                else:
                    seen[full] = where
    if shared:
        print("Tests that share a name:")
        for line in shared:
            print("  " + line)
    if misnamed:
        print("Suites not named after their file:")
        for line in misnamed:
            print("  " + line)
    if shared or misnamed:
        return 1
    print(f"{len(seen)} tests, each with a name of its own")
    return 0


def misnamed_suites(path, where, found):
    """A line for each suite of a unit-test file that is not named after the file, and one when the
    file holds more than one suite."""
    allowed = names_after(path)
    suites = sorted({suite for suite, _ in found})
    wanted = camel(os.path.basename(path)[: -len(".cpp")])
    lines = [f"{suite} in {where} (name it {wanted})" for suite in suites if spelled(suite) not in allowed]
    if len(suites) > 1:
        lines.append(f"{len(suites)} suites in {where} ({', '.join(suites)}): one, {wanted}, holds them all")
    return lines


if __name__ == "__main__":
    sys.exit(main(sys.argv))
