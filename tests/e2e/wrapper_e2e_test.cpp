// The scheduler wrapper examples/run-setcontrol.cmd, run by Wine's cmd.exe on the stand-in tool
// chain: one case per outcome it tells apart, with the exact bytes of its output, of the log it
// writes and of the files it leaves. The controller, setcontrol-check.exe and the wrapper are
// copied into C:\KVRA, as an operator deploys them, so each verdict is the real check's reading of
// the real controller's journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "stand_in_chain.h"
#include "shared/console_texts.h"

namespace sc::e2e {
namespace {

using namespace sc::testing;

const std::filesystem::path job_folder_linux() { return drive_c() / "JOB"; }
const std::string job_folder = "C:\\JOB";  // the scratch folder a scheduler starts a job in

std::string verdict(const std::string& status, int result, const std::string& said) {
    return "run-setcontrol: setcontrol.exe ended with status " + status + "; result " + std::to_string(result) +
           ", " + said + "\r\n";
}
const std::string refused_marker =
    "run-setcontrol: C:\\KVRA\\FLAG1.TXT from an earlier run is there; move it away, or start with /moveflag\r\n";
const std::string refused_lock =
    "run-setcontrol: another run holds C:\\KVRA\\setcontrol.lock (or it cannot be written); only one run at a time "
    "may use C:\\KVRA\r\n";
const std::string refused_by_the_check =
    "run-setcontrol: setcontrol-check.exe found problems (status 1); setcontrol.exe was not started\r\n";
// What Wine's cmd.exe writes to standard error when a redirection's file is held by another process.
const std::string cmd_sharing_violation = "Sharing violation.\r\n\r\n";
const std::string earlier_marker = "earlier run\r\n";

// What setcontrol-check.exe finds in the C:\KVRA that lay_out makes, before the control file.
const std::string check_programs =
    "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program\r\n"
    "ok: the final program C:\\KVRA\\ravolinex.exe is a 64-bit program\r\n"
    "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
    "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n"
    "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n";
std::string check_control(int sets) {
    return "ok: C:\\KVRA\\CONTROL.TXT reads set count " + std::to_string(sets) + ", monitor flag 0\r\n";
}
// The saved outputs of `sets` sets (1 to 10), none there yet or all writable.
std::string check_outputs(int sets) {
    const std::string n = std::to_string(sets);
    return sets == 1 ? "ok: the saved output of set 1 (DaridOut1.txt) is not there yet or can be written\r\n"
                     : "ok: the saved outputs of sets 1 to " + n + " (DaridOut1.txt to DaridOut" + n +
                           ".txt) are not there yet or can be written\r\n";
}
// ... and all of it, for a control file of `sets` sets (1 to 10) whose inputs are there.
std::string check_ready(int sets) {
    const std::string n = std::to_string(sets);
    return check_programs + check_control(sets) +
           (sets == 1 ? "ok: the inputs of set 1 are there and readable (FSM1.TXT, D1.TXT)\r\n"
                      : "ok: the inputs of sets 1 to " + n + " are there and readable (FSM1.TXT to FSM" + n +
                            ".TXT, D1.TXT to D" + n + ".TXT)\r\n") +
           check_outputs(sets) + "summary: ready: no problems, no warnings\r\n";
}

// What "setcontrol-check.exe --journal" says of a set, of the final run and of the whole run.
std::string set_done(int k) {
    return "set " + std::to_string(k) +
           ": input staged; line staged; calculation ended with exit code 0, output written; output saved\r\n";
}
const std::string final_done = "the final run: final program ended with exit code 0; marker written\r\n";
// The check's verdict on the journal, as the log holds it, then the wrapper's own line; both name
// the run, "<start>" and "<pid>" standing for what its start line says (with_the_run).
const std::string the_run = "; run started <start>, process <pid>";
std::string verdicts(const std::string& status, int result, const std::string& words) {
    return "verdict " + std::to_string(result) + ": " + words + the_run + "\r\n" + verdict(status, result, words + the_run);
}
// The same when the controller refused the run: the wrapper's 4, with the check's words after its own.
std::string refused_verdicts(int result, const std::string& words) {
    return "verdict " + std::to_string(result) + ": " + words + the_run + "\r\n" +
           verdict("4", 4, "setcontrol.exe refused the run (its line above says why); " + words + the_run);
}

// `expected` with "<start>" and "<pid>" replaced by the time and process id of the start line of
// `journal`, which the check names in its verdict, and "<ms>" by a limit stop's duration; as it is
// when the journal has none.
std::string with_the_run(std::string expected, const std::string& journal) {
    std::smatch m;
    if (!std::regex_search(journal, m, std::regex(R"re(^\{"time":"([^"]*)","event":"start","version":"[^"]*","pid":(\d+),)re")))
        return expected;
    std::vector<std::pair<std::string, std::string>> words = {{"<start>", m[1]}, {"<pid>", m[2]}};
    // A limit stop's end line says how long the step had run.
    if (std::regex_search(journal, m, std::regex(R"re("event":"end",.*"ms":(\d+))re"))) words.push_back({"<ms>", m[1]});
    for (const auto& [word, value] : words)
        for (std::size_t at = expected.find(word); at != std::string::npos; at = expected.find(word, at))
            expected.replace(at, word.size(), value);
    return expected;
}

// What journal_child, in the controller's place, writes as this run's journal ("NOW" and "PID"
// become its own; nothing for ""), on standard error, and its exit status.
void install_journal_child(const std::string& journal, const std::string& err, int status) {
    install_tool("journal_child", "C:\\KVRA\\setcontrol.exe");
    write_file(tools_dir() / "JOURNAL.JSONL", journal);
    write_file(tools_dir() / "JOURNAL.ERR", err);
    write_file(tools_dir() / "JOURNAL.EXIT", std::to_string(status));
}
const std::string child_start = R"({"time":"NOW","event":"start","version":"9.9.9","pid":PID,"path":"C:\\KVRA\\setcontrol.exe","strict":true})" "\n";
const std::string child_set_1 =
    R"({"time":"NOW","event":"control","set_count":2,"monitor_flag":0})" "\n"
    R"({"time":"NOW","event":"command","set":1,"role":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT","interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":0,"ms":12})" "\n"
    R"({"time":"NOW","event":"command","set":1,"role":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat","interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":0,"ms":12})" "\n"
    R"({"time":"NOW","event":"program","set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":true,"exit_code":0,"status":0,"ms":40,"output":"written"})" "\n"
    R"({"time":"NOW","event":"command","set":1,"role":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt","interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":0,"ms":12})" "\n";

// The lock file's last-write time as the check writes it: UTC, to the millisecond.
std::string lock_time_text() {
    struct stat facts {};
    if (stat((kvra() / "setcontrol.lock").c_str(), &facts) != 0) ADD_FAILURE() << "no lock file";
    const std::time_t seconds = facts.st_mtim.tv_sec;
    const long ms = facts.st_mtim.tv_nsec / 1000000;
    std::tm t{};
    gmtime_r(&seconds, &t);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms));
    return text;
}

struct outcome {
    const char* name = "";
    std::string options;                       // after the wrapper's name
    std::string control = "2 0\r\n";           // CONTROL.TXT
    std::function<void()> arrange = [] {};     // after the tool chain is laid out
    std::vector<held_file> hold;               // held open by another process during the run
    std::vector<env_change> env;               // for the wrapper and what it starts
    int expected_exit = 0;
    std::string expected_log;                  // empty: no log may be made
    std::string expected_err;
    bool marker_moved_aside = false;           // FLAG1-<stamp>.TXT holds the earlier marker
    int saved_sets = 0;
    std::optional<std::string> marker = " OK\r\n";  // FLAG1.TXT afterwards; nullopt: none
    bool journal_expected = true;              // when the controller ran
    bool controller_refused = false;           // a 4 of the controller's own: it ran, and has its verdict line
    bool older_run = false;                    // "<lock>" in the log: the lock file's last-write time
};

void PrintTo(const outcome& o, std::ostream* os) { *os << o.name; }

outcome named(const char* name, std::string control = "2 0\r\n") {
    outcome o;
    o.name = name;
    o.control = std::move(control);
    return o;
}

// The stand-in calculation program with its file header saying ARM64: setcontrol-check.exe
// takes it for a 64-bit program, but this x64 machine cannot start it.
void install_unstartable_calculation() {
    std::string image = read_file(host_path(tool("nuvor_standin")));
    const std::size_t pe = static_cast<unsigned char>(image.at(0x3C)) | static_cast<unsigned char>(image.at(0x3D)) << 8;
    ASSERT_EQ(image.substr(pe, 6), std::string("PE\0\0\x64\x86", 6));
    image[pe + 4] = '\x64';
    image[pe + 5] = '\xAA';
    write_kvra("NUVOR.EXE", image);
}

std::vector<outcome> outcomes() {
    std::vector<outcome> all;
    const std::string fsm1_command = "\"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT\"";
    const std::string copy_fsm1 = "stage-input copy " + fsm1_command;
    const std::string good_words = "good run: set 1, set 2, the final run";
    {
        outcome o = named("good_run");
        o.expected_log = check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line +
                         set_done(1) + set_done(2) + final_done + verdicts("0", 0, good_words);
        o.saved_sets = 2;
        all.push_back(o);
    }
    {
        // A calculation that ran and ended with 65535, whose low 16 bits the controller reads as
        // -1: ABNORMAL END, although the set was calculated. Strict mode stops the run there.
        outcome o = named("calculation_ended_with_65535");
        o.env = {{"NUVOR_EXIT", "65535"}};
        o.expected_exit = 5;
        o.expected_log = check_ready(2) + nuvor_out(1, true) + abnormal +
                         "\r\nstrict stop in set 1: program C:\\KVRA\\NUVOR.EXE ended with exit code 65535\r\n" + crlf +
                         "set 1: input staged; line staged; calculation ended with exit code 65535, output written; "
                         "the run stopped here (strict stop at the calculation step)\r\n"
                         "set 2: not reached\r\n"
                         "the final run: marker not written (strict stop)\r\n" +
                         verdicts("3", 5, "results suspect: set 1; strict stop in set 1 at the calculation step");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // The same with 4294967295 and without strict mode: the run goes on after the pause (NUL
        // as standard input) and ends with 0, and the journal still tells.
        outcome o = named("calculation_ended_with_4294967295_not_strict", "1 0\r\n");
        o.options = " /nostrict";
        o.env = {{"NUVOR_EXIT", "4294967295"}};
        o.expected_exit = 5;
        o.expected_log = check_ready(1) + nuvor_out(1, true) + abnormal + crlf + prompt + ravolinex_out(1) + crlf +
                         stop_line + crlf +
                         "set 1: input staged; line staged; calculation ended with exit code 4294967295 "
                         "(0xFFFFFFFF), output written; output saved\r\n" +
                         final_done + verdicts("0", 5, "results suspect: set 1");
        o.saved_sets = 1;
        all.push_back(o);
    }
    {
        outcome o = named("calculation_not_started");
        o.arrange = install_unstartable_calculation;
        o.expected_exit = 2;
        o.expected_log =
            check_ready(2) + abnormal +
            "\r\nstrict stop in set 1: program C:\\KVRA\\NUVOR.EXE could not be started (error 193)\r\n" + crlf +
            "set 1: input staged; line staged; calculation could not be started (C:\\KVRA\\NUVOR.EXE); the run "
            "stopped here (strict stop at the calculation step)\r\n"
            "set 2: not reached\r\n"
            "the final run: marker not written (strict stop)\r\n" +
            verdicts("3", 2, "a calculation could not be started: set 1");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // FSM.TXT is held by another program, so the copy onto it fails: strict mode stops at once.
        outcome o = named("copy_failed", "1 0\r\n");
        o.arrange = [] { write_kvra("FSM.TXT", fsm(1)); };
        o.hold = {{"C:\\KVRA\\FSM.TXT", share::read}};
        o.expected_exit = 5;
        o.expected_log =
            check_ready(1) + cmd_sharing_violation + crlf + "strict stop in set 1: stage-input command " +
                fsm1_command +
                " ended with exit code 1\r\n" +
            "set 1: " + copy_fsm1 + " ended with exit code 1; the run stopped here (strict stop at the stage-input "
            "step)\r\n"
            "the final run: marker not written (strict stop)\r\n" +
            verdicts("3", 5, "results suspect: set 1; strict stop in set 1 at the stage-input step");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // Without strict mode the run goes on, and as the held FSM.TXT holds what the copy would
        // have put there, the output looks right: only the journal tells.
        outcome o = named("copy_failed_not_strict", "1 0\r\n");
        o.options = " /nostrict";
        o.arrange = [] { write_kvra("FSM.TXT", fsm(1)); };
        o.hold = {{"C:\\KVRA\\FSM.TXT", share::read}};
        o.expected_exit = 5;
        o.expected_log = check_ready(1) + cmd_sharing_violation + nuvor_out(1, true) + ravolinex_out(1) + stop_line +
                         "set 1: " + copy_fsm1 +
                         " ended with exit code 1; line staged; calculation ended with exit code 0, output written; "
                         "output saved\r\n" +
                         final_done + verdicts("0", 5, "results suspect: set 1");
        o.saved_sets = 1;
        all.push_back(o);
    }
    {
        // The final program leaves a FLAG1.TXT of its own, so the controller cannot create the
        // marker: F6415 after every set has run.
        outcome o = named("run_time_error");
        o.arrange = [] {
            install_tool("run_alongside", "C:\\KVRA\\ravolinex.exe");
            write_file(tools_dir() / "ALONGSIDE.CMD", "cmd.exe /c echo not the marker>C:\\KVRA\\FLAG1.TXT");
        };
        o.expected_exit = 1;
        o.expected_log = check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + crlf +
                         "run-time error F6415: OPEN(C:\\KVRA\\FLAG1.TXT)\r\n- file already exists\r\n" + set_done(1) +
                         set_done(2) +
                         "the final run: final program ended with exit code 0; marker not written (run-time "
                         "error)\r\n" +
                         verdicts("1", 1, "run-time error F6415 in the final run");
        o.marker = "not the marker\r\n";
        o.saved_sets = 2;
        all.push_back(o);
    }
    {
        // A program in the controller's place that ends as an access violation does; it writes
        // no journal.
        outcome o = named("crash");
        o.expected_exit = 3;
        o.arrange = [] {
            install_tool("report_child", "C:\\KVRA\\setcontrol.exe");
            set_report_exit_codes({0xC0000005u});
        };
        o.expected_log =
            check_ready(2) + verdict("-1073741819", 3, "crash, Ctrl+C or another status; no journal was written");
        o.marker = std::nullopt;
        o.journal_expected = false;
        all.push_back(o);
    }
    {
        // Without a journal, a status 1 still counts as a run-time error.
        outcome o = named("run_time_error_without_a_journal");
        o.expected_exit = 1;
        o.arrange = [] {
            install_tool("report_child", "C:\\KVRA\\setcontrol.exe");
            set_report_exit_codes({1});
        };
        o.expected_log = check_ready(2) + verdict("1", 1, "run-time error; no journal was written");
        o.marker = std::nullopt;
        o.journal_expected = false;
        all.push_back(o);
    }
    // The check's answer on the journal is no verdict the wrapper takes: a status that is no verdict,
    // or a last line that does not name the status. A stand-in in the check's place passes the
    // check before the run (its first start, status 0) and then gives that answer; its line has no
    // line end, so the controller's output follows it in the log.
    const struct {
        const char* name;
        const char* exit_codes;  // the stand-in's: before the run, then on the journal
        const char* line;
        const char* status;
    } no_verdicts[] = {
        {"check_gives_a_status_that_is_no_verdict", "0 7", "verdict 7: unknown", "7"},
        {"check_names_another_verdict_than_its_status", "0 5", "verdict 0: good run", "5"},
    };
    for (const auto& [name, exit_codes, line, status] : no_verdicts) {
        outcome o = named(name);
        o.arrange = [] { install_tool("report_child", "C:\\KVRA\\setcontrol-check.exe"); };
        o.env = {{"SC_REPORT_EXIT", exit_codes}, {"SC_REPORT_STDOUT", line}, {"SC_REPORT_LOG", "C:\\KVRA\\CHECK.LOG"}};
        o.expected_exit = 3;
        o.expected_log = line + nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line + line +
                         verdict("0", 3,
                                 std::string("setcontrol-check.exe could not read the journal "
                                             "C:\\KVRA\\logs\\setcontrol-<stamp>.jsonl (status ") +
                                     status + ")");
        o.saved_sets = 2;
        all.push_back(o);
    }
    {
        // The final program ending 1: in strict mode the run stops there, without a marker.
        outcome o = named("final_program_ended_with_1");
        o.env = {{"RAVOLINEX_EXIT", "1"}};
        o.expected_exit = 5;
        o.expected_log = check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) +
                         "\r\nstrict stop in the final run: program C:\\KVRA\\ravolinex.exe ended with exit code 1\r\n" +
                         set_done(1) + set_done(2) +
                         "the final run: final program ended with exit code 1; marker not written (strict stop); the "
                         "run stopped here (strict stop at the final step)\r\n" +
                         verdicts("3", 5,
                                  "results suspect: the final run; the final program ended with exit code 1; strict "
                                  "stop in the final run at the final step");
        o.marker = std::nullopt;
        o.saved_sets = 2;
        all.push_back(o);
    }
    {
        // Without strict mode the marker is written and the status is 0, but what the final
        // program makes is not there: the journal tells.
        outcome o = named("final_program_ended_with_1_not_strict");
        o.options = " /nostrict";
        o.env = {{"RAVOLINEX_EXIT", "1"}};
        o.expected_exit = 5;
        o.expected_log = check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line +
                         set_done(1) + set_done(2) +
                         "the final run: final program ended with exit code 1; marker written\r\n" +
                         verdicts("0", 5, "results suspect: the final run; the final program ended with exit code 1");
        o.saved_sets = 2;
        all.push_back(o);
    }
    {
        // A calculation that never ends, and starts a process that never ends either: with a step
        // limit from the scheduler's environment the controller ends both and stops (status 6).
        // Had either been left, the next case's check would find a NUVOR.EXE running.
        outcome o = named("step_limit_stops_a_calculation_that_hangs");
        o.arrange = [] { install_tool("never_ends", "C:\\KVRA\\NUVOR.EXE"); };
        o.env = {{"SETCONTROL_STEP_LIMIT", "2"}};
        o.expected_exit = 6;
        o.expected_log = check_ready(2) +
                         "\r\nlimit stop in set 1: program C:\\KVRA\\NUVOR.EXE passed the step limit of 2 s; its "
                         "processes were ended\r\n" +
                         "set 1: input staged; line staged; the run stopped here (limit stop at the calculation "
                         "step)\r\n"
                         "set 2: not reached\r\n"
                         "the final run: marker not written (limit stop)\r\n" +
                         verdicts("6", 6,
                                  "limit stop in set 1 at the calculation step: the step limit of 2 seconds passed "
                                  "after <ms> ms and the step's processes were ended");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // A limit stop, as a controller with SETCONTROL_STEP_LIMIT reports it: status 6, its line on
        // standard error, the journal's end line naming the step.
        outcome o = named("limit_stop");
        const std::string limit_line =
            "\r\nlimit stop in set 2: program C:\\KVRA\\NUVOR.EXE -s passed the step limit of 5 seconds; its "
            "processes were ended\r\n";
        o.arrange = [limit_line] {
            install_journal_child(
                child_start + child_set_1 +
                    R"({"time":"NOW","event":"begin","set":2,"step":"calculation","path":"C:\\KVRA\\NUVOR.EXE","arguments":"-s"})" "\n"
                    R"({"time":"NOW","event":"marker","written":false,"reason":"limit stop"})" "\n"
                    R"({"time":"NOW","event":"end","status":6,"how":"limit stop","set":2,"step":"calculation","limit":"step","seconds":5,"ms":5012})" "\n",
                limit_line, 6);
        };
        o.expected_exit = 6;
        o.expected_log = check_ready(2) + limit_line + set_done(1) +
                         "set 2: the run stopped here (limit stop at the calculation step)\r\n"
                         "the final run: marker not written (limit stop)\r\n" +
                         verdicts("6", 6,
                                  "limit stop in set 2 at the calculation step: the step limit of 5 seconds passed "
                                  "after 5012 ms and the step's processes were ended");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // The controller refused the run after set 1: a program that could not join its job. The
        // wrapper's own 4, on its standard output with its verdict line, as the controller ran.
        outcome o = named("controller_refused_the_run");
        const std::string refusal = "setcontrol: set 2's calculation could not be put in the run's job (error 5); "
                                    "it was ended before it ran\r\n";
        o.arrange = [refusal] {
            install_journal_child(child_start + child_set_1 +
                                      R"({"time":"NOW","event":"end","status":4,"how":"refused","set":2,"step":"calculation","os_error":5})" "\n",
                                  refusal, 4);
        };
        o.expected_exit = 4;
        o.controller_refused = true;
        o.expected_log = check_ready(2) + refusal + set_done(1) +
                         "set 2: the run stopped here (refused at the calculation step)\r\n"
                         "the final run: not reached\r\n" +
                         refused_verdicts(3, "the run was refused in set 2 at the calculation step: the step's "
                                             "process could not be put in the controller's job (error 5) and was "
                                             "ended before it ran");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // Refused before anything ran, so without a journal: a limit that is no number.
        outcome o = named("controller_refused_without_a_journal");
        const std::string refusal = "setcontrol: SETCONTROL_STEP_LIMIT=soon is no whole number of seconds\r\n";
        o.arrange = [refusal] { install_journal_child("", refusal, 4); };
        o.expected_exit = 4;
        o.controller_refused = true;
        o.journal_expected = false;
        o.expected_log =
            check_ready(2) + refusal +
            verdict("4", 4, "setcontrol.exe refused the run (its line above says why); no journal was written");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // A journal whose last run started before the wrapper took its lock is not this run's,
        // however good that run was.
        outcome o = named("journal_of_an_older_run");
        o.arrange = [] {
            std::string journal = child_start + child_set_1 +
                                  R"({"time":"NOW","event":"end","status":0,"how":"stop"})" "\n";
            journal.replace(journal.find("NOW"), 3, "2026-01-01T01:00:00.000Z");
            install_journal_child(journal, "", 0);
        };
        o.expected_exit = 5;
        o.older_run = true;
        o.expected_log = check_ready(2) + set_done(1) + "set 2: not reached\r\nthe final run: not reached\r\n" +
                         verdicts("0", 5,
                                  "results suspect: the journal's last run is older than C:\\KVRA\\setcontrol.lock: it "
                                  "started 2026-01-01T01:00:00.000Z, before that file was last written (<lock>)");
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        outcome o = named("refused_while_marker_is_there");
        o.expected_exit = 4;
        o.expected_err = refused_marker;
        o.expected_log = refused_marker;
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.marker = earlier_marker;  // left as it was
        all.push_back(o);
    }
    {
        // Options are read first: an unknown one starts nothing, whatever else holds.
        outcome o = named("refused_for_an_unknown_option");
        o.options = " /movefalg";
        o.expected_exit = 4;
        o.expected_err =
            "run-setcontrol: unknown option /movefalg; the options are /moveflag, /stage and /nostrict\r\n";
        o.expected_log = o.expected_err;
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.marker = earlier_marker;  // left as it was
        all.push_back(o);
    }
    {
        // Another program holds the earlier marker open, so it cannot be renamed.
        outcome o = named("refused_when_the_marker_cannot_be_moved");
        o.options = " /moveflag";
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.hold = {{"C:\\KVRA\\FLAG1.TXT", share::read}};
        o.expected_exit = 4;
        o.expected_err = "run-setcontrol: C:\\KVRA\\FLAG1.TXT could not be moved\r\n";
        o.expected_log = o.expected_err;
        o.marker = earlier_marker;
        all.push_back(o);
    }
    {
        // cmd.exe would report the missing program as status 9009, which is no crash.
        outcome o = named("refused_when_the_controller_is_missing");
        o.expected_exit = 4;
        o.arrange = [] { std::filesystem::remove(kvra() / "setcontrol.exe"); };
        o.expected_err = "run-setcontrol: C:\\KVRA\\setcontrol.exe is not there; nothing was started\r\n";
        o.expected_log = o.expected_err;
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        outcome o = named("refused_when_the_check_is_missing");
        o.expected_exit = 4;
        o.arrange = [] { std::filesystem::remove(kvra() / "setcontrol-check.exe"); };
        o.expected_err =
            "run-setcontrol: C:\\KVRA\\setcontrol-check.exe is not there (deploy it beside setcontrol.exe); "
            "setcontrol.exe was not started\r\n";
        o.expected_log = o.expected_err;
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // The check's findings go to the log and to standard error, its problem first.
        outcome o = named("refused_when_the_check_finds_a_problem");
        o.expected_exit = 4;
        o.arrange = [] { std::filesystem::remove(kvra() / "NUVOR.EXE"); };
        o.expected_err = "problem: the calculation program C:\\KVRA\\NUVOR.EXE is missing\r\n" +
                         check_programs.substr(check_programs.find('\n') + 1) + check_control(2) +
                         "ok: the inputs of sets 1 to 2 are there and readable (FSM1.TXT to FSM2.TXT, D1.TXT to "
                         "D2.TXT)\r\n" +
                         check_outputs(2) + "summary: not ready: 1 problem, no warnings\r\n" + refused_by_the_check;
        o.expected_log = o.expected_err;
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        // Another process holds the lock file, as a running wrapper does; cmd.exe says why first.
        outcome o = named("refused_while_the_lock_is_held");
        o.expected_exit = 4;
        o.arrange = [] { write_kvra("setcontrol.lock", ""); };
        o.hold = {{"C:\\KVRA\\setcontrol.lock", share::read}};
        o.expected_err = cmd_sharing_violation + refused_lock;
        o.expected_log = refused_lock;
        o.marker = std::nullopt;
        all.push_back(o);
    }
    {
        outcome o = named("marker_moved_aside", "1 0\r\n");
        o.options = " /moveflag";
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.expected_log = "run-setcontrol: the earlier marker is now C:\\KVRA\\FLAG1-<stamp>.TXT\r\n" +
                         check_ready(1) + nuvor_out(1, true) + ravolinex_out(1) + stop_line + set_done(1) +
                         final_done + verdicts("0", 0, "good run: set 1, the final run");
        o.marker_moved_aside = true;
        o.saved_sets = 1;
        all.push_back(o);
    }
    return all;
}

void lay_out(const std::string& control) {
    clear_kvra();
    std::filesystem::remove_all(job_folder_linux());
    write_kvra("run-setcontrol.cmd", read_file(SC_EXAMPLES_DIR "/run-setcontrol.cmd"));
    write_kvra("setcontrol.exe", read_file(host_path(setcontrol())));
    write_kvra("setcontrol-check.exe", read_file(host_path(setcontrol()).parent_path() / "setcontrol-check.exe"));
    install_tool("nuvor_standin", "C:\\KVRA\\NUVOR.EXE");
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    if (control.empty()) return;  // a job brings them
    write_kvra("CONTROL.TXT", control);
    write_set_inputs(kvra(), 10);
}

result run_wrapper(const std::string& options, const std::string& folder, const std::vector<held_file>& hold = {},
                   const std::vector<env_change>& env = {}) {
    run_request s;
    s.hold = hold;
    s.env = env;
    s.program = "C:\\windows\\system32\\cmd.exe";
    s.command_line = "cmd.exe /c C:\\KVRA\\run-setcontrol.cmd" + options;
    s.current_directory = folder;
    s.stdin_closed();  // as under a scheduler: the wrapper gives the controller NUL itself
    return run(s);
}

// The files in a folder, by name.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names in C:\KVRA\logs that end with `ending`.
std::vector<std::string> logs_ending_with(const std::string& ending) {
    std::vector<std::string> names;
    for (const std::string& name : names_in(kvra() / "logs"))
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            names.push_back(name);
    return names;
}

// The stamp in the one log's name, setcontrol-<stamp>.log; a stamp holds only characters any
// file name can.
std::string stamp_of_the_one_log() {
    std::vector<std::string> logs = logs_ending_with(".log");
    if (logs.size() != 1) {
        ADD_FAILURE() << "expected one log, found " << logs.size();
        return {};
    }
    std::smatch m;
    if (!std::regex_match(logs[0], m, std::regex("setcontrol-([A-Za-z0-9_-]+)\\.log"))) {
        ADD_FAILURE() << "log name " << logs[0];
        return {};
    }
    return m[1];
}

void expect_saved_sets(const std::filesystem::path& folder, int sets) {
    for (int k = 1; k <= 10; ++k) {
        std::filesystem::path file = folder / ("DaridOut" + std::to_string(k) + ".txt");
        if (k <= sets) {
            EXPECT_EQ(read_file(file), saved(k)) << file;
        } else {
            EXPECT_FALSE(file_exists(file)) << file;
        }
    }
}

class Wrapper : public ::testing::TestWithParam<outcome> {};

TEST_P(Wrapper, EndsWithItsStatusAndLeavesTheExactLogAndFiles) {
    const outcome& o = GetParam();
    lay_out(o.control);
    o.arrange();
    result r = run_wrapper(o.options, "C:\\KVRA", o.hold, o.env);

    EXPECT_EQ(r.exit_code, static_cast<std::uint32_t>(o.expected_exit));
    EXPECT_EQ(r.err, o.expected_err);
    std::string stdout_expected;
    if (o.expected_log.empty()) {
        EXPECT_FALSE(file_exists(kvra() / "logs"));
    } else {
        std::string stamp = stamp_of_the_one_log();
        std::string log = o.expected_log;
        for (std::size_t at = log.find("<stamp>"); at != std::string::npos; at = log.find("<stamp>", at))
            log.replace(at, 7, stamp);
        const std::filesystem::path journal = kvra() / "logs" / ("setcontrol-" + stamp + ".jsonl");
        if (file_exists(journal)) log = with_the_run(log, read_file(journal));
        if (o.older_run)
            for (std::size_t at = log.find("<lock>"); at != std::string::npos; at = log.find("<lock>", at))
                log.replace(at, 6, lock_time_text());
        if (o.marker_moved_aside) {
            std::string moved = "FLAG1-" + stamp + ".TXT";
            EXPECT_EQ(read_kvra(moved), earlier_marker);
            stdout_expected = "run-setcontrol: the earlier marker is now C:\\KVRA\\" + moved + "\r\n";
        }
        EXPECT_EQ(read_kvra("logs\\setcontrol-" + stamp + ".log"), log);
        // The log and, when the controller ran, its journal of the same name; nothing else.
        std::vector<std::string> kept = {"setcontrol-" + stamp + ".log"};
        const bool ran = o.expected_exit != 4 || o.controller_refused;
        if (o.journal_expected && ran) kept.insert(kept.begin(), "setcontrol-" + stamp + ".jsonl");
        EXPECT_EQ(names_in(kvra() / "logs"), kept);
        // The verdict, the log's last line, is also the wrapper's own output; a refusal is on
        // standard error only.
        if (ran) stdout_expected += log.substr(log.rfind("run-setcontrol: "));
    }
    EXPECT_EQ(r.out, stdout_expected);
    if (o.marker) {
        EXPECT_EQ(read_kvra("FLAG1.TXT"), *o.marker);
    } else {
        EXPECT_FALSE(file_exists(kvra() / "FLAG1.TXT"));
    }
    expect_saved_sets(kvra(), o.saved_sets);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Wrapper, ::testing::ValuesIn(outcomes()),
                         [](const ::testing::TestParamInfo<outcome>& p) { return std::string(p.param.name); });

// The stand-in's record of its start: what the wrapper gave the controller, whatever the
// scheduler's environment held. It writes no journal, so its status 0 proves nothing.
TEST(Wrapper, GivesTheControllerNulAsInputTheLogAsOutputAndErrorAndItsJournalAndStrictMode) {
    struct start {
        std::string options;
        std::optional<std::string> strict;  // SETCONTROL_STRICT as the controller sees it
    };
    for (const start& c : {start{"", "1"}, start{" /nostrict", std::nullopt}}) {
        SCOPED_TRACE("options:" + c.options);
        lay_out("1 0\r\n");
        install_tool("report_child", "C:\\KVRA\\setcontrol.exe");
        std::filesystem::create_directories(job_folder_linux());
        result r = run_wrapper(c.options, job_folder, {},
                               {{"SETCONTROL_STRICT", "0"},
                                {"SETCONTROL_JOURNAL", "C:\\elsewhere.jsonl"},
                                {"SC_REPORT_ENV", "SETCONTROL_JOURNAL;SETCONTROL_STRICT"}});
        const std::string stamp = stamp_of_the_one_log();
        const std::string said = verdict("0", 5, "results suspect: no journal was written");
        EXPECT_EQ(r.exit_code, 5u);
        EXPECT_EQ(r.out, said);
        EXPECT_EQ(read_kvra("logs\\setcontrol-" + stamp + ".log"), check_ready(1) + said);
        std::vector<child_report> starts = read_reports();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].std_types[0], file_type_char);
        EXPECT_EQ(starts[0].std_types[1], file_type_disk);
        EXPECT_EQ(starts[0].std_types[2], file_type_disk);
        EXPECT_EQ(starts[0].current_directory, "C:\\KVRA");
        ASSERT_EQ(starts[0].env.size(), 2u);
        EXPECT_EQ(starts[0].env[0].name, "SETCONTROL_JOURNAL");
        EXPECT_EQ(starts[0].env[0].value, "C:\\KVRA\\logs\\setcontrol-" + stamp + ".jsonl");
        EXPECT_EQ(starts[0].env[1].name, "SETCONTROL_STRICT");
        EXPECT_EQ(starts[0].env[1].value, c.strict);
    }
}

// A second run, its marker moved aside, keeps the first run's log and journal: each run has its
// own, whatever the clock shows.
TEST(Wrapper, ASecondRunKeepsTheFirstRunsLog) {
    lay_out("1 0\r\n");
    const std::string first_log = check_ready(1) + nuvor_out(1, true) + ravolinex_out(1) + stop_line + set_done(1) +
                                  final_done + verdicts("0", 0, "good run: set 1, the final run");
    ASSERT_EQ(run_wrapper("", "C:\\KVRA").exit_code, 0u);
    const std::string first = logs_ending_with(".log").at(0);
    const std::string first_journal = read_kvra("logs\\" + logs_ending_with(".jsonl").at(0));
    write_kvra("CONTROL.TXT", "2 0\r\n");
    ASSERT_EQ(run_wrapper(" /moveflag", "C:\\KVRA").exit_code, 0u);

    std::vector<std::string> logs = logs_ending_with(".log");
    ASSERT_EQ(logs.size(), 2u);
    const std::string second = logs[0] == first ? logs[1] : logs[0];
    // The first run's marker carries the second run's stamp.
    std::string stamp = second.substr(std::string("setcontrol-").size());
    stamp.resize(stamp.size() - std::string(".log").size());
    const std::string good_words = "good run: set 1, set 2, the final run";
    const std::string second_journal = read_kvra("logs\\" + second.substr(0, second.size() - 4) + ".jsonl");
    EXPECT_EQ(read_kvra("logs\\" + first), with_the_run(first_log, first_journal));
    EXPECT_EQ(read_kvra("logs\\" + second),
              with_the_run("run-setcontrol: the earlier marker is now C:\\KVRA\\FLAG1-" + stamp + ".TXT\r\n" +
                               check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line +
                               set_done(1) + set_done(2) + final_done + verdicts("0", 0, good_words),
                           second_journal));
    std::vector<std::string> journals = logs_ending_with(".jsonl");
    ASSERT_EQ(journals.size(), 2u);
    EXPECT_EQ(read_kvra("logs\\" + first.substr(0, first.size() - 4) + ".jsonl"), first_journal);
    EXPECT_EQ(read_kvra("FLAG1-" + stamp + ".TXT"), " OK\r\n");
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
}

// A job in a scratch folder of its own: the inputs go into C:\KVRA, the outputs, the log, the
// journal and the marker come back into results, and C:\KVRA is left ready for the next job.
TEST(Wrapper, StagesAJobsInputsAndReturnsItsResults) {
    lay_out("");
    write_kvra("DaridOut7.txt", "from an earlier job\r\n");
    write_file(job_folder_linux() / "CONTROL.TXT", "2 0\r\n");
    write_set_inputs(job_folder_linux(), 2);
    result r = run_wrapper(" /stage", job_folder);

    const std::string good_words = "good run: set 1, set 2, the final run";
    std::filesystem::path results = job_folder_linux() / "results";
    const std::string journal = read_file(results / "setcontrol.jsonl");
    const std::string log =
        with_the_run(check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line +
                         set_done(1) + set_done(2) + final_done + verdicts("0", 0, good_words),
                     journal);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, with_the_run(verdict("0", 0, good_words + the_run), journal));
    EXPECT_EQ(names_in(results), (std::vector<std::string>{"DaridOut1.txt", "DaridOut2.txt", "FLAG1.TXT",
                                                           "setcontrol.jsonl", "setcontrol.log"}));
    expect_saved_sets(results, 2);
    EXPECT_EQ(read_file(results / "FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(read_file(results / "setcontrol.log"), log);
    const std::string stamp = stamp_of_the_one_log();
    EXPECT_EQ(read_kvra("logs\\setcontrol-" + stamp + ".log"), log);
    EXPECT_EQ(read_kvra("logs\\setcontrol-" + stamp + ".jsonl"), journal);
    const std::string interpreter =
        R"("interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":0,"ms":M})";
    // Each step's begin line, then its own.
    auto command_lines = [&](const std::string& k, const std::string& role, const std::string& command) {
        return R"({"time":T,"event":"begin","set":)" + k + R"(,"step":")" + role + R"(","command":")" + command + "\"}\n" +
               R"({"time":T,"event":"command","set":)" + k + R"(,"role":")" + role + R"(","command":")" + command +
               "\"," + interpreter + "\n";
    };
    auto set_lines = [&](const std::string& k, const std::string& arguments) {
        return command_lines(k, "stage-input", R"(copy c:\\KVRA\\FSM)" + k + R"(.TXT  c:\\KVRA\\FSM.TXT)") +
               command_lines(k, "stage-line", R"(copy c:\\KVRA\\D)" + k + R"(.TXT  c:\\KVRA\\disc-line.dat)") +
               R"({"time":T,"event":"begin","set":)" + k + R"(,"step":"calculation","path":"C:\\KVRA\\NUVOR.EXE","arguments":")" +
               arguments + "\"}\n" +
               R"({"time":T,"event":"program","set":)" + k + R"(,"path":"C:\\KVRA\\NUVOR.EXE","arguments":")" +
               arguments + R"(","started":true,"exit_code":0,"status":0,"ms":M,"output":"written"})" + "\n" +
               command_lines(k, "save", R"(copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut)" + k + ".txt");
    };
    EXPECT_EQ(steady_journal(journal),
              R"({"time":T,"event":"start","version":")" SC_PROJECT_VERSION R"(","pid":P,"path":"C:\\KVRA\\setcontrol.exe","strict":true})"
              "\n"
              R"({"time":T,"event":"control","set_count":2,"monitor_flag":0})"
              "\n" +
                  set_lines("1", "") + set_lines("2", "-s") +
                  R"({"time":T,"event":"begin","set":"final","step":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":""})"
                  "\n"
                  R"({"time":T,"event":"program","set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"",)"
                  R"("started":true,"exit_code":0,"status":0,"ms":M})"
                  "\n"
                  R"({"time":T,"event":"marker","written":true})"
                  "\n"
                  R"({"time":T,"event":"end","status":0,"how":"stop"})"
                  "\n");
    EXPECT_EQ(read_kvra("CONTROL.TXT"), "2 0\r\n");
    EXPECT_FALSE(file_exists(kvra() / "FLAG1.TXT"));
    EXPECT_FALSE(file_exists(kvra() / "DaridOut7.txt"));
}

// Two runs at once: while the first run's final program runs, it starts a second wrapper, which
// must refuse at once and leave C:\KVRA to the first; the first run goes on undisturbed.
TEST(Wrapper, ASecondRunWhileOneIsUnderWayIsRefused) {
    lay_out("2 0\r\n");
    install_tool("run_alongside", "C:\\KVRA\\ravolinex.exe");
    write_file(tools_dir() / "ALONGSIDE.CMD", "cmd.exe /c C:\\KVRA\\run-setcontrol.cmd");
    result first = run_wrapper("", "C:\\KVRA");

    const std::string good_words = "good run: set 1, set 2, the final run";
    ASSERT_EQ(logs_ending_with(".jsonl").size(), 1u);
    const std::string journal = read_kvra("logs\\" + logs_ending_with(".jsonl")[0]);
    const std::string first_log = with_the_run(check_ready(2) + nuvor_out(1, true) + nuvor_out(2, false) + stop_line +
                                                   set_done(1) + set_done(2) + final_done + verdicts("0", 0, good_words),
                                               journal);
    EXPECT_EQ(first.exit_code, 0u);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, with_the_run(verdict("0", 0, good_words + the_run), journal));
    EXPECT_EQ(read_file(tools_dir() / "ALONGSIDE.EXIT"), "4\r\n");
    EXPECT_EQ(read_file(tools_dir() / "ALONGSIDE.OUT"), "");
    EXPECT_EQ(read_file(tools_dir() / "ALONGSIDE.ERR"), cmd_sharing_violation + refused_lock);
    // Each run has its log: the first run's, and the second's with its refusal.
    std::vector<std::string> logs;
    for (const std::string& name : logs_ending_with(".log")) logs.push_back(read_kvra("logs\\" + name));
    std::sort(logs.begin(), logs.end());
    std::vector<std::string> expected_logs = {first_log, refused_lock};
    std::sort(expected_logs.begin(), expected_logs.end());
    EXPECT_EQ(logs, expected_logs);
    EXPECT_EQ(logs_ending_with(".jsonl").size(), 1u);
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
    expect_saved_sets(kvra(), 2);
}

// A job that asks for three sets but brings only two: what an earlier job left in C:\KVRA (set
// inputs, the fixed-name inputs, saved outputs) is removed before the job's inputs come in, so
// the check finds set 3's inputs missing and nothing runs on an earlier job's FSM3.TXT and D3.TXT.
TEST(Wrapper, StagingRemovesWhatAnEarlierJobLeft) {
    lay_out("");
    const std::string earlier = "from an earlier job\r\n";
    for (int k = 1; k <= 10; ++k) {
        write_kvra("FSM" + std::to_string(k) + ".TXT", earlier);
        write_kvra("D" + std::to_string(k) + ".TXT", earlier);
        write_kvra("DaridOut" + std::to_string(k) + ".txt", earlier);
    }
    for (const char* name : {"FSM.TXT", "disc-line.dat", "DaridOut.txt", "DaridOut11.txt"}) write_kvra(name, earlier);
    write_file(job_folder_linux() / "CONTROL.TXT", "3 0\r\n");
    write_set_inputs(job_folder_linux(), 2);
    result r = run_wrapper(" /stage", job_folder);

    const std::string refusal = check_programs + check_control(3) +
                                "problem: C:\\KVRA\\FSM3.TXT (input of set 3) is missing\r\n"
                                "problem: C:\\KVRA\\D3.TXT (input of set 3) is missing\r\n" +
                                check_outputs(3) + "summary: not ready: 2 problems, no warnings\r\n" +
                                refused_by_the_check;
    EXPECT_EQ(r.exit_code, 4u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, refusal);
    std::filesystem::path results = job_folder_linux() / "results";
    EXPECT_EQ(names_in(results), std::vector<std::string>{"setcontrol.log"});
    EXPECT_EQ(read_file(results / "setcontrol.log"), refusal);
    std::vector<std::string> left = list_kvra();
    left.erase(std::remove_if(left.begin(), left.end(), [](const std::string& n) { return n.rfind("logs\\", 0) == 0; }),
               left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"CONTROL.TXT", "D1.TXT", "D2.TXT", "FSM1.TXT", "FSM2.TXT", "NUVOR.EXE",
                                              "ravolinex.exe", "run-setcontrol.cmd", "setcontrol-check.exe",
                                              "setcontrol.exe", "setcontrol.lock"}));
}

// A refused job gets its log back, and nothing of an earlier job's: the outputs and the marker
// left in C:\KVRA are not its own.
TEST(Wrapper, ARefusedJobGetsItsLogBackAndNothingElse) {
    lay_out("1 0\r\n");
    write_kvra("DaridOut1.txt", saved(1));
    write_kvra("FLAG1.TXT", earlier_marker);
    std::filesystem::create_directories(job_folder_linux());
    write_file(job_folder_linux() / "CONTROL.TXT", "1 0\r\n");
    write_set_inputs(job_folder_linux(), 1);
    result r = run_wrapper(" /stage", job_folder);

    EXPECT_EQ(r.exit_code, 4u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, refused_marker);
    std::filesystem::path results = job_folder_linux() / "results";
    EXPECT_EQ(names_in(results), std::vector<std::string>{"setcontrol.log"});
    EXPECT_EQ(read_file(results / "setcontrol.log"), refused_marker);
    EXPECT_EQ(read_kvra("FLAG1.TXT"), earlier_marker);
}

// A job is refused when what an earlier job left cannot be removed (its set would run on the
// earlier job's input) or when one of its own inputs cannot be copied in; another program holds
// the file.
TEST(Wrapper, StagingRefusesAJobWhoseFilesCannotBeMovedIn) {
    struct held {
        std::string path;
        share sharing;
        std::string refusal;
    };
    for (const held& c : {held{"C:\\KVRA\\D3.TXT", share::read,
                               "run-setcontrol: C:\\KVRA\\D3.TXT, left by an earlier job, could not be removed\r\n"},
                          held{"C:\\JOB\\FSM2.TXT", share::none,
                               "run-setcontrol: C:\\JOB\\FSM2.TXT could not be copied into C:\\KVRA\r\n"}}) {
        SCOPED_TRACE(c.path);
        lay_out("");
        write_kvra("D3.TXT", "from an earlier job\r\n");
        write_file(job_folder_linux() / "CONTROL.TXT", "2 0\r\n");
        write_set_inputs(job_folder_linux(), 2);
        result r = run_wrapper(" /stage", job_folder, {{c.path, c.sharing}});

        EXPECT_EQ(r.exit_code, 4u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.refusal);
        std::filesystem::path results = job_folder_linux() / "results";
        EXPECT_EQ(names_in(results), std::vector<std::string>{"setcontrol.log"});
        EXPECT_EQ(read_file(results / "setcontrol.log"), c.refusal);
        EXPECT_FALSE(file_exists(kvra() / "FLAG1.TXT"));
    }
}

// Where no log can be made, or C:\KVRA itself is missing, a refusal can only go to standard error;
// the wrapper makes neither.
TEST(Wrapper, RefusesOnStandardErrorAloneWhereNoLogCanBeMade) {
    lay_out("1 0\r\n");
    write_kvra("logs", "a file where the folder of logs belongs\r\n");
    result r = run_wrapper("", "C:\\KVRA");
    EXPECT_EQ(r.exit_code, 4u);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex("run-setcontrol: the log C:\\\\KVRA\\\\logs\\\\setcontrol-[A-Za-z0-9_-]+\\.log could not be "
                          "made; nothing was started\r\n")))
        << r.err;
    EXPECT_EQ(read_kvra("logs"), "a file where the folder of logs belongs\r\n");
    EXPECT_FALSE(file_exists(kvra() / "FLAG1.TXT"));

    // A job's wrapper, run from its scratch folder on a machine without C:\KVRA.
    lay_out("");
    write_file(job_folder_linux() / "run-setcontrol.cmd", read_file(SC_EXAMPLES_DIR "/run-setcontrol.cmd"));
    write_file(job_folder_linux() / "CONTROL.TXT", "1 0\r\n");
    std::filesystem::remove_all(kvra());
    run_request s;
    s.program = "C:\\windows\\system32\\cmd.exe";
    s.command_line = "cmd.exe /c C:\\JOB\\run-setcontrol.cmd /stage";
    s.current_directory = job_folder;
    s.stdin_closed();
    r = run(s);
    EXPECT_EQ(r.exit_code, 4u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "run-setcontrol: the folder C:\\KVRA is not there; nothing was started\r\n");
    EXPECT_FALSE(file_exists(kvra()));
    EXPECT_EQ(names_in(job_folder_linux() / "results"), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_directory(job_folder_linux() / "results"));
}

}  // namespace
}  // namespace sc::e2e
