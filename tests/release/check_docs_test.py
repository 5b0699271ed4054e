#!/usr/bin/env python3
"""The docs check must fail on prose gone stale: a version left from before, a run-time error
number the catalogue lacks, and a write failure's numbers that are not the catalogue's; and on a
journal reference that differs from the program's table of journal fields in one place; and on
a verdict changed on one side only (the guide against the check's table of verdicts).

usage: check_docs_test.py SOURCE_DIR

Each case gives the check one planted text and must get exactly its own problems; the docs as
they are must give none.
"""
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_docs  # noqa: E402
import verdict_table  # noqa: E402

ROOT = sys.argv.pop(1)
SRC = os.path.join(ROOT, "src")
# A catalogue's rows as error_catalogue.cpp writes them: the numbers a write or close chooses,
# by its own codes or any other, are 6421, 6422 and 6424.
CATALOGUE = """constexpr run_time_error_row catalogue[] = {
    {.number = 6417, .message = "too many open files", .chosen_under = on(open), .error_codes = {code::too_many_open_files}},
    {.number = 6421, .message = "write refused", .other_codes_under = on(write) | on(close)},
    {.number = 6422,
     .message = "disk full",
     .chosen_under = on(open) | on(write) | on(close),
     .error_codes = {code::disk_full}},
    {.number = 6424, .message = "file too large", .chosen_under = on(close), .error_codes = {code::file_too_large}},
    {.number = rte::read_failed, .message = "read failed", .other_codes_under = on(read)},
    {.number = 6700, .message = "not enough memory", .chosen_under = on(open) | on(none)},
};
"""
VERSION = "1.4.2"  # the check's argument; the project's own version plays no part here


class StaleProse(unittest.TestCase):
    def test_the_docs_as_they_are_pass(self):
        with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
            version = re.search(r"project\(setcontrol VERSION (\S+)", f.read()).group(1)
        self.assertEqual(check_docs.prose_problems(ROOT, version, check_docs.run_time_errors(SRC)), [])

    def test_the_write_failure_numbers_are_read_from_the_catalogue(self):
        with tempfile.TemporaryDirectory() as src:
            with open(os.path.join(src, "found_error_numbers.h"), "w", encoding="utf-8") as f:
                f.write("namespace rte {\ninline constexpr int read_failed = 6500;\n}\n")
            with open(os.path.join(src, "error_catalogue.cpp"), "w", encoding="utf-8") as f:
                f.write(CATALOGUE)
            self.assertEqual(check_docs.numbers_chosen_under(src, ["write", "close"]), {6421, 6422, 6424})
            self.assertEqual(check_docs.numbers_chosen_under(src, ["read"]), {6500})

    def test_error_numbers_in_prose(self):
        errors = {6417: "too many open files", 6421: "write refused", 6422: "disk full", 6500: "read failed", 6501: "end of file", 6700: "no memory"}
        writes = {6421, 6422}
        rows = [
            ("a number the catalogue has", "The run stops with F6501 (end of file).", []),
            ("a number the catalogue lacks", "The run stops with F6423 there.",
             ["guide names run-time error 6423, which the catalogue lacks: 'The run stops with F6423 there.'"]),
            ("a bare number the catalogue lacks", "| A long value is 6605 | `T.Name` |",
             ["guide names run-time error 6605, which the catalogue lacks: '| A long value is 6605 | `T.Name` |'"]),
            ("the write failure's numbers", "Any failed file write is reported (F6421, or F6422 for a full disk).", []),
            ("a write failure's number missing",
             "A file write never loses data:\nany failure is 6421 or 6417.",
             ["guide says a write failure gives 6417 or 6421, the catalogue 6421 or 6422: "
              "'A file write never loses data: any failure is 6421 or 6417.'"]),
            ("one more than the catalogue's", "It could not be written (F6421, F6422 or F6700).",
             ["guide says a write failure gives 6421, 6422 or 6700, the catalogue 6421 or 6422: "
              "'It could not be written (F6421, F6422 or F6700).'"]),
            ("numbers of a read, not a write", "The replies ran out or could not be read (F6501 or F6500 with `WRITE(CON)`).", []),
            ("other numbers than error numbers", "A last line cut at a full 1024-byte block, 2,048 descriptors.", []),
        ]
        for name, text, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_docs.stale_error_numbers("guide", text, errors, writes), expected)

    def test_versions_in_prose(self):
        rows = [
            ("no version", "writes dist/setcontrol-VERSION.zip", []),
            ("this version", "Kit version: 1.4.2, resource 1.4.2.0", []),
            ("a version from before", "packs `dist/setcontrol-1.0.0.zip`, whose path",
             ["README.md:1 names version 1.0.0, not 1.4.2"]),
            ("a version resource from before", "\nController version resource: 1.4.1.0",
             ["README.md:2 names version 1.4.1.0, not 1.4.2"]),
        ]
        for name, text, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_docs.stale_versions("README.md", text, VERSION), expected)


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
        self.assertEqual(check_docs.journal_problems(CODE, GUIDE)[0], [])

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


VERDICTS = verdict_table.read(os.path.join(ROOT, "src", "check", "verdicts.h"))


def guide_with(old, new):
    assert old in GUIDE, old
    return GUIDE.replace(old, new, 1)


def without_row(guide, start):
    """The guide without the wrapper status table's row that starts with `start` (the controller's
    own status table, before it, has rows of the same numbers)."""
    at = guide.index(start, guide.index("| Wrapper status |"))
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


class ControllerStatuses(unittest.TestCase):
    """The statuses the controller chooses (exit_statuses.h) against the guide's table of them."""

    CHOSEN = check_docs.chosen_statuses(read("src", "runtime", "exit_statuses.h"))

    def test_the_header_as_it_is(self):
        self.assertEqual(self.CHOSEN, {"strict_stop_status": 3, "refused_status": 4, "limit_stop_status": 6})
        self.assertEqual(check_docs.controller_status_problems(GUIDE, self.CHOSEN), [])

    def test_one_sided_changes(self):
        row_6 = GUIDE.index("\n| 6 | 6 |")
        without_6 = GUIDE[:row_6] + GUIDE[GUIDE.index("\n", row_6 + 1):]
        rows = [
            ("a chosen status without its row", without_6, self.CHOSEN,
             ["the table of exit statuses has the rows [0, 1, 3, 4, 255], not [0, 1, 3, 4, 6, 255]"]),
            ("a status added to the header alone", GUIDE, {**self.CHOSEN, "new_status": 7},
             ["the table of exit statuses has the rows [0, 1, 3, 4, 6, 255], not [0, 1, 3, 4, 6, 7, 255]"]),
            ("no table", guide_with("| Exit status | `%ERRORLEVEL%` | Meaning |", "| Status | Meaning |"),
             self.CHOSEN, ["the guide has no table of exit statuses (| Exit status | `%ERRORLEVEL%` | Meaning |)"]),
        ]
        for name, guide, chosen, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_docs.controller_status_problems(guide, chosen), expected)


if __name__ == "__main__":
    unittest.main()
