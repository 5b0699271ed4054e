#!/usr/bin/env python3
"""The check of the shipped scheduler files must fail on each kind of damage.

usage: check_examples_test.py EXAMPLES_DIR

Each case changes one of the shipped files in memory and must give exactly its own problem;
the files as shipped must give none.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_examples  # noqa: E402

FOLDER = sys.argv.pop(1)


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
        self.assertEqual(check_examples.check_folder(FOLDER), [])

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


if __name__ == "__main__":
    unittest.main()
