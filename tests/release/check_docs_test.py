#!/usr/bin/env python3
"""The guide's check of the verdicts must fail on a verdict changed on one side only.

usage: check_docs_test.py SOURCE_DIR

Each case changes the guide in memory, or gives the check a table with a verdict the guide
lacks, and must give exactly its own problems; the guide as shipped must give none.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_docs  # noqa: E402
import verdict_table  # noqa: E402

SOURCE = sys.argv.pop(1)
VERDICTS = verdict_table.read(os.path.join(SOURCE, "src", "check", "verdicts.h"))
with open(os.path.join(SOURCE, "docs", "operators.md"), encoding="utf-8") as f:
    GUIDE = f.read()


def guide_with(old, new):
    assert old in GUIDE, old
    return GUIDE.replace(old, new, 1)


def without_row(guide, start):
    """The guide without the table row that starts with `start`."""
    at = guide.index(start)
    return guide[:at] + guide[guide.index("\n", at + 1):]


class Verdicts(unittest.TestCase):
    """The damage is made to the verdict the table lists last, so the cases hold for any table."""

    def test_shipped_guide_passes(self):
        self.assertEqual(check_docs.verdict_problems(GUIDE, VERDICTS), [])

    def test_one_sided_changes(self):
        numbers = sorted(VERDICTS)
        last, first = numbers[-1], numbers[0]
        statuses = sorted(set(numbers) | {4})
        without_last = {n: m for n, m in VERDICTS.items() if n != last}
        reworded = {**VERDICTS, first: "no such thing"}
        added = {**VERDICTS, last + 1 + (last + 1 == 4): "journal unreadable"}
        rows = [
            ("a verdict missing from the status table", without_row(GUIDE, f"\n| {last} |"), VERDICTS,
             [f"the wrapper status table has the rows {[n for n in statuses if n != last]}, not {statuses}"]),
            ("a verdict missing from the check's section", guide_with(f", **{last}** {VERDICTS[last]}", ""), VERDICTS,
             [f"the pre-flight check's section gives the verdicts {without_last}, not {VERDICTS}"]),
            ("a verdict's meaning changed in the check's section",
             guide_with(f"**{first}** {VERDICTS[first]}", f"**{first}** no such thing"), VERDICTS,
             [f"the pre-flight check's section gives the verdicts {reworded}, not {VERDICTS}"]),
            ("a verdict added to the table alone", GUIDE, added,
             [f"the wrapper status table has the rows {statuses}, not {sorted(set(added) | {4})}",
              f"the pre-flight check's section gives the verdicts {VERDICTS}, not {added}"]),
            ("no status table", guide_with("| Wrapper status | Meaning |", "| Status | Meaning |"), VERDICTS,
             ["the guide has no wrapper status table (| Wrapper status | Meaning | What to do |)"]),
        ]
        for name, guide, verdicts, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_docs.verdict_problems(guide, verdicts), expected)


if __name__ == "__main__":
    unittest.main()
