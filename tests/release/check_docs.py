#!/usr/bin/env python3
"""Checks that the operators' guide and the changelog keep up with the program.

usage: check_docs.py SOURCE_DIR VERSION

- docs/operators.md names every run-time error number of the program's catalogue (F6100 ...)
  and quotes its message, names every fatal start-up report (R6009 ...) and quotes its message, and
  quotes the pause's texts, each exactly as the program writes them;
- its journal reference has one row per journal field, event, field, value and presence exactly as
  the program's table of journal fields (journal_fields.cpp) gives them, in the same order;
- its wrapper status table has a row for exactly the check's verdicts (src/check/verdicts.h) and
  the wrapper's own 4, and the pre-flight check's section gives exactly those verdicts as its
  exit statuses, each with its meaning;
- the table of a run's exit statuses has a row for each status the controller chooses itself
  (src/runtime/exit_statuses.h), and no row of a small number that is neither one of those nor a
  program's own end (0, 1, 255);
- CHANGELOG.md's newest entry is VERSION;
- every run-time error number README.md and the docs name in their prose (F6415, or 6415 where
  the text names no other kind of four-digit number of the 6100s to 6700s) is in the catalogue,
  and a sentence that speaks of a write and names two or more numbers ("a failed write is 6421
  or 6422") names exactly the catalogue's numbers for a failed write or close;
- README.md and the docs name no version but VERSION (the guide's example journal shows the
  start line of this version): a version number left from before is stale.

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


JOURNAL_KINDS = {"text": "string", "number": "number", "flag": "boolean", "set": "set"}


def journal_fields(code):
    """[(event, field, value, present)] of every row of the journal's table (the text of
    journal_fields.cpp), in its order, as the guide's reference writes them."""
    rows = re.findall(r"\{\.event = (every_line|" + C_STRING + r"), \.name = " + C_STRING +
                      r", \.kind = (\w+), \.nullable = (true|false), \.when = (always|" + C_STRING + r")\}", code)
    if not rows:
        raise SystemExit("no rows in journal_fields.cpp")
    fields = []
    for event, event_name, name, kind, nullable, when, when_text in rows:
        value = JOURNAL_KINDS[kind] + (" or null" if nullable == "true" else "")
        fields.append(("every line" if event == "every_line" else f"`{c_text(event_name)}`", f"`{c_text(name)}`",
                       value, "always" if when == "always" else c_text(when_text)))
    return fields


def journal_reference(guide):
    """[(event, field, value, present)] of the guide's journal reference table."""
    rows = re.findall(r"^\| (every line|`\w+`) \| (`\w+`) \| ([^|]+?) \| ([^|]+?) \|", guide, re.M)
    return [tuple(r) for r in rows]


def journal_problems(code, guide):
    """What the guide's journal reference gets wrong against the table in `code`, and the number
    of fields the table has."""
    product, documented = journal_fields(code), journal_reference(guide)
    problems = []
    keys = [r[:2] for r in product]
    for row in product:
        if row[:2] not in [d[:2] for d in documented]:
            problems.append(f"the journal reference lacks {row[0]} {row[1]}")
    for row in documented:
        if row[:2] not in keys:
            problems.append(f"the journal reference names {row[0]} {row[1]}, which the journal does not write")
    if not problems and documented != product:
        for have, want in zip(documented, product):
            if have != want:
                problems.append(f"the journal reference says {have}, the program's table {want}")
                break
    return problems, len(product)


def numbers_chosen_under(src, kinds):
    """The catalogue's numbers that an error code chooses under one of these statement kinds (its
    own codes or any other code: .chosen_under or .other_codes_under)."""
    catalogue, _ = one_file(src, "error_catalogue.cpp")
    header, _ = one_file(src, "found_error_numbers.h")
    names = dict(re.findall(r"constexpr int (\w+) = (\d+);", header))
    numbers = set()
    for row in re.split(r"\{\s*\.number = ", catalogue)[1:]:
        number = re.match(r"(?:rte::)?(\w+)", row).group(1)
        kinds_of_row = re.findall(r"on\((\w+)\)", " ".join(re.findall(r"\.(?:chosen_under|other_codes_under) = ([^.}]*)", row)))
        if set(kinds_of_row) & set(kinds):
            numbers.add(int(names.get(number, number)))
    return numbers


# A run-time error number in prose: F6415, or a bare number of the catalogue's span.
PROSE_ERROR = re.compile(r"(?<![\w.])F?(6[1-7]\d\d)(?!\w|\.\d)")
WRITE_FAILURE = re.compile(r"\b(?:write|writes|written)\b")


def or_list(numbers):
    listed = ", ".join(str(n) for n in sorted(set(numbers)))
    return " or ".join(listed.rsplit(", ", 1))


def sentences(text):
    """The sentences of a Markdown text: each table row alone, paragraphs and list items joined
    across their lines, then cut after a full stop, semicolon or colon."""
    blocks = re.split(r"\n(?=\s*(?:\||[-*] |\d+\. |#|\n|```))", text)
    for block in blocks:
        for sentence in re.split(r"(?<=[.;:])\s+(?=[A-Z`(])", " ".join(block.split())):
            yield sentence


def stale_error_numbers(name, text, errors, write_numbers):
    """A line for each run-time error number text names that the catalogue lacks, and for each
    sentence of a write that names two or more numbers other than the catalogue's for a write."""
    problems = []
    for sentence in sentences(text):
        for number in PROSE_ERROR.findall(sentence):
            if int(number) not in errors:
                problems.append(f"{name} names run-time error {number}, which the catalogue lacks: {sentence[:80]!r}")
        named = [int(n) for n in PROSE_ERROR.findall(sentence)]
        if WRITE_FAILURE.search(sentence) and len(named) > 1 and set(named) != write_numbers:
            problems.append(f"{name} says a write failure gives {or_list(named)}, the catalogue "
                            f"{or_list(write_numbers)}: {sentence[:80]!r}")
    return problems


def stale_versions(name, text, version):
    """A line for each version number (1.2.3, or 1.2.3.0 as a version resource gives it) in text
    that is not VERSION."""
    problems = []
    for n, line in enumerate(text.splitlines(), 1):
        for found in re.findall(r"(?<![\w.])\d+\.\d+\.\d+(?:\.\d+)?(?!\.?\d)", line):
            if found not in (version, version + ".0"):
                problems.append(f"{name}:{n} names version {found}, not {version}")
    return problems


def prose_problems(src_root, version, errors):
    """stale_versions and stale_error_numbers over README.md and docs/*.md."""
    write_numbers = numbers_chosen_under(os.path.join(src_root, "src"), ["write", "close"])
    problems = []
    for path in [os.path.join(src_root, "README.md")] + sorted(glob.glob(os.path.join(src_root, "docs", "*.md"))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        name = os.path.relpath(path, src_root)
        problems += stale_versions(name, text, version) + stale_error_numbers(name, text, errors, write_numbers)
    return problems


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


# The statuses of a program's own end, which no header of chosen statuses lists.
OWN_END_STATUSES = {0, 1, 255}


def chosen_statuses(header_text):
    """{name: number} of the `inline constexpr unsigned NAME_status = N;` lines of exit_statuses.h."""
    return {name: int(n) for name, n in
            re.findall(r"inline constexpr unsigned (\w+_status) = (\d+);", header_text)}


def controller_status_rows(guide):
    """The small numbers (below 256) that begin rows of the guide's table of exit statuses, or None."""
    at = guide.find("\n| Exit status | `%ERRORLEVEL%` | Meaning |")
    if at < 0:
        return None
    rows = []
    for line in guide[at + 1:].splitlines()[2:]:
        if not line.startswith("|"):
            break
        cell = line.split("|")[1].strip()
        if cell.isdigit() and int(cell) < 256:
            rows.append(int(cell))
    return rows


def controller_status_problems(guide, chosen):
    """What the guide's table of exit statuses says against the statuses the controller chooses."""
    rows = controller_status_rows(guide)
    if rows is None:
        return ["the guide has no table of exit statuses (| Exit status | `%ERRORLEVEL%` | Meaning |)"]
    expected = sorted(OWN_END_STATUSES | set(chosen.values()))
    if sorted(rows) != expected:
        return [f"the table of exit statuses has the rows {sorted(rows)}, not {expected}"]
    return []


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

    journal, field_count = journal_problems(one_file(src, "journal_fields.cpp")[0], guide)
    problems += journal
    verdicts = verdict_table.read(os.path.join(one_file(src, "verdicts.h")[1], "verdicts.h"))
    problems += verdict_problems(guide, verdicts)
    with open(os.path.join(one_file(src, "exit_statuses.h")[1], "exit_statuses.h"), encoding="utf-8") as f:
        problems += controller_status_problems(guide, chosen_statuses(f.read()))

    with open(os.path.join(src_root, "CHANGELOG.md"), encoding="utf-8") as f:
        entries = re.findall(r"^## \[?([0-9][^\] ]*)", f.read(), re.M)
    if not entries or entries[0] != version:
        problems.append(f"CHANGELOG.md's newest entry is {entries[:1]}, not {version}")
    problems += prose_problems(src_root, version, errors)

    for p in problems:
        print(p)
    if not problems:
        print(f"docs/operators.md names {len(errors)} run-time errors and {len(reports)} start-up reports "
              f"with their messages, quotes {len(texts)} console texts, describes {field_count} journal fields and "
              f"gives the verdicts {verdict_table.listed(verdicts)}; CHANGELOG.md starts at {version}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
