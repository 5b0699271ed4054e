#!/usr/bin/env python3
"""The guide's journal reference is checked against the program's table of journal fields: each
one-sided change must give exactly its own problem, and the tree as it is gives none.

usage: journal_reference_test.py SOURCE_DIR
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_docs  # noqa: E402

ROOT = sys.argv.pop(1)


def read(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as f:
        return f.read()


CODE = read("src", "runtime", "journal_fields.cpp")
GUIDE = read("docs", "operators.md")


def changed(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


PID_ROW = "| `start` | `pid` | number | always | its process id |\n"
PID_CODE = '    {.event = "start", .name = "pid", .kind = number, .nullable = false, .when = always},\n'


class JournalReference(unittest.TestCase):
    def test_the_tree_as_it_is_passes(self):
        problems, count = check_docs.journal_problems(CODE, GUIDE)
        self.assertEqual(problems, [])
        self.assertEqual(count, 35)

    def test_each_one_sided_change_gives_its_problem(self):
        rows = [
            ("a field dropped from the guide", CODE, changed(GUIDE, PID_ROW, ""),
             ["the journal reference lacks `start` `pid`"]),
            ("a field the journal does not write", CODE,
             changed(GUIDE, PID_ROW, PID_ROW + "| `start` | `colour` | string | always | none |\n"),
             ["the journal reference names `start` `colour`, which the journal does not write"]),
            ("a field added to the program alone",
             changed(CODE, PID_CODE, PID_CODE + PID_CODE.replace('"pid"', '"host"')), GUIDE,
             ["the journal reference lacks `start` `host`"]),
            ("a field that became nullable in the program alone",
             changed(CODE, PID_CODE, PID_CODE.replace(".nullable = false", ".nullable = true")), GUIDE,
             ["the journal reference says ('`start`', '`pid`', 'number', 'always'), "
              "the program's table ('`start`', '`pid`', 'number or null', 'always')"]),
            ("two fields in another order in the guide", CODE,
             changed(GUIDE, PID_ROW, "").replace("| `start` | `strict`", PID_ROW + "| `start` | `strict`", 1),
             ["the journal reference says ('`start`', '`path`', 'string or null', 'always'), "
              "the program's table ('`start`', '`pid`', 'number', 'always')"]),
            ("a condition changed in the guide", CODE,
             changed(GUIDE, "| `marker` | `reason` | string | not written |", "| `marker` | `reason` | string | always |"),
             ["the journal reference says ('`marker`', '`reason`', 'string', 'always'), "
              "the program's table ('`marker`', '`reason`', 'string', 'not written')"]),
        ]
        for name, code, guide, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_docs.journal_problems(code, guide)[0], expected)


if __name__ == "__main__":
    unittest.main()
