#!/usr/bin/env python3
"""Checks that the operators' guide and the changelog keep up with the program.

usage: check_docs.py SOURCE_DIR VERSION

- docs/operators.md names every run-time error number of the program's catalogue (F6100 ...)
  and quotes its message, names every fatal start-up report (R6009 ...) and quotes its message, and
  quotes the pause's texts, each exactly as the program writes them;
- its wrapper status table has a row for exactly the check's verdicts (src/check/verdicts.h) and
  the wrapper's own 4, and the pre-flight check's section gives exactly those verdicts as its
  exit statuses, each with its meaning;
- CHANGELOG.md's newest entry is VERSION.

The numbers and texts are read from the sources, wherever they are kept under src/.
Exit status 0 when all holds, 1 with what is missing.
"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import verdict_table  # noqa: E402

# The start-up reports the program can print; the sources may not list fewer.
START_UP_REPORTS = ["R6009", "R6024", "R6027"]

C_STRING = r'"((?:[^"\\]|\\.)*)"'


def c_text(literal):
    """A C++ string literal's characters, with the escapes the sources use."""
    return re.sub(r"\\(.)", lambda m: {"r": "\r", "n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), literal)


def one_file(src, name):
    found = glob.glob(os.path.join(src, "**", name), recursive=True)
    if len(found) != 1:
        raise SystemExit(f"expected one {name} under {src}, found {found}")
    with open(found[0], encoding="utf-8") as f:
        return f.read(), os.path.dirname(found[0])


def run_time_errors(src):
    """{number: message} of every row of the run-time error catalogue (error_catalogue.cpp), the
    numbers named by their constants read from found_error_numbers.h."""
    header, _ = one_file(src, "found_error_numbers.h")
    block = re.search(r"namespace rte \{(.*?)\n\}", header, re.S)
    if not block:
        raise SystemExit("no rte namespace in found_error_numbers.h")
    names = dict(re.findall(r"constexpr int (\w+) = (\d+);", block.group(1)))
    catalogue, _ = one_file(src, "error_catalogue.cpp")
    rows = re.findall(r"\{\s*\.number = (rte::\w+|\d+),\s*\.message = " + C_STRING, catalogue)
    if not rows:
        raise SystemExit("no rows in error_catalogue.cpp")
    errors = {}
    for number, message in rows:
        if number.startswith("rte::"):
            if number[5:] not in names:
                raise SystemExit(f"error_catalogue.cpp names {number}, which found_error_numbers.h does not define")
            number = names[number[5:]]
        errors[int(number)] = c_text(message)
    for name, number in names.items():
        errors.setdefault(int(number), None)  # a constant without a row has no message
    return errors


def start_up_reports(src):
    """{"R6009": message, ...} from the start-up report texts in start_up_report.cpp."""
    code, _ = one_file(src, "start_up_report.cpp")
    reports = {}
    for literal in re.findall(r'return ' + C_STRING + ';', code):
        text = c_text(literal)
        m = re.fullmatch(r"(R\d{4})\r\n- (.*)\r\n", text, re.S)
        if m:
            reports[m.group(1)] = m.group(2)
    return reports


def pause_texts(src):
    code, _ = one_file(src, "pause_stop.h")
    texts = [c_text(t) for t in re.findall(r"std::string_view \w+ =\s*" + C_STRING + ";", code)]
    return [t.removesuffix("\r\n") for t in texts if t.strip()]


def wrapper_status_rows(guide):
    """The statuses of the rows of the guide's wrapper status table, in order, or None."""
    at = guide.find("\n| Wrapper status | Meaning |")
    if at < 0:
        return None
    rows = []
    for line in guide[at + 1:].splitlines()[2:]:
        if not line.startswith("|"):
            break
        cell = line.split("|")[1].strip()
        rows.append(int(cell) if cell.isdigit() else cell)
    return rows


def check_exit_statuses(guide):
    """{number: meaning} of the pre-flight check's sentence "Its exit status is the verdict: **0**
    good run, ...", or None."""
    flat = " ".join(guide.split())
    m = re.search(r"exit status is the verdict: (.*?)\. When", flat)
    if not m:
        return None
    return {int(n): words for n, words in re.findall(r"\*\*(\d+)\*\* ([^,(]+?)(?=, \*\*| \(|$)", m.group(1))}


def verdict_problems(guide, verdicts):
    """What the guide says of the verdicts against the check's table."""
    problems = []
    statuses = sorted(set(verdicts) | {verdict_table.NOT_STARTED})
    rows = wrapper_status_rows(guide)
    if rows is None:
        problems.append("the guide has no wrapper status table (| Wrapper status | Meaning | What to do |)")
    elif rows != statuses:
        problems.append(f"the wrapper status table has the rows {rows}, not {statuses}")
    said = check_exit_statuses(guide)
    if said is None:
        problems.append("the pre-flight check's section does not say \"Its exit status is the verdict: ...\"")
    elif said != verdicts:
        problems.append(f"the pre-flight check's section gives the verdicts {said}, not {verdicts}")
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src_root, version = argv[1], argv[2]
    src = os.path.join(src_root, "src")
    with open(os.path.join(src_root, "docs", "operators.md"), encoding="utf-8") as f:
        guide = f.read()
    problems = []

    errors = run_time_errors(src)
    for number, message in sorted(errors.items()):
        if not re.search(rf"\bF{number}\b", guide):
            problems.append(f"run-time error F{number} is not named")
        if message is None:
            problems.append(f"run-time error F{number} has no message in the program's table")
        elif message not in guide:
            problems.append(f"the message of F{number}, {message!r}, is not quoted")

    reports = start_up_reports(src)
    for name in sorted(set(START_UP_REPORTS) | set(reports)):
        if name not in reports:
            problems.append(f"start-up report {name} has no message in the program")
        if not re.search(rf"\b{name}\b", guide):
            problems.append(f"start-up report {name} is not named")
        elif name in reports and reports[name] not in guide:
            problems.append(f"the message of {name}, {reports[name]!r}, is not quoted")

    texts = pause_texts(src)
    if len(texts) < 3:
        problems.append(f"the pause and stop texts were not found in pause_stop.h ({texts})")
    for text in texts:
        if text not in guide:
            problems.append(f"the console text {text!r} is not quoted")

    verdicts = verdict_table.read(os.path.join(one_file(src, "verdicts.h")[1], "verdicts.h"))
    problems += verdict_problems(guide, verdicts)

    with open(os.path.join(src_root, "CHANGELOG.md"), encoding="utf-8") as f:
        entries = re.findall(r"^## \[?([0-9][^\] ]*)", f.read(), re.M)
    if not entries or entries[0] != version:
        problems.append(f"CHANGELOG.md's newest entry is {entries[:1]}, not {version}")

    for p in problems:
        print(p)
    if not problems:
        print(f"docs/operators.md names {len(errors)} run-time errors and {len(reports)} start-up reports "
              f"with their messages, quotes {len(texts)} console texts and gives the verdicts "
              f"{verdict_table.listed(verdicts)}; CHANGELOG.md starts at {version}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
