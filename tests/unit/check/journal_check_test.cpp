// Reading a controller journal: small journals, each with the whole output and the exit status
// the wrapper acts on. The journal's lines are written here by hand in the controller's format.
#include <optional>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "check/check_process.h"
#include "fake/fake_platform.h"
#include "check/verdicts.h"
#include "support/fresh_process.h"
#include "unit/check/verdict_copy.h"

namespace sc::check {
namespace {

// The one time field every record carries, with its trailing comma, spliced in right after each
// record's opening brace. The start line's copy of it is what the verdict's run name shows and
// what --newer-than compares against.
const std::string t = R"("time":"2026-12-13T09:05:03.123Z",)";

std::string start() {
    // The version macro joins the raw strings by literal concatenation, so the record is one
    // constant apart from the time. The pid 1234 and this time make up the_run, which each verdict
    // line ends with.
    return "{" + t + R"("event":"start","version":")" SC_PROJECT_VERSION R"(","pid":1234,"path":"C:\\KVRA\\setcontrol.exe","strict":false})" "\n";
}
std::string control(int sets, int monitor = 0) {
    // The control record: the count of sets the run promised, and the monitor flag. Sets after the
    // last one recorded, up to this count, come out as "not reached". A count of 0 is the case
    // where one calculation runs under the name "single".
    return "{" + t + R"("event":"control","set_count":)" + std::to_string(sets) + R"(,"monitor_flag":)" +
           std::to_string(monitor) + "}\n";
}
std::string command_of(int k, const std::string& role) {
    // Gives the text a copy of set k in the given role runs. stage-input and stage-line each have
    // their own target, and any other role gets the save copy. The backslashes are doubled because
    // the text goes inside a JSON string. The expected lines show them single, so the checker
    // unescapes before quoting a failed command back.
    const std::string n = std::to_string(k);
    if (role == "stage-input") return R"(copy c:\\KVRA\\FSM)" + n + R"(.TXT  c:\\KVRA\\FSM.TXT)";
    if (role == "stage-line") return R"(copy c:\\KVRA\\D)" + n + R"(.TXT  c:\\KVRA\\disc-line.dat)";
    return R"(copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut)" + n + ".txt";
}
std::string copy(int k, const std::string& role, std::uint32_t exit_code = 0) {
    // A command record for a copy that started and ended with exit_code, 0 by default. With 0 the
    // set's line says e.g. "input staged". With anything else it quotes the command and its code,
    // and the verdict becomes results suspect for that set.
    return "{" + t + R"("event":"command","set":)" + std::to_string(k) + R"(,"role":")" + role +
           R"(","command":")" + command_of(k, role) +
           R"(","interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":)" +
           std::to_string(exit_code) + R"(,"ms":12})" "\n";
}
std::string copy_not_started(int k, const std::string& role) {
    // A copy whose command interpreter could not start: started is false and exit_code is null.
    // The expected lines quote the command and say the interpreter at this path could not start.
    return "{" + t + R"("event":"command","set":)" + std::to_string(k) + R"(,"role":")" + role +
           R"(","command":")" + command_of(k, role) + R"(","interpreter":"C:\\NO\\cmd.exe","started":false,"exit_code":null,"ms":0})" "\n";
}
std::string calculation(const std::string& set, std::uint32_t exit_code = 0, const std::string& output = "written") {
    // status is the low 16 bits of exit_code read as signed. For 65535 the record says status -1
    // while exit_code stays 65535, and the expected line names 65535, so the checker's line is
    // built from exit_code. set is pasted in unquoted: a number goes in as is, and a name such as
    // "single" or "final" must be passed with its own quotes.
    std::int16_t status = static_cast<std::int16_t>(exit_code & 0xFFFF);
    return "{" + t + R"("event":"program","set":)" + set + R"(,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"-s","started":true,"exit_code":)" +
           std::to_string(exit_code) + R"(,"status":)" + std::to_string(status) + R"(,"ms":40,"output":")" + output +
           "\"}\n";
}
std::string calculation_not_started(const std::string& set) {
    // A calculation that never started: null exit code, status -1, output missing. Its set's line
    // reads "calculation could not be started" with the path. In the cases without a limit stop
    // this yields verdict 2.
    return "{" + t + R"("event":"program","set":)" + set +
           R"(,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":false,"exit_code":null,"status":-1,"ms":0,"output":"missing"})" "\n";
}
std::string final_program(std::uint32_t exit_code = 0) {
    // The final program's record, under the set name "final", with status equal to exit_code. A
    // nonzero code makes the final run suspect whether or not the run was strict.
    return "{" + t + R"("event":"program","set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"","started":true,"exit_code":)" +
           std::to_string(exit_code) + R"(,"status":)" + std::to_string(exit_code) + R"(,"ms":9})" "\n";
}
std::string final_not_started() {
    // The final program not started. Even with the marker written after it, the verdict is results
    // suspect for the final run.
    return "{" + t + R"("event":"program","set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"","started":false,"exit_code":null,"status":-1,"ms":0})" "\n";
}
// The begin lines before a step: a program's, a command's.
std::string begin_program(const std::string& set, const std::string& step, const std::string& path = R"(C:\\KVRA\\NUVOR.EXE)") {
    // A begin record, written before a program step starts. set is pasted unquoted as in
    // calculation. While the step's own record follows, it adds nothing to the output. If the
    // journal ends right after it, the checker says the step was begun and its end not recorded.
    return "{" + t + R"("event":"begin","set":)" + set + R"(,"step":")" + step + R"(","path":")" + path +
           R"(","arguments":"-s"})" "\n";
}
std::string begin_copy(int k, const std::string& role) {
    // The begin record before a copy. It carries the command, not a path, so the unfinished-step
    // wording can name the step's role.
    return "{" + t + R"("event":"begin","set":)" + std::to_string(k) + R"(,"step":")" + role + R"(","command":")" +
           command_of(k, role) + "\"}\n";
}
std::string pause(const std::string& set, const std::string& reply) {
    // A pause record, as written in monitor mode. The reply is the text typed at the pause. In the
    // cases a non-empty reply is followed by a reply_command record, and the set's line still
    // reads as good.
    return "{" + t + R"("event":"pause","set":)" + set + R"(,"reply":")" + reply + R"(","too_long":false,"run":true})" "\n";
}
std::string reply_command(const std::string& set, const std::string& command, std::uint32_t exit_code) {
    // The command a reply ran, in the role "reply". The "dir" case shows that such a command, with
    // exit code 0, adds nothing to the set's line or to the verdict.
    return "{" + t + R"("event":"command","set":)" + set + R"(,"role":"reply","command":")" + command +
           R"(","interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":)" + std::to_string(exit_code) +
           R"(,"ms":3})" "\n";
}
std::string marker(bool written, const std::string& reason = "") {
    // A written marker adds "marker written" to the final run's line. An unwritten one adds
    // "marker not written (reason)", where the reason is the text given here.
    if (written) return "{" + t + R"("event":"marker","written":true})" "\n";
    return "{" + t + R"("event":"marker","written":false,"reason":")" + reason + "\"}\n";
}
// fields are spliced between the event and the closing brace, so they must be given without
// braces. An end record lacking "status" is treated as if there were no end line at all.
std::string end(const std::string& fields) { return "{" + t + R"("event":"end",)" + fields + "}\n"; }
// The orderly end with status 0, which lets a run with no failures reach verdict 0.
std::string stop() { return end(R"("status":0,"how":"stop")"); }

std::string good_set(int k) {
    const std::string n = std::to_string(k);
    // The four records of a set in the order the controller writes them. Each one ended with 0, so
    // the checker prints good_line_k for it.
    return copy(k, "stage-input") + copy(k, "stage-line") + calculation(n) + copy(k, "save");
}
// A final program ending 0 and then the marker, which the checker prints as good_final_line.
std::string good_final() { return final_program() + marker(true); }
// A set as the controller writes it with its begin lines.
std::string good_set_begun(int k) {
    // Each step's begin record comes just before that step's own record. This is the order the
    // "journal ends during" cases cut off after a begin record.
    const std::string n = std::to_string(k);
    return begin_copy(k, "stage-input") + copy(k, "stage-input") + begin_copy(k, "stage-line") + copy(k, "stage-line") +
           begin_program(n, "calculation") + calculation(n) + begin_copy(k, "save") + copy(k, "save");
}

// The line the checker prints for good_set(1). The lines for sets whose four records all ended 0
// differ only in the number.
const std::string good_line_1 =
    "set 1: input staged; line staged; calculation ended with exit code 0, output written; output saved";
const std::string good_line_2 =
    "set 2: input staged; line staged; calculation ended with exit code 0, output written; output saved";
const std::string good_final_line = "the final run: final program ended with exit code 0; marker written";
// The no-end-line prefix. The cases append what was last recorded: a set such as "set 2", "the
// final run", or "no set" for a journal with no set at all.
const std::string no_end =
    "the journal has no end line (the run was killed, or its journal could not be written), last recorded: ";

// The run the verdict is on, as its line names it after "; " (the start line above).
const std::string the_run = "run started 2026-12-13T09:05:03.123Z, process 1234";

struct journal_case {
    const char* name;
    std::string journal;
    // This is the expected stdout: one string per line, each given its CR LF by text_of, with the
    // run name added to the last by text_of below.
    std::vector<std::string> out;  // the last, the verdict, without the run it names
    // The exit status the check process must end with. It matches the number in the verdict line,
    // e.g. 5 for results suspect.
    std::uint32_t status;
    // Cases whose journal has no start line override this with the text the checker gives instead,
    // e.g. "the run has no start line".
    std::string run = the_run;
};

std::string text_of(const std::vector<std::string>& lines) {
    // Each line, the last included, gets CR LF, so the output always ends with a line end. An
    // empty vector gives an empty string.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The lines with the run named on the last.
std::string text_of(std::vector<std::string> lines, const std::string& run) {
    // lines is taken by value, so appending to the last one leaves the case's own vector
    // untouched. The vector must not be empty, since back() needs an element; each case has at
    // least its verdict line.
    lines.back() += "; " + run;
    return text_of(lines);
}

class journal_check_test : public ::testing::Test {
protected:
    // reset_everything clears the fake platform's files, streams, write times and injected faults,
    // so nothing from one case reaches the next.
    void SetUp() override { testing::reset_everything(); }
    void TearDown() override { testing::reset_everything(); }
    // Runs the check as its own process would: the command line is set on the fake OS, and
    // exit_status_of catches the status run_check_process exits with. A nullopt means it returned
    // without exiting. That is reported, and 0xDEAD is returned as a status no case expects, so
    // the status comparison fails too.
    static std::uint32_t run(const std::string& journal_name) {
        // The name goes in unquoted after --journal, so a caller can pass further options in it,
        // as the --newer-than test does.
        fake::os().command_line = "setcontrol-check.exe --journal " + journal_name;
        std::optional<std::uint32_t> status = testing::exit_status_of([] { run_check_process(); });
        if (!status) ADD_FAILURE() << "the check did not end";
        return status.value_or(0xDEAD);
    }
};

TEST_F(journal_check_test, EachJournalGivesItsSetLinesAndVerdict) {
    const journal_case cases[] = {
        {"good run", start() + control(2) + good_set(1) + good_set(2) + good_final() + stop(),
         {good_line_1, good_line_2, good_final_line, "verdict 0: good run: set 1, set 2, the final run"},
         0},
        {"missing input: a failed copy, in monitor mode with a reply",
         start() + control(2, 1) + good_set(1) + pause("1", "dir") + reply_command("1", "dir", 0) +
             copy(2, "stage-input") + copy(2, "stage-line", 1) + calculation("2") + copy(2, "save") + pause("2", "") +
             good_final() + pause("\"final\"", "") + stop(),
         {good_line_1,
          "set 2: input staged; stage-line copy \"copy c:\\KVRA\\D2.TXT  c:\\KVRA\\disc-line.dat\" ended with exit "
          "code 1; calculation ended with exit code 0, output written; output saved",
          good_final_line, "verdict 5: results suspect: set 2"},
         5},
        {"no command interpreter",
         start() + control(1) + copy_not_started(1, "stage-input") + copy_not_started(1, "stage-line") +
             calculation("1") + copy_not_started(1, "save") + good_final() + stop(),
         {"set 1: stage-input copy \"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT\" could not start the command "
          "interpreter C:\\NO\\cmd.exe; stage-line copy \"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat\" could not "
          "start the command interpreter C:\\NO\\cmd.exe; calculation ended with exit code 0, output written; "
          "save copy \"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt\" could not start the command "
          "interpreter C:\\NO\\cmd.exe",
          good_final_line, "verdict 5: results suspect: set 1"},
         5},
        {"calculation ending 7",
         start() + control(2) + good_set(1) + copy(2, "stage-input") + copy(2, "stage-line") + calculation("2", 7) +
             copy(2, "save") + good_final() + stop(),
         {good_line_1,
          "set 2: input staged; line staged; calculation ended with exit code 7, output written; output saved",
          good_final_line, "verdict 5: results suspect: set 2"},
         5},
        {"calculation ending 65535",
         start() + control(1) + copy(1, "stage-input") + copy(1, "stage-line") + calculation("1", 65535) +
             copy(1, "save") + good_final() + stop(),
         {"set 1: input staged; line staged; calculation ended with exit code 65535, output written; output saved",
          good_final_line, "verdict 5: results suspect: set 1"},
         5},
        {"output unchanged and output missing",
         start() + control(2) + copy(1, "stage-input") + copy(1, "stage-line") + calculation("1", 0, "unchanged") +
             copy(1, "save") + copy(2, "stage-input") + copy(2, "stage-line") + calculation("2", 0, "missing") +
             copy(2, "save", 1) + good_final() + stop(),
         {"set 1: input staged; line staged; calculation ended with exit code 0, output unchanged; output saved",
          "set 2: input staged; line staged; calculation ended with exit code 0, output missing; save copy \"copy "
          "c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut2.txt\" ended with exit code 1",
          good_final_line, "verdict 5: results suspect: set 1, set 2"},
         5},
        {"calculation not started",
         start() + control(2) + copy(1, "stage-input") + copy(1, "stage-line") + calculation_not_started("1") +
             copy(1, "save", 1) + copy(2, "stage-input") + copy(2, "stage-line") + calculation_not_started("2") +
             copy(2, "save", 1) + good_final() + stop(),
         {"set 1: input staged; line staged; calculation could not be started (C:\\KVRA\\NUVOR.EXE); save copy "
          "\"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt\" ended with exit code 1",
          "set 2: input staged; line staged; calculation could not be started (C:\\KVRA\\NUVOR.EXE); save copy "
          "\"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut2.txt\" ended with exit code 1",
          good_final_line, "verdict 2: a calculation could not be started: set 1, set 2"},
         2},
        {"strict stop at a copy",
         start() + control(3) + good_set(1) + copy(2, "stage-input") + copy(2, "stage-line", 1) +
             marker(false, "strict stop") + end(R"("status":3,"how":"strict stop","set":2,"step":"stage-line")"),
         {good_line_1,
          "set 2: input staged; stage-line copy \"copy c:\\KVRA\\D2.TXT  c:\\KVRA\\disc-line.dat\" ended with exit "
          "code 1; the run stopped here (strict stop at the stage-line step)",
          "set 3: not reached", "the final run: marker not written (strict stop)",
          "verdict 5: results suspect: set 2; strict stop in set 2 at the stage-line step"},
         5},
        {"strict stop at a calculation that could not start",
         start() + control(2) + copy(1, "stage-input") + copy(1, "stage-line") + calculation_not_started("1") +
             marker(false, "strict stop") + end(R"("status":3,"how":"strict stop","set":1,"step":"calculation")"),
         {"set 1: input staged; line staged; calculation could not be started (C:\\KVRA\\NUVOR.EXE); the run "
          "stopped here (strict stop at the calculation step)",
          "set 2: not reached", "the final run: marker not written (strict stop)",
          "verdict 2: a calculation could not be started: set 1"},
         2},
        {"run-time error at the marker",
         start() + control(1) + good_set(1) + final_program() + marker(false, "run-time error") +
             end(R"("status":1,"how":"run-time error","error":"F6415")"),
         {"set 1: input staged; line staged; calculation ended with exit code 0, output written; output saved",
          "the final run: final program ended with exit code 0; marker not written (run-time error)",
          "verdict 1: run-time error F6415 in the final run"},
         1},
        {"run-time error reading the control file",
         start() + end(R"("status":1,"how":"run-time error","error":"F6501")"),
         {"the final run: not reached", "verdict 1: run-time error F6501 before the first set"},
         1},
        {"exception in a set",
         start() + control(2) + good_set(1) + copy(2, "stage-input") +
             end(R"("status":3221225477,"how":"exception","code":3221225477)"),
         {good_line_1, "set 2: input staged", "the final run: not reached",
          "verdict 3: the run ended with exception 3221225477 (0xC0000005, access violation) in set 2"},
         3},
        {"start-up report",
         start() + end(R"("status":255,"how":"start-up report","error":"R6024")"),
         {"the final run: not reached", "verdict 3: the run ended with start-up report R6024 before the first set"},
         3},
        {"another end with a status",
         start() + control(1) + good_set(1) + good_final() + end(R"("status":1,"how":"stop")"),
         {good_line_1, good_final_line, "verdict 3: the run ended (stop) with status 1 in the final run"},
         3},
        {"no end line",
         start() + control(3) + good_set(1) + good_set(2),
         {good_line_1, good_line_2, "set 3: not reached", "the final run: not reached",
          "verdict 5: results suspect; " + no_end + "set 2"},
         5},
        {"truncated last line",
         start() + control(2) + good_set(1) + good_set(2) + good_final() + stop().substr(0, 60),
         {good_line_1, good_line_2, good_final_line, "verdict 5: results suspect; " + no_end + "the final run"},
         5},
        {"end line without its line end",
         start() + control(2) + good_set(1) + good_set(2) + good_final() + stop().substr(0, stop().size() - 1),
         {good_line_1, good_line_2, good_final_line, "verdict 5: results suspect; " + no_end + "the final run"},
         5},
        {"malformed last line",
         start() + control(2) + good_set(1) + good_set(2) + good_final() + "{\"time\":\"2026\",\"event\":\"end\",\"status\":0,\n",
         {good_line_1, good_line_2, good_final_line, "verdict 5: results suspect; " + no_end + "the final run"},
         5},
        {"end line lacking its status",
         start() + control(1) + good_set(1) + good_final() + end(R"("how":"stop")"),
         {good_line_1, good_final_line, "verdict 5: results suspect; " + no_end + "the final run"},
         5},
        {"a line in the middle that is no record",
         start() + control(1) + good_set(1) + "garbage\n" + good_final() + stop(),
         {good_line_1, good_final_line, "verdict 5: results suspect; line 7 is no journal record"},
         5},
        {"only the last of two runs counts",
         start() + control(1) + copy(1, "stage-input", 1) + end(R"("status":3221225477,"how":"exception","code":3221225477)") +
             start() + control(2) + good_set(1) + good_set(2) + good_final() + stop(),
         {good_line_1, good_line_2, good_final_line, "verdict 0: good run: set 1, set 2, the final run"},
         0},
        {"set count 0: the single run",
         start() + control(0) + calculation("\"single\"") + good_final() + stop(),
         {"the single run: calculation ended with exit code 0, output written", good_final_line,
          "verdict 0: good run: the single run, the final run"},
         0},
        {"twelve sets: the last two only calculate",
         start() + control(12) + good_set(1) + good_set(2) + calculation("11") + calculation("12") + good_final() + stop(),
         {good_line_1, good_line_2, "sets 3 to 10: not reached", "set 11: calculation ended with exit code 0, output written",
          "set 12: calculation ended with exit code 0, output written", good_final_line,
          "verdict 0: good run: set 1, set 2, set 11, set 12, the final run"},
         0},
        {"an end with no set at all", start() + stop(),
         {"the final run: not reached", "verdict 0: good run"},
         0},
        {"empty journal", "",
         {"the final run: not reached", "verdict 5: results suspect; " + no_end + "no set"},
         5, "the run has no start line"},
        {"strict stop at the final program, nothing else failed",
         start() + control(1) + good_set(1) + final_program(3) + marker(false, "strict stop") +
             end(R"("status":3,"how":"strict stop","set":"final","step":"final")"),
         {good_line_1,
          "the final run: final program ended with exit code 3; marker not written (strict stop); the run stopped "
          "here (strict stop at the final step)",
          "verdict 5: results suspect: the final run; the final program ended with exit code 3; strict stop in the "
          "final run at the final step"},
         5},
        // Without strict mode the run goes on to its marker, but what the final program makes is
        // not there: the results are suspect all the same.
        {"the final program not started, not strict",
         start() + control(1) + good_set(1) + final_not_started() + marker(true) + stop(),
         {good_line_1, "the final run: final program could not be started (C:\\KVRA\\ravolinex.exe); marker written",
          "verdict 5: results suspect: the final run; the final program could not be started "
          "(C:\\KVRA\\ravolinex.exe)"},
         5},
        // The final program's failure: what it should have made is not there, strict mode or not.
        {"the final program ending 1, not strict",
         start() + control(1) + good_set(1) + final_program(1) + marker(true) + stop(),
         {good_line_1, "the final run: final program ended with exit code 1; marker written",
          "verdict 5: results suspect: the final run; the final program ended with exit code 1"},
         5},
        {"the final program ending 1, strict",
         start() + control(1) + good_set(1) + final_program(1) + marker(false, "strict stop") +
             end(R"("status":3,"how":"strict stop","set":"final","step":"final")"),
         {good_line_1,
          "the final run: final program ended with exit code 1; marker not written (strict stop); the run stopped "
          "here (strict stop at the final step)",
          "verdict 5: results suspect: the final run; the final program ended with exit code 1; strict stop in the "
          "final run at the final step"},
         5},
        {"the final program not started, strict",
         start() + control(1) + good_set(1) + final_not_started() + marker(false, "strict stop") +
             end(R"("status":3,"how":"strict stop","set":"final","step":"final")"),
         {good_line_1,
          "the final run: final program could not be started (C:\\KVRA\\ravolinex.exe); marker not written (strict "
          "stop); the run stopped here (strict stop at the final step)",
          "verdict 5: results suspect: the final run; the final program could not be started "
          "(C:\\KVRA\\ravolinex.exe); strict stop in the final run at the final step"},
         5},
        // Begin lines before each step say nothing of their own while each step's line follows.
        {"a good run with its begin lines",
         start() + control(2) + good_set_begun(1) + good_set_begun(2) + begin_program("\"final\"", "final") +
             good_final() + stop(),
         {good_line_1, good_line_2, good_final_line, "verdict 0: good run: set 1, set 2, the final run"},
         0},
        // A run that ends on a begin line was killed, or hangs, in that very step.
        {"the journal ends during a calculation",
         start() + control(3) + good_set_begun(1) + good_set_begun(2) + begin_copy(3, "stage-input") +
             copy(3, "stage-input") + begin_copy(3, "stage-line") + copy(3, "stage-line") + begin_program("3", "calculation"),
         {good_line_1, good_line_2, "set 3: input staged; line staged; calculation begun, its end not recorded",
          "the final run: not reached",
          "verdict 5: results suspect; the run ended without an end line during set 3's calculation: it was killed "
          "or hung there"},
         5},
        {"the journal ends during a copy, its last line cut",
         start() + control(1) + begin_copy(1, "stage-input") + copy(1, "stage-input") + begin_copy(1, "stage-line") +
             copy(1, "stage-line").substr(0, 40),
         {"set 1: input staged; stage-line copy begun, its end not recorded", "the final run: not reached",
          "verdict 5: results suspect; the run ended without an end line during set 1's stage-line copy: it was "
          "killed or hung there"},
         5},
        {"the journal ends during the final program",
         start() + control(1) + good_set(1) + begin_program("\"final\"", "final", R"(C:\\KVRA\\ravolinex.exe)"),
         {good_line_1, "the final run: final program begun, its end not recorded",
          "verdict 5: results suspect; the run ended without an end line during the final run's final program: it "
          "was killed or hung there"},
         5},
        // A limit stop decides alone, before a calculation not started and a failed copy.
        {"a step limit stops a calculation",
         start() + control(3) + good_set(1) + copy(2, "stage-input") + copy(2, "stage-line") +
             calculation_not_started("2") + copy(2, "save", 1) + copy(3, "stage-input") + copy(3, "stage-line", 1) +
             begin_program("3", "calculation") + marker(false, "limit stop") +
             end(R"("status":6,"how":"limit stop","set":3,"step":"calculation","limit":"step","seconds":5,"ms":5012)"),
         {good_line_1,
          "set 2: input staged; line staged; calculation could not be started (C:\\KVRA\\NUVOR.EXE); save copy "
          "\"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut2.txt\" ended with exit code 1",
          "set 3: input staged; stage-line copy \"copy c:\\KVRA\\D3.TXT  c:\\KVRA\\disc-line.dat\" ended with exit "
          "code 1; the run stopped here (limit stop at the calculation step)",
          "the final run: marker not written (limit stop)",
          "verdict 6: limit stop in set 3 at the calculation step: the step limit of 5 seconds passed after 5012 ms "
          "and the step's processes were ended"},
         6},
        {"a run limit of one second strikes in a pause",
         start() + control(2, 1) + good_set(1) + pause("1", "") +
             end(R"("status":6,"how":"limit stop","set":1,"step":"pause","limit":"run","seconds":1,"ms":950)"),
         {good_line_1 + "; the run stopped here (limit stop at the pause step)", "set 2: not reached",
          "the final run: not reached",
          "verdict 6: limit stop in set 1 at the pause step: the run limit of 1 second passed after 950 ms and the "
          "step's processes were ended"},
         6},
        // A refused run is no orderly end: the child that could not join its job was ended unrun.
        {"a child refused its job",
         start() + control(2) + good_set(1) + copy(2, "stage-input") +
             end(R"("status":4,"how":"refused","set":2,"step":"stage-line","os_error":5)"),
         {good_line_1, "set 2: input staged; the run stopped here (refused at the stage-line step)",
          "the final run: not reached",
          "verdict 3: the run was refused in set 2 at the stage-line step: the step's process could not be put in "
          "the controller's job (error 5) and was ended before it ran"},
         3},
        {"a run refused at a pause: no watch for its run limit",
         start() + control(1, 1) + good_set(1) + pause("1", "") +
             end(R"("status":4,"how":"refused","set":1,"step":"pause","os_error":8)"),
         {good_line_1 + "; the run stopped here (refused at the pause step)", "the final run: not reached",
          "verdict 3: the run was refused in set 1 at the pause step: the watch of its run limit during the pause "
          "could not be started (error 8)"},
         3},
        {"a run refused before its first set", start() + end(R"("status":4,"how":"refused")"),
         {"the final run: not reached", "verdict 3: the run was refused (status 4) before the first set"},
         3},
        // Codes of 0xC0000000 and above are shown in hexadecimal too, with a well-known name.
        {"a calculation and a copy ending with exception codes, and an end with one",
         start() + control(1) + copy(1, "stage-input", 0xC000013A) + copy(1, "stage-line") + calculation("1", 0xC0000001) +
             copy(1, "save") + good_final() + end(R"("status":3221226505,"how":"stop")"),
         {"set 1: stage-input copy \"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT\" ended with exit code 3221225786 "
          "(0xC000013A, Ctrl+C or Ctrl+Break); line staged; calculation ended with exit code 3221225473 "
          "(0xC0000001), output written; output saved",
          good_final_line,
          "verdict 3: the run ended (stop) with status 3221226505 (0xC0000409, stack buffer overrun) in the final run"},
         3},
        {"a copy that did not start, whatever exit code it names",
         start() + control(1) +
             "{" + t + R"("event":"command","set":1,"role":"stage-input","command":"copy a b","interpreter":null,"started":false,"exit_code":0,"ms":0})" "\n" +
             copy(1, "stage-line") + calculation("1") + copy(1, "save") + good_final() + stop(),
         {"set 1: stage-input copy \"copy a b\" could not start a command interpreter; line staged; calculation ended "
          "with exit code 0, output written; output saved",
          good_final_line, "verdict 5: results suspect: set 1"},
         5},
        // Sets the control line did not promise are shown in their order; the gap before them too.
        {"a set past the promised count, and one of ten digits",
         start() + control(2) + good_set(1) + calculation("3") + calculation("4294967295") + good_final() + stop(),
         {good_line_1, "set 2: not reached", "set 3: calculation ended with exit code 0, output written",
          "set 4294967295: calculation ended with exit code 0, output written", good_final_line,
          "verdict 0: good run: set 1, set 3, set 4294967295, the final run"},
         0},
        {"only a line that is no record: a cut first line", "{\"time\":\"2026-12-13T09:05\n",
         {"the final run: not reached", "verdict 5: results suspect; " + no_end + "no set"},
         5, "the run has no start line"},
        {"escapes in texts, CR LF line ends, blank lines",
         "{" + t + R"("event":"start","strict":false})" "\r\n\n" + control(1) +
             "{" + t + R"("event":"command","set":1,"role":"stage-input","command":"copy \"a b\"\\x\u0041\t","interpreter":null,"started":false,"exit_code":null,"ms":0})" "\r\n" +
             good_final() + stop(),
         {"set 1: stage-input copy \"copy \"a b\"\\xA\t\" could not start a command interpreter", good_final_line,
          "verdict 5: results suspect: set 1"},
         5, "run started 2026-12-13T09:05:03.123Z, process not given"},
    };
    // The fixture resets once per TEST_F. This loop calls SetUp and TearDown itself, so each case
    // starts with no files and empty streams.
    for (const journal_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The journal is written into the fake file system byte for byte. This keeps unterminated,
        // cut and CR LF lines exactly as the case built them.
        fake::add_file("C:\\KVRA\\RUN.JSONL", c.journal);
        EXPECT_EQ(run("C:\\KVRA\\RUN.JSONL"), c.status);
        // Stream 1 is standard output: the set lines, then the verdict with the run name after ";
        // ".
        EXPECT_EQ(fake::os().streams[1].output, text_of(c.out, c.run));
        // Every case, the failing ones included, reports only on standard output; standard error
        // stays empty.
        EXPECT_EQ(fake::os().streams[2].output, "");
        // The journal is read and never rewritten, so its bytes after the check equal the case's.
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\RUN.JSONL"), c.journal);
        TearDown();
    }
}

TEST_F(journal_check_test, AJournalThatCannotBeReadRecordsNoEnd) {
    // With no file at that path the check still ends with 5. The verdict gives the read error, 2
    // here, rather than any set lines.
    EXPECT_EQ(run("C:\\KVRA\\NONE.JSONL"), 5u);
    EXPECT_EQ(fake::os().streams[1].output,
              "verdict 5: results suspect: the journal C:\\KVRA\\NONE.JSONL cannot be read (error 2), so the run's end "
              "is not recorded\r\n");
    // Reading a journal that is not there must not create it.
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\NONE.JSONL"));

    // This half needs a fresh fake platform, so SetUp is called again by hand; the fixture's own
    // TearDown clears it at the end.
    SetUp();
    fake::add_file("C:\\KVRA\\RUN.JSONL", start() + control(1) + good_set(1) + good_final() + stop());
    // The journal is well formed, but reading it is made to fail. The error 23 shown in the
    // verdict comes from this injection and not from the file.
    fake::inject({"read_file", 2, 23});
    EXPECT_EQ(run("C:\\KVRA\\RUN.JSONL"), 5u);
    EXPECT_EQ(fake::os().streams[1].output,
              "verdict 5: results suspect: the journal C:\\KVRA\\RUN.JSONL cannot be read (error 23), so the run's end "
              "is not recorded\r\n");
}

// --newer-than FILE: the journal's last run must have started no earlier than FILE was last
// written, to the millisecond; else, whatever the run did, the results are not known to be this
// run's. The start line's time above is this FILETIME.
TEST_F(journal_check_test, ALastRunOlderThanTheFileNamedIsResultsSuspect) {
    // A FILETIME counts 100-nanosecond units, so one millisecond is 10000 units and one day is
    // 864000000000. at_start + 9999 still falls in .123, while at_start + 10000 is .124.
    constexpr std::uint64_t at_start = 134416263031230000;  // 2026-12-13T09:05:03.123Z
    // A good journal whose single set and final run both pass. Only the --newer-than comparison
    // can change its verdict.
    const std::string journal = start() + control(1) + good_set(1) + good_final() + stop();
    // The set lines stay the same in every case here; the check only changes the verdict line that
    // follows them.
    const std::string good = good_line_1 + "\r\n" + good_final_line + "\r\n";
    // The prefix when the comparison cannot be made. The case appends why: the file cannot be
    // looked at, or the run's start or its time is missing.
    const std::string not_known = "verdict 5: results suspect: whether the journal's last run is newer than C:\\KVRA\\LOCK is not known: ";
    // Each case gives the journal, LOCK's last write time if the file should exist, and the exact
    // expected stdout including CR LF.
    const struct {
        const char* name;
        std::string journal;
        std::optional<std::uint64_t> written;  // C:\KVRA\LOCK's last write; nothing: no such file
        std::string out;
        std::uint32_t status;
    } cases[] = {
        {"written a day before", journal, at_start - 864000000000,
         good + "verdict 0: good run: set 1, the final run; " + the_run + "\r\n", 0},
        // The journal's time is cut to the millisecond: the same millisecond is not before it.
        {"written in the millisecond the run started", journal, at_start + 9999,
         good + "verdict 0: good run: set 1, the final run; " + the_run + "\r\n", 0},
        {"written a millisecond after the run started", journal, at_start + 10000,
         good + "verdict 5: results suspect: the journal's last run is older than C:\\KVRA\\LOCK: it started "
                "2026-12-13T09:05:03.123Z, before that file was last written (2026-12-13T09:05:03.124Z); " +
             the_run + "\r\n",
         5},
        {"a run-time error, written a year later", start() + end(R"("status":1,"how":"run-time error","error":"F6501")"),
         at_start + 315360000000000,
         "the final run: not reached\r\nverdict 5: results suspect: the journal's last run is older than C:\\KVRA\\LOCK: "
         "it started 2026-12-13T09:05:03.123Z, before that file was last written (2027-12-13T09:05:03.123Z); " +
             the_run + "\r\n",
         5},
        {"no such file", journal, std::nullopt, good + not_known + "C:\\KVRA\\LOCK cannot be looked at (error 2); " + the_run + "\r\n", 5},
        {"no start line", control(1) + good_set(1) + good_final() + stop(), 0,
         good + not_known + "the start of the run is not recorded; the run has no start line\r\n", 5},
        {"a start line without a time", R"({"event":"start","pid":7})" "\n" + control(1) + good_set(1) + good_final() + stop(), 0,
         good + not_known + "its start line gives no time; run started at a time not given, process 7\r\n", 5},
    };
    // The cases get their own SetUp and TearDown for the same reason as in the first test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake::add_file("C:\\KVRA\\RUN.JSONL", c.journal);
        // With no written time, LOCK is never created, which is how "no such file" gets error 2.
        if (c.written) {
            // The file's content does not matter; only its last write time, set on the next line,
            // is compared.
            fake::add_file("C:\\KVRA\\LOCK", "");
            // The fake keys its write times by the normalised path, so the key must be made the
            // same way the check looks the file up.
            fake::os().write_times[fake::normalise("C:\\KVRA\\LOCK")] = *c.written;
        }
        // The option rides in through the journal name, which run pastes unquoted into the command
        // line.
        EXPECT_EQ(run("C:\\KVRA\\RUN.JSONL --newer-than C:\\KVRA\\LOCK"), c.status);
        EXPECT_EQ(fake::os().streams[1].output, c.out);
        EXPECT_EQ(fake::os().streams[2].output, "");
        TearDown();
    }
}

// The product's table against the tests' own copy, row by row: a verdict added, dropped,
// renumbered or reworded on one side fails here. The numbers are told apart over every exit status
// a verdict could have (0 to 255), so a number the copy lacks cannot hide behind another row.
TEST_F(journal_check_test, TheVerdictTableIsTheTestsOwnCopy) {
    // ASSERT rather than EXPECT: with sizes that differ, the indexed loop below would read past
    // the shorter array.
    ASSERT_EQ(std::size(verdict_table), std::size(testing::expected_verdicts));
    for (std::size_t i = 0; i < std::size(verdict_table); ++i) {
        SCOPED_TRACE(i);
        // The number a verdict maps to must match the copy's row at the same place, so rows moved
        // around fail here too.
        EXPECT_EQ(number_of(verdict_table[i].which), testing::expected_verdicts[i].number);
        // Both the row's stored meaning and meaning_of for its verdict are compared, so the two
        // cannot drift apart within the product.
        EXPECT_EQ(verdict_table[i].meaning, testing::expected_verdicts[i].meaning);
        EXPECT_EQ(meaning_of(verdict_table[i].which), testing::expected_verdicts[i].meaning);
    }
    // Every status from 0 to 255 is counted on both sides. This catches a number the copy lacks
    // even when the row count matches.
    for (int n = 0; n <= 255; ++n) {
        int in_table = 0, in_copy = 0;
        // Each comparison adds 0 or 1, so in_table is how many rows map to n.
        for (const verdict_row& row : verdict_table) in_table += number_of(row.which) == n;
        for (const testing::expected_verdict& v : testing::expected_verdicts) in_copy += v.number == n;
        EXPECT_EQ(in_table, in_copy) << "status " << n;
        // A number may belong to at most one row in the product's table, so no exit status stands
        // for two verdicts.
        EXPECT_LE(in_table, 1) << "status " << n;
    }
}

}  // namespace
}  // namespace sc::check
