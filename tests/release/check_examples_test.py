#!/usr/bin/env python3
"""The check of the shipped scheduler files must fail on each kind of damage.

usage: check_examples_test.py EXAMPLES_DIR VERDICTS_H

Each case changes one of the shipped files in memory and must give exactly its own problem;
the files as shipped must give none.
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_examples  # noqa: E402
import verdict_table  # noqa: E402

FOLDER = sys.argv.pop(1)
VERDICTS_H = sys.argv.pop(1)
VERDICTS = verdict_table.read(VERDICTS_H)


def shipped(name):
    with open(os.path.join(FOLDER, name), "rb") as f:
        return f.read()


def task_with(old, new):
    text = shipped("setcontrol-task.xml").decode("utf-16")
    assert old in text, old
    return text.replace(old, new).encode("utf-16")


def submit_with(old, new):
    data = shipped("setcontrol.sub")
    assert old.encode() in data, old
    return data.replace(old.encode(), new.encode())


class Damage(unittest.TestCase):
    def test_shipped_files_pass(self):
        self.assertEqual(check_examples.check_folder(FOLDER, VERDICTS), [])

    def test_wrapper_table(self):
        good = shipped("run-setcontrol.cmd")
        rows = [
            ("bare LF line ends", good.replace(b"\r\n", b"\n"), ["run-setcontrol.cmd: a line does not end with CR LF"]),
            ("no line end at the end", good[:-2], ["run-setcontrol.cmd: a line does not end with CR LF"]),
            ("input not from NUL", good.replace(b'"%CONTROLLER%" <NUL ', b'"%CONTROLLER%" '),
             ["run-setcontrol.cmd: does not run C:\\KVRA\\setcontrol.exe with standard input from NUL"]),
            ("no journal", good.replace(b'set "SETCONTROL_JOURNAL=%JOURNAL%"', b'set "JOURNAL_OFF=%JOURNAL%"'),
             ["run-setcontrol.cmd: does not give the controller a journal and strict mode"]),
            ("no strict mode", good.replace(b'set "SETCONTROL_STRICT=1"', b'set "SETCONTROL_STRICT=0"'),
             ["run-setcontrol.cmd: does not give the controller a journal and strict mode"]),
            ("no check first", good.replace(b'"%CHECK%" >', b'rem "%CHECK%" >'),
             ["run-setcontrol.cmd: does not run C:\\KVRA\\setcontrol-check.exe before the controller and on its journal"]),
            ("no verdict from the journal", good.replace(b'"%CHECK%" --journal "%JOURNAL%"', b'find "ABNORMAL END"'),
             ["run-setcontrol.cmd: does not run C:\\KVRA\\setcontrol-check.exe before the controller and on its journal"]),
            ("no lock", good.replace(b'call :locked >"%LOCK%"', b'call :locked'),
             ["run-setcontrol.cmd: does not hold C:\\KVRA\\setcontrol.lock around the run"]),
        ]
        for name, data, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_examples.check_wrapper(data), expected)

    def test_task_table(self):
        p = "setcontrol-task.xml: "
        rows = [
            ("UTF-8", shipped("setcontrol-task.xml").decode("utf-16").encode(),
             [p + "not UTF-16 little-endian with a byte order mark"]),
            ("not well-formed", task_with("</Task>", ""), None),
            ("another root", task_with('<Task version="1.2"', '<Task version="1.1"'),
             [p + "the root is {http://schemas.microsoft.com/windows/2004/02/mit/task}Task version 1.1, not a 1.2 Task"]),
            ("another program", task_with("run-setcontrol.cmd</Command>", "setcontrol.exe</Command>"),
             [p + "Actions/Exec/Command is 'C:\\\\KVRA\\\\setcontrol.exe', not 'C:\\\\KVRA\\\\run-setcontrol.cmd'"]),
            ("no start folder", task_with("<WorkingDirectory>C:\\KVRA</WorkingDirectory>", ""),
             [p + "Actions/Exec/WorkingDirectory is None, not 'C:\\\\KVRA'"]),
            ("parallel runs", task_with(">IgnoreNew<", ">Parallel<"),
             [p + "Settings/MultipleInstancesPolicy is 'Parallel', not 'IgnoreNew'"]),
            ("no time limit", task_with("<ExecutionTimeLimit>PT12H</ExecutionTimeLimit>", ""),
             [p + "no time limit (Settings/ExecutionTimeLimit)"]),
            ("unlimited", task_with(">PT12H<", ">PT0S<"), [p + "no time limit (Settings/ExecutionTimeLimit)"]),
            ("only while logged on", task_with(">Password<", ">InteractiveToken<"),
             [p + "LogonType does not run the task whether the user is logged on or not"]),
            ("another context", task_with('Context="Author"', 'Context="Other"'),
             [p + "the actions do not run as the task's principal"]),
            ("a trigger's start before Enabled",
             task_with("<Enabled>true</Enabled>\r\n      <StartBoundary>2026-01-01T01:00:00</StartBoundary>",
                       "<StartBoundary>2026-01-01T01:00:00</StartBoundary>\r\n      <Enabled>true</Enabled>"),
             [p + "Triggers/CalendarTrigger: Enabled stands after StartBoundary"]),
            ("the schedule before the start", task_with(
                "<StartBoundary>2026-01-01T01:00:00</StartBoundary>",
                "<ScheduleByWeek><WeeksInterval>1</WeeksInterval></ScheduleByWeek>"
                "<StartBoundary>2026-01-01T01:00:00</StartBoundary>"),
             [p + "Triggers/CalendarTrigger: StartBoundary stands after ScheduleByWeek"]),
            ("no start", task_with("<StartBoundary>2026-01-01T01:00:00</StartBoundary>", ""),
             [p + "Triggers/CalendarTrigger: no StartBoundary date"]),
            ("a start far ahead", task_with(">2026-01-01T01:00:00<", ">2999-01-01T01:00:00<"),
             [p + "Triggers/CalendarTrigger: StartBoundary 2999-01-01T01:00:00 is in the future; "
                  "the task would first run then"]),
            ("the start folder before the program", task_with(
                "<Command>C:\\KVRA\\run-setcontrol.cmd</Command>",
                "<WorkingDirectory>C:\\KVRA</WorkingDirectory><Command>C:\\KVRA\\run-setcontrol.cmd</Command>"),
             [p + "Actions/Exec: Command stands after WorkingDirectory"]),
            ("a missed night not made up", task_with(">true</StartWhenAvailable>", ">false</StartWhenAvailable>"),
             [p + "a start missed while the machine was off is not made up (Settings/StartWhenAvailable)"]),
        ]
        for name, data, expected in rows:
            with self.subTest(name):
                problems = check_examples.check_task(data)
                if expected is None:
                    self.assertEqual(len(problems), 1)
                    self.assertTrue(problems[0].startswith(p + "not well-formed: "), problems)
                else:
                    self.assertEqual(problems, expected)

    def test_submit_table(self):
        p = "setcontrol.sub: "
        rows = [
            ("no queue", submit_with("queue\n", ""), [p + "does not end with queue"]),
            ("another executable", submit_with("= run-setcontrol.cmd", "= setcontrol.exe"),
             [p + "executable is 'setcontrol.exe', not 'run-setcontrol.cmd'"]),
            ("no staging", submit_with("= /stage", "="), [p + "arguments is '', not '/stage'"]),
            ("Linux nodes", submit_with('"WINDOWS"', '"LINUX"'),
             [p + "requirements is '(OpSys == \"LINUX\")', not '(OpSys == \"WINDOWS\")'"]),
            ("many jobs per machine", submit_with("request_KVRA            = 1\n", ""),
             [p + "request_kvra is None, not '1'"]),
            ("no control file", submit_with("CONTROL.TXT, ", ""),
             [p + "transfer_input_files does not bring CONTROL.TXT"]),
            ("no results", submit_with("= results", "= DaridOut1.txt"),
             [p + "transfer_output_files is 'DaridOut1.txt', not 'results'"]),
            ("no error file", submit_with("error                   = setcontrol-$(Cluster).err\n", ""),
             [p + "no error file"]),
            ("a stray line", submit_with("queue\n", "run it\nqueue\n"), [p + "'run it' is no setting"]),
        ]
        for name, data, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_examples.check_submit(data), expected)


class Verdicts(unittest.TestCase):
    """A verdict changed on one side only: in the wrapper, in the submit file, or in the table. The
    damage is made to the verdict the table lists last, so the cases hold for any table."""

    NUMBERS = sorted(VERDICTS)
    LAST = NUMBERS[-1]
    ADDED = {**VERDICTS, LAST + 1 + (LAST + 1 == 4): "journal unreadable"}  # never the wrapper's own 4

    def test_the_table_is_read_whole(self):
        code = ("enum class verdict : int {\n    fine = 0,\n    odd = 7,\n};\n"
                "inline constexpr verdict_row verdict_table[] = {\n    {verdict::fine, \"all \\\"fine\\\"\"},\n"
                "    {verdict::odd, \"odd\"},\n};\n")
        rows = [("the table", code, {0: 'all \\"fine\\"', 7: "odd"}),
                ("a row missing", code.replace('    {verdict::odd, "odd"},\n', ""), None),
                ("a row of no enumerator", code.replace("verdict::odd", "verdict::even"), None),
                ("no enumerators", code.replace("enum class verdict", "enum class outcome"), None)]
        for name, text, expected in rows:
            with self.subTest(name):
                with tempfile.NamedTemporaryFile("w", suffix=".h", delete=False) as f:
                    f.write(text)
                try:
                    if expected is None:
                        with self.assertRaises(SystemExit):
                            verdict_table.read(f.name)
                    else:
                        self.assertEqual(verdict_table.read(f.name), expected)
                finally:
                    os.unlink(f.name)

    def test_wrapper_table(self):
        good = shipped("run-setcontrol.cmd")
        w = "run-setcontrol.cmd: "
        numbers, last = self.NUMBERS, self.LAST
        words = " ".join(map(str, numbers))
        fewer = " ".join(map(str, numbers[:-1]))
        said = verdict_table.listed(numbers)
        statuses = sorted(set(numbers) | {4})

        def damaged(old, new):
            self.assertIn(old, good)
            return good.replace(old, new)

        added = sorted(self.ADDED)
        rows = [
            ("a verdict missing from the accepted list", damaged(f"({words}) do".encode(), f"({fewer}) do".encode()),
             VERDICTS, [w + f"accepts the verdicts {fewer}, not {words}"]),
            ("no accepted list", damaged(b'do if "%RESULT%"=="%%r"', b'do if "%RESULT%"=="%%s"'), VERDICTS,
             [w + "no list of the verdicts it accepts from setcontrol-check.exe"]),
            ("a verdict missing from the header's line",
             damaged(f"({said})".encode(), f"({verdict_table.listed(numbers[:-1])})".encode()), VERDICTS,
             [w + f"its header does not say \"Exit status: the journal's verdict ({said}), or 4 when\""]),
            ("a verdict missing from the header's rows", damaged(f"rem   {last}  ".encode(), b"rem   "), VERDICTS,
             [w + f"its header explains the statuses {[n for n in statuses if n != last]}, not {statuses}"]),
            ("a verdict added to the table alone", good, self.ADDED,
             [w + f"accepts the verdicts {words}, not {' '.join(map(str, added))}",
              w + f"its header does not say \"Exit status: the journal's verdict ({verdict_table.listed(added)}), "
                  "or 4 when\"",
              w + f"its header explains the statuses {statuses}, not {sorted(set(added) | {4})}"]),
            ("a verdict 4 in the table", good, {**VERDICTS, 4: "not started"},
             [w + "the verdict 4 is the wrapper's own status for a run not started",
              w + f"accepts the verdicts {words}, not {' '.join(map(str, sorted(set(numbers) | {4})))}",
              w + f"its header does not say \"Exit status: the journal's verdict "
                  f"({verdict_table.listed(set(numbers) | {4})}), or 4 when\""]),
        ]
        for name, data, verdicts, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_examples.check_wrapper_verdicts(data, verdicts), expected)

    def test_submit_table(self):
        good = shipped("setcontrol.sub")

        def codes(verdicts):
            meanings = {**verdicts, 4: "not started"}
            listed = ", ".join(f"{n} {meanings[n]}" for n in sorted(meanings))
            return f"setcontrol.sub: its comment does not give the job's exit codes as ({listed})"

        last = f"{self.LAST} {VERDICTS[self.LAST]}".encode()
        self.assertIn(last, good)
        rows = [
            ("a verdict missing", good.replace(b", " + last, b"").replace(b",\n# " + last, b""), VERDICTS),
            ("a verdict's meaning changed", good.replace(last, f"{self.LAST} odd".encode()), VERDICTS),
            ("a verdict added to the table alone", good, self.ADDED),
        ]
        for name, data, verdicts in rows:
            with self.subTest(name):
                if verdicts is VERDICTS:
                    self.assertNotEqual(data, good)  # the damage was made
                self.assertEqual(check_examples.check_submit_verdicts(data, verdicts), [codes(verdicts)])


if __name__ == "__main__":
    unittest.main()
