#!/usr/bin/env python3
"""Refuses a release whose changelog does not name its version.

usage: changelog_check.py TOP

Reads the version from TOP/CMakeLists.txt (project(... VERSION x.y.z)) and TOP/CHANGELOG.md. A
release is refused while anything but blank lines stands under an "## Unreleased" heading (those
entries belong to a version nobody has named yet: the zip would carry them under the old number),
or when no "## VERSION - DATE" heading names the version being built.

Exit status 0 with nothing printed when the changelog is ready, 1 with one line per problem.
"""
import os
import re
import sys


def project_version(cmake_text):
    found = re.search(r"^project\(\s*\S+\s+VERSION\s+(\d+\.\d+\.\d+)", cmake_text, re.MULTILINE)
    return found.group(1) if found else None


def problems_of(changelog_text, version):
    problems = []
    lines = changelog_text.splitlines()
    unreleased = None
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            unreleased = number if line[3:].strip().lower() == "unreleased" else None
        elif unreleased is not None and line.strip():
            problems.append(f"CHANGELOG.md: entries under \"Unreleased\" (line {number}); move them under "
                            f"a new version heading that CMakeLists.txt names")
            break
    if version is None:
        problems.append("CMakeLists.txt: no project version")
    elif not any(re.fullmatch(rf"## {re.escape(version)} - \d{{4}}-\d{{2}}-\d{{2}}", line) for line in lines):
        problems.append(f"CHANGELOG.md: no heading \"## {version} - YYYY-MM-DD\" for the version CMakeLists.txt names")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(os.path.join(argv[1], "CMakeLists.txt"), encoding="utf-8") as f:
        version = project_version(f.read())
    with open(os.path.join(argv[1], "CHANGELOG.md"), encoding="utf-8") as f:
        problems = problems_of(f.read(), version)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
