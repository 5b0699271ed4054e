#!/usr/bin/env python3
"""A release is refused while the changelog has entries under "Unreleased" or no heading for the
version CMakeLists.txt names, and scripts/release.sh stops on that before it builds anything.

usage: changelog_check_test.py TOP
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, os.path.join(TOP, "scripts"))
import changelog_check  # noqa: E402

HEAD = "# Changelog\n\nEach release, newest first.\n\n"
OLD = "## 1.0.0 - 2026-12-12\n\n- The first release.\n"
UNRELEASED_ENTRY = ('CHANGELOG.md: entries under "Unreleased" (line 7); move them under a new version heading '
                    'that CMakeLists.txt names')
NO_HEADING = 'CHANGELOG.md: no heading "## 1.1.0 - YYYY-MM-DD" for the version CMakeLists.txt names'


class Changelog(unittest.TestCase):
    def test_table(self):
        rows = [
            ("the version's heading", HEAD + "## 1.1.0 - 2026-12-13\n\n- New.\n\n" + OLD, []),
            ("an empty Unreleased heading above it",
             HEAD + "## Unreleased\n\n## 1.1.0 - 2026-12-13\n\n- New.\n\n" + OLD, []),
            ("entries under Unreleased", HEAD + "## Unreleased\n\n- New.\n\n## 1.1.0 - 2026-12-13\n\n" + OLD,
             [UNRELEASED_ENTRY]),
            ("entries under Unreleased, no heading for the version", HEAD + "## Unreleased\n\n- New.\n\n" + OLD,
             [UNRELEASED_ENTRY, NO_HEADING]),
            ("only an older version", HEAD + OLD, [NO_HEADING]),
            ("the version without a date", HEAD + "## 1.1.0\n\n- New.\n\n" + OLD, [NO_HEADING]),
            ("the version in running text only", HEAD + "Version 1.1.0 - 2026-12-13 is next.\n\n" + OLD, [NO_HEADING]),
        ]
        for name, text, expected in rows:
            with self.subTest(name):
                self.assertEqual(changelog_check.problems_of(text, "1.1.0"), expected)

    def test_version_of_cmake(self):
        self.assertEqual(changelog_check.project_version("project(setcontrol VERSION 1.1.0 LANGUAGES CXX)\n"), "1.1.0")
        self.assertEqual(changelog_check.project_version("project(setcontrol LANGUAGES CXX)\n"), None)

    def test_this_changelog_is_ready(self):
        run = subprocess.run([sys.executable, os.path.join(TOP, "scripts", "changelog_check.py"), TOP],
                             capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))

    def test_release_script_refuses_before_building(self):
        with tempfile.TemporaryDirectory() as tree:
            os.mkdir(os.path.join(tree, "scripts"))
            for name in ("release.sh", "changelog_check.py"):
                shutil.copy(os.path.join(TOP, "scripts", name), os.path.join(tree, "scripts", name))
            with open(os.path.join(tree, "CMakeLists.txt"), "w") as f:
                f.write("project(setcontrol VERSION 1.1.0 LANGUAGES CXX)\n")
            with open(os.path.join(tree, "CHANGELOG.md"), "w") as f:
                f.write(HEAD + "## Unreleased\n\n- New.\n\n## 1.1.0 - 2026-12-13\n\n" + OLD)
            run = subprocess.run(["bash", os.path.join(tree, "scripts", "release.sh")], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout, run.stderr),
                             (1, "", UNRELEASED_ENTRY + "\nNo release: the changelog does not name this version.\n"))
            self.assertEqual(sorted(os.listdir(tree)), ["CHANGELOG.md", "CMakeLists.txt", "scripts"])


if __name__ == "__main__":
    unittest.main()
