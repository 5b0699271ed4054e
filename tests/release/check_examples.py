#!/usr/bin/env python3
"""Checks the files of examples/ that the release ships for schedulers.

usage: check_examples.py EXAMPLES_DIR VERDICTS_H

- run-setcontrol.cmd: every line ends with CR LF (cmd.exe misreads labels and blocks in a file
  with bare LF line ends); it runs C:\\KVRA\\setcontrol.exe with standard input from NUL, with a
  journal (SETCONTROL_JOURNAL) and strict mode (SETCONTROL_STRICT=1), runs
  C:\\KVRA\\setcontrol-check.exe before it and on its journal, and holds the lock
  C:\\KVRA\\setcontrol.lock around the run;
- setcontrol-task.xml: UTF-16 with a byte order mark, as Task Scheduler writes its own exports;
  well-formed XML; a version 1.2 Task that runs C:\\KVRA\\run-setcontrol.cmd in C:\\KVRA, starts
  no second instance while one runs, has a time limit, runs whether the user is logged on or not
  and with the least privilege, in the context of a principal it defines; its triggers start
  from a date already past (a future one delays the first run until then) and a missed start is
  made up (StartWhenAvailable); the elements of each trigger and of Exec stand in the order of
  the Task Scheduler schema's sequences;
- setcontrol.sub: an HTCondor submit description that runs run-setcontrol.cmd /stage on Windows
  nodes, one job per machine (request_KVRA = 1), transfers files and brings back "results";
- the verdicts: the wrapper accepts from setcontrol-check.exe --journal exactly the verdicts of
  VERDICTS_H (src/check/verdicts.h), and its header and the submit file's comment list exactly
  those and the wrapper's own 4, the submit file with each verdict's meaning.

Exit status 0 when all holds, 1 with what is wrong.
"""
import os
import datetime
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import verdict_table  # noqa: E402

TASK_NS = "{http://schemas.microsoft.com/windows/2004/02/mit/task}"
WRAPPER = "C:\\KVRA\\run-setcontrol.cmd"
# Sequences of the schema (task.xsd 1.2): a trigger's common elements come first, in this order,
# before its own (a calendar trigger's schedule); an Exec's elements in this order. Task
# Scheduler refuses a file that breaks them.
TRIGGER_SEQUENCE = ["Enabled", "StartBoundary", "EndBoundary", "Repetition", "ExecutionTimeLimit"]
EXEC_SEQUENCE = ["Command", "Arguments", "WorkingDirectory"]


def sequence_problem(element, sequence, where):
    """The first child out of the schema's order, as a problem, or None: the sequence's elements
    in its order, and any other element only after them."""
    rank = len(sequence)  # of the elements seen so far, the highest place; others rank last
    previous = None
    for child in element:
        name = child.tag.replace(TASK_NS, "")
        place = sequence.index(name) if name in sequence else len(sequence)
        if previous is not None and place < rank:
            return f"setcontrol-task.xml: {where}: {name} stands after {previous}"
        rank, previous = place, name
    return None


def check_wrapper(data):
    problems = []
    if re.search(rb"(?<!\r)\n", data) or not data.endswith(b"\r\n"):
        problems.append("run-setcontrol.cmd: a line does not end with CR LF")
    if b'"%CONTROLLER%" <NUL ' not in data or b'set "CONTROLLER=%KVRA%\\setcontrol.exe"' not in data:
        problems.append("run-setcontrol.cmd: does not run C:\\KVRA\\setcontrol.exe with standard input from NUL")
    if b'set "SETCONTROL_JOURNAL=%JOURNAL%"' not in data or b'set "SETCONTROL_STRICT=1"' not in data:
        problems.append("run-setcontrol.cmd: does not give the controller a journal and strict mode")
    # The lines that start the check and the controller, in this order.
    check_at, controller_at = data.find(b'\n"%CHECK%" >'), data.find(b'\n"%CONTROLLER%" ')
    if b'set "CHECK=%KVRA%\\setcontrol-check.exe"' not in data or not 0 <= check_at < controller_at \
            or b'\n"%CHECK%" --journal "%JOURNAL%"' not in data:
        problems.append("run-setcontrol.cmd: does not run C:\\KVRA\\setcontrol-check.exe before the controller and on its journal")
    if b'set "LOCK=%KVRA%\\setcontrol.lock"' not in data or b'call :locked >"%LOCK%"' not in data:
        problems.append("run-setcontrol.cmd: does not hold C:\\KVRA\\setcontrol.lock around the run")
    return problems


def check_task(data):
    if not data.startswith(b"\xff\xfe"):
        return ["setcontrol-task.xml: not UTF-16 little-endian with a byte order mark"]
    try:
        root = ET.fromstring(data.decode("utf-16"))
    except (UnicodeDecodeError, ET.ParseError) as e:
        return [f"setcontrol-task.xml: not well-formed: {e}"]
    problems = []
    if root.tag != TASK_NS + "Task" or root.get("version") != "1.2":
        problems.append(f"setcontrol-task.xml: the root is {root.tag} version {root.get('version')}, not a 1.2 Task")

    def text(path):
        node = root.find(path.replace("/", "/" + TASK_NS).join(["./" + TASK_NS, ""]))
        return None if node is None else (node.text or "").strip()

    expected = {
        "Actions/Exec/Command": WRAPPER,
        "Actions/Exec/WorkingDirectory": "C:\\KVRA",
        "Settings/MultipleInstancesPolicy": "IgnoreNew",
        "Principals/Principal/RunLevel": "LeastPrivilege",
    }
    for path, value in expected.items():
        if text(path) != value:
            problems.append(f"setcontrol-task.xml: {path} is {text(path)!r}, not {value!r}")
    if text("Principals/Principal/LogonType") not in ("Password", "S4U"):
        problems.append("setcontrol-task.xml: LogonType does not run the task whether the user is logged on or not")
    if not re.fullmatch(r"P(\d+D)?T(\d+H)?(\d+M)?(\d+S)?", text("Settings/ExecutionTimeLimit") or "") or \
            text("Settings/ExecutionTimeLimit") in ("PT0S", "P0D"):
        problems.append("setcontrol-task.xml: no time limit (Settings/ExecutionTimeLimit)")
    triggers = root.find(TASK_NS + "Triggers")
    for trigger in [] if triggers is None else list(triggers):
        where = "Triggers/" + trigger.tag.replace(TASK_NS, "")
        order = sequence_problem(trigger, TRIGGER_SEQUENCE, where)
        if order:
            problems.append(order)
        start = trigger.find(TASK_NS + "StartBoundary")
        try:
            first = datetime.datetime.fromisoformat((start.text or "").strip()) if start is not None else None
        except ValueError:
            first = None
        if first is None:
            problems.append(f"setcontrol-task.xml: {where}: no StartBoundary date")
        elif first.replace(tzinfo=None) > datetime.datetime.now():
            problems.append(f"setcontrol-task.xml: {where}: StartBoundary {start.text.strip()} is in the future; "
                            "the task would first run then")
    for exec_element in root.iter(TASK_NS + "Exec"):
        order = sequence_problem(exec_element, EXEC_SEQUENCE, "Actions/Exec")
        if order:
            problems.append(order)
    if text("Settings/StartWhenAvailable") != "true":
        problems.append("setcontrol-task.xml: a start missed while the machine was off is not made up "
                        "(Settings/StartWhenAvailable)")
    actions, principal = root.find(TASK_NS + "Actions"), root.find(f"{TASK_NS}Principals/{TASK_NS}Principal")
    if actions is None or principal is None or actions.get("Context") != principal.get("id"):
        problems.append("setcontrol-task.xml: the actions do not run as the task's principal")
    return problems


def check_submit(data):
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return ["setcontrol.sub: not plain ASCII"]
    lines = [l.strip() for l in text.splitlines() if l.strip() and not l.lstrip().startswith("#")]
    queued = bool(lines) and lines[-1] == "queue"
    settings = {}
    for line in lines[:-1] if queued else lines:
        name, equals, value = line.partition("=")
        if not equals:
            return [f"setcontrol.sub: {line!r} is no setting"]
        settings[name.strip().lower()] = value.strip()
    problems = []
    if not queued:
        problems.append("setcontrol.sub: does not end with queue")
    expected = {
        "universe": "vanilla",
        "executable": "run-setcontrol.cmd",
        "arguments": "/stage",
        "requirements": '(OpSys == "WINDOWS")',
        "request_kvra": "1",
        "should_transfer_files": "YES",
        "when_to_transfer_output": "ON_EXIT",
        "transfer_output_files": "results",
    }
    for name, value in expected.items():
        if settings.get(name) != value:
            problems.append(f"setcontrol.sub: {name} is {settings.get(name)!r}, not {value!r}")
    inputs = [f.strip() for f in settings.get("transfer_input_files", "").split(",")]
    if "CONTROL.TXT" not in inputs:
        problems.append("setcontrol.sub: transfer_input_files does not bring CONTROL.TXT")
    for name in ("output", "error", "log"):
        if not settings.get(name):
            problems.append(f"setcontrol.sub: no {name} file")
    return problems


def verdict_numbers(words, where):
    """The numbers in `words` (a list such as "0 1 2 3 5"), or a problem."""
    if not re.fullmatch(r"\d+( \d+)*", words):
        return None, f"{where} is {words!r}, no list of numbers"
    return sorted(int(w) for w in words.split()), None


def check_wrapper_verdicts(data, verdicts):
    """The wrapper's accepted list, its header's "Exit status" line and its header's rows of
    statuses against the table."""
    text = data.decode("ascii", "replace")
    numbers = sorted(verdicts)
    statuses = sorted(set(numbers) | {verdict_table.NOT_STARTED})
    problems = []
    if verdict_table.NOT_STARTED in verdicts:
        problems.append(f"run-setcontrol.cmd: the verdict {verdict_table.NOT_STARTED} is the wrapper's own status "
                        "for a run not started")
    accepted = re.search(r'for %%r in \(([^)]*)\) do if "%RESULT%"=="%%r"', text)
    if not accepted:
        problems.append("run-setcontrol.cmd: no list of the verdicts it accepts from setcontrol-check.exe")
    elif sorted(accepted.group(1).split()) != sorted(str(n) for n in numbers):
        problems.append(f"run-setcontrol.cmd: accepts the verdicts {accepted.group(1)}, not "
                        f"{' '.join(map(str, numbers))}")
    said = re.search(r"^rem Exit status: the journal's verdict \(([^)]*)\), or (\d+) when", text, re.M)
    if not said or said.group(1) != verdict_table.listed(numbers) or said.group(2) != str(verdict_table.NOT_STARTED):
        problems.append(f"run-setcontrol.cmd: its header does not say \"Exit status: the journal's verdict "
                        f"({verdict_table.listed(numbers)}), or {verdict_table.NOT_STARTED} when\"")
    header = text[text.find("rem Exit status:"):text.find("\nsetlocal")]
    rows = [int(n) for n in re.findall(r"^rem   (\d+)  ", header, re.M)]
    if rows != statuses:
        problems.append(f"run-setcontrol.cmd: its header explains the statuses {rows}, not {statuses}")
    return problems


def check_submit_verdicts(data, verdicts):
    """The submit file's comment on the job's exit code: each status with its meaning."""
    comment = " ".join(l.lstrip("#").strip() for l in data.decode("ascii", "replace").splitlines()
                       if l.startswith("#"))
    listed = re.search(r"The job's exit code is the wrapper's status \(([^)]*)\)", comment)
    expected = {n: m for n, m in verdicts.items()}
    expected.setdefault(verdict_table.NOT_STARTED, "not started")
    want = ", ".join(f"{n} {expected[n]}" for n in sorted(expected))
    if not listed or listed.group(1) != want:
        return [f"setcontrol.sub: its comment does not give the job's exit codes as ({want})"]
    return []


CHECKS = {"run-setcontrol.cmd": check_wrapper, "setcontrol-task.xml": check_task, "setcontrol.sub": check_submit}
VERDICT_CHECKS = {"run-setcontrol.cmd": check_wrapper_verdicts, "setcontrol.sub": check_submit_verdicts}


def check_folder(folder, verdicts):
    problems = []
    for name, check in CHECKS.items():
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append(f"{name} is missing")
            continue
        with open(path, "rb") as f:
            data = f.read()
        problems += check(data)
        if name in VERDICT_CHECKS:
            problems += VERDICT_CHECKS[name](data, verdicts)
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    verdicts = verdict_table.read(argv[2])
    problems = check_folder(argv[1], verdicts)
    for p in problems:
        print(p)
    if not problems:
        print(f"{', '.join(CHECKS)}: as a scheduler needs them, with the verdicts {verdict_table.listed(verdicts)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
