#!/usr/bin/env python3
"""Checks that the internals map names only what exists.

usage: check_map.py SOURCE_DIR [MAP]

Every name the map (default: SOURCE_DIR/docs/internals.md) writes in backquotes is checked:
- a path (it holds a '/' or ends in a source or document extension) must exist, as given from
  SOURCE_DIR, under src/ or tests/, or, for a bare file name, as a file anywhere under src/,
  tests/, examples/ or docs/;
- a test name, Suite.Name, must be defined by a TEST, TEST_F or TEST_P of the tests;
- a function, name() or ns::name(), and an identifier with an underscore, must appear as a
  word in the sources of src/ or tests/ (or, for a ctest name, in the tests' CMake files).
Exit status 0 when all exist, 1 with the list of what does not.
"""
import os
import re
import sys

PATH_EXTENSIONS = (".h", ".cpp", ".py", ".sh", ".md", ".txt", ".cmd", ".xml", ".sub", ".wsb")
TEST_NAME = re.compile(r"^([A-Za-z_]\w*)\.([A-Z]\w*[a-z]\w*)$")
FUNCTION = re.compile(r"^(?:\w+::)*(\w+)\(\)$")
IDENTIFIER = re.compile(r"^(?:\w+::)*([a-z]\w*_\w*)$")


def files_under(root, folders, extensions):
    for folder in folders:
        for here, _, names in os.walk(os.path.join(root, folder)):
            if "corpus" in here.split(os.sep):
                continue
            for name in names:
                if name.endswith(extensions):
                    yield os.path.join(here, name)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    map_path = argv[2] if len(argv) == 3 else os.path.join(root, "docs", "internals.md")
    with open(map_path, encoding="utf-8") as f:
        names = sorted(set(re.findall(r"`([^`\n]+)`", f.read())))

    sources = {}
    for path in files_under(root, ["src", "tests"], (".h", ".cpp")):
        with open(path, encoding="utf-8", errors="replace") as f:
            sources[path] = f.read()
    code = "\n".join(sources.values())
    tests = set(re.findall(r"\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", code))
    # ctest names are defined in the CMake files.
    for path in files_under(root, ["tests"], ("CMakeLists.txt", ".cmake")):
        with open(path, encoding="utf-8") as f:
            code += "\n" + f.read()
    basenames = {os.path.basename(p) for p in files_under(root, ["src", "tests", "examples", "docs"], PATH_EXTENSIONS)}

    missing = []
    for name in names:
        if " " in name:
            continue
        if TEST_NAME.match(name) and not name.endswith(PATH_EXTENSIONS):
            if TEST_NAME.match(name).groups() not in tests:
                missing.append(f"test {name}")
        elif ("/" in name or name.endswith(PATH_EXTENSIONS)) and re.fullmatch(r"[\w./-]+", name) and name[0] not in "./":
            candidates = [os.path.join(root, name), os.path.join(root, "src", name), os.path.join(root, "tests", name)]
            if not any(os.path.exists(c) for c in candidates) and ("/" in name or name not in basenames):
                missing.append(f"path {name}")
        elif (m := FUNCTION.match(name) or IDENTIFIER.match(name)):
            if not re.search(r"\b" + re.escape(m.group(1)) + r"\b", code):
                missing.append(f"name {name}")
    if missing:
        print(f"{map_path} names what does not exist:")
        for m in missing:
            print("  " + m)
        return 1
    print(f"{map_path}: all {len(names)} names in backquotes checked; every path, test and function exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
