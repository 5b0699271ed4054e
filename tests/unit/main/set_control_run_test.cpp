// The whole sequence on the fake OS, from start-up to the exit: the order of the children, the
// console bytes, the files it leaves and its failures. Programs are C++ stand-ins; the command
// interpreter carries out "copy A  B" on the fake disk.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "shared/console_texts.h"
#include "support/fake_tool_chain.h"
#include "support/fresh_process.h"

namespace sc::setcontrol {
namespace {

using namespace sc::testing;
// Short alias for the stop line, so the expected console strings below stay readable.
const std::string& stop = stop_line;

const std::string shell = "C:\\WIN\\CMD.EXE";
const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";
const std::string final_program_path = "C:\\KVRA\\ravolinex.exe";

// Everything the children did, in order: "copy <command>", "NUVOR <argument part>", "final".
std::vector<std::string> events;
// When set, the interpreter also writes each command it carries out, and its line end, to the
// standard output it shares with the controller, as a real one may: the console records and the
// commands then show in one stream, in the order they happened.
bool commands_on_standard_output = false;

void install_tool_chain(std::map<std::string, std::uint32_t> nuvor_exit_by_set = {}) {
    fake::add_program(shell, [](const fake::spawned& s) {
        // Assumes the command line starts with the interpreter path exactly as written here; for
        // "C:\WIN\CMD.EXE /c copy a  b" the command is "copy a  b", and that text is what gets
        // recorded.
        std::string command = s.command_line.substr(shell.size() + 4);  // after " /c "
        events.push_back(command);
        if (commands_on_standard_output) fake::os().streams[1].output += command + "\r\n";
        std::istringstream words(command);
        std::string verb, from, to;
        // Stream extraction skips runs of blanks, so the double space the controller puts between
        // source and destination still reads as one separator; the verb itself is never checked.
        words >> verb >> from >> to;
        // A missing source gives exit status 1 and leaves the destination untouched, while the
        // command is still recorded in events above.
        if (!fake::has_file(from)) return 1u;
        fake::add_file(to, fake::file_bytes(from));
        return 0u;
    });
    fake::add_program(nuvor, [nuvor_exit_by_set](const fake::spawned& s) {
        // Records whatever follows the program path, so a call with no arguments shows as "NUVOR"
        // and one with " -s" as "NUVOR -s", matching set_events.
        events.push_back("NUVOR" + s.command_line.substr(nuvor.size()));
        // With no staged FSM.TXT, as when no set was staged, the calculation still writes "result
        // of none".
        std::string input = fake::has_file("C:\\KVRA\\FSM.TXT") ? fake::file_bytes("C:\\KVRA\\FSM.TXT") : "none";
        fake::add_file("C:\\KVRA\\DaridOut.txt", "result of " + input);
        auto code = nuvor_exit_by_set.find(input);
        return code == nuvor_exit_by_set.end() ? 0u : code->second;
    });
    fake::add_program(final_program_path, [](const fake::spawned& s) {
        events.push_back("final" + s.command_line.substr(final_program_path.size()));
        return 0u;
    });
    // Set k gets FSMk.TXT holding "set k" and Dk.TXT holding "line k"; these texts are what the
    // exit-status map keys and the DaridOut checks compare against.
    for (int k = 1; k <= 12; ++k) {
        fake::add_file("C:\\KVRA\\FSM" + std::to_string(k) + ".TXT", "set " + std::to_string(k));
        fake::add_file("C:\\KVRA\\D" + std::to_string(k) + ".TXT", "line " + std::to_string(k));
    }
}

// Expected child events for set k. Sets 1 to 10 are staged by two copies and saved by one; higher
// sets only calculate. Set 1 calls the calculation bare, later sets with -s. For k = 2: copy FSM2,
// copy D2, "NUVOR -s", copy DaridOut.txt to DaridOut2.txt. With calculated false the calculation
// entry is dropped, for runs where it cannot start.
std::vector<std::string> set_events(int k, bool calculated = true) {
    std::string n = std::to_string(k);
    std::vector<std::string> e;
    if (k <= 10) {
        e.push_back("copy c:\\KVRA\\FSM" + n + ".TXT  c:\\KVRA\\FSM.TXT");
        e.push_back("copy c:\\KVRA\\D" + n + ".TXT  c:\\KVRA\\disc-line.dat");
    }
    if (calculated) e.push_back(k == 1 ? "NUVOR" : "NUVOR -s");
    if (k <= 10) e.push_back("copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + n + ".txt");
    return e;
}
// Sets 1 to sets in order, then "final"; for zero or fewer sets the loop is empty and only
// {"final"} remains.
std::vector<std::string> events_of_sets(int sets, bool calculated = true) {
    std::vector<std::string> all;
    for (int k = 1; k <= sets; ++k)
        for (const std::string& e : set_events(k, calculated)) all.push_back(e);
    all.push_back("final");
    return all;
}

class SetControlRun : public ::testing::Test {
protected:
    // Both globals are cleared here because the table-driven tests below call SetUp and TearDown
    // by hand for each case, so every case starts on a fresh fake OS with an empty event list.
    void SetUp() override {
        testing::reset_everything();
        events.clear();
        commands_on_standard_output = false;
        fake::add_folder("C:\\WIN");
        fake::os().environment = std::vector<std::string>{"COMSPEC=" + shell, "PATH=C:\\WIN"};
    }
    void TearDown() override { testing::reset_everything(); }
    // The process as the entry runs it, to its end; its exit status.
    static std::uint32_t run(const std::string& replies = "") { return run_controller(replies); }
    // Stream 1 is standard output and stream 2 standard error of the fake process.
    static std::string out() { return fake::os().streams[1].output; }
    static std::string err() { return fake::os().streams[2].output; }
};

// Monitor mode with two sets: three replies answer the prompt after each set and the one after the
// end of the run. The marker FLAG1.TXT is written and the control file is left as it was.
TEST_F(SetControlRun, MonitorModeRoadOfTwoSets) {
    install_tool_chain();
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "2 1\r\n");
    EXPECT_EQ(run("\r\n\r\n\r\n"), 0u);
    EXPECT_EQ(out(), start_record(1) + crlf + end_record(1) + crlf + prompt + crlf + start_record(2) + crlf +
                         end_record(2) + crlf + prompt + crlf + run_end + crlf + prompt + crlf + stop + crlf);
    EXPECT_EQ(err(), "");
    EXPECT_EQ(events, events_of_sets(2));
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\DaridOut1.txt"), "result of set 1");
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\DaridOut2.txt"), "result of set 2");
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\CONTROL.TXT"), "2 1\r\n");
}

// The console records and the commands in one stream: each set's copies come before its start
// record, and its saving copy after its end record and before its pause.
TEST_F(SetControlRun, ConsoleRecordsAndCommandsComeInTheirOrder) {
    auto line = [](const std::string& command) { return command + "\r\n"; };
    auto staging = [&](int k) {
        const std::string n = std::to_string(k);
        return line("copy c:\\KVRA\\FSM" + n + ".TXT  c:\\KVRA\\FSM.TXT") +
               line("copy c:\\KVRA\\D" + n + ".TXT  c:\\KVRA\\disc-line.dat");
    };
    auto saving = [&](int k) {
        return line("copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + std::to_string(k) + ".txt");
    };
    // With monitor off ("2 0") only the interpreter's own command lines reach the stream, followed
    // by the stop text with no line end after it.
    const struct {
        const char* control;
        std::string replies;
        std::string out;
    } cases[] = {
        {"2 1", "\r\n\r\n\r\n",
         staging(1) + start_record(1) + crlf + end_record(1) + saving(1) + crlf + prompt + staging(2) + crlf +
             start_record(2) + crlf + end_record(2) + saving(2) + crlf + prompt + crlf + run_end + crlf + prompt + crlf +
             stop + crlf},
        {"2 0", "", staging(1) + saving(1) + staging(2) + saving(2) + stop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        SetUp();
        commands_on_standard_output = true;
        install_tool_chain();
        fake::add_file("C:\\KVRA\\CONTROL.TXT", std::string(c.control) + "\r\n");
        EXPECT_EQ(run(c.replies), 0u);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
        EXPECT_EQ(events, events_of_sets(2));
        TearDown();
    }
}

struct quiet_case {
    const char* name;
    std::string control;
    std::vector<std::string> events;
};

// Every monitor value other than 1 runs quietly, and a comma works as the separator. Set count 0
// still runs the calculation once, bare and without staging; a negative count skips it. Standard
// output is exactly the stop text.
TEST_F(SetControlRun, RunsWithoutMonitorPrintNothingButTheStop) {
    const quiet_case cases[] = {
        {"monitor 0", "3 0", events_of_sets(3)},
        {"monitor 2", "1 2", events_of_sets(1)},
        {"monitor -1", "1,-1", events_of_sets(1)},
        {"twelve sets", "12 0", events_of_sets(12)},
        {"set count 0", "0 0", {"NUVOR", "final"}},
        {"negative set count", "-5 0", {"final"}},
        {"monitor flag left empty", "2,,", events_of_sets(2)},
    };
    for (const quiet_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        install_tool_chain();
        fake::add_file("C:\\KVRA\\CONTROL.TXT", c.control + "\r\n");
        EXPECT_EQ(run(), 0u);
        EXPECT_EQ(out(), stop);
        EXPECT_EQ(err(), "");
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
        TearDown();
    }
}

// With no sets in monitor mode, the only record is the end of the run, and the single reply
// answers its prompt.
TEST_F(SetControlRun, SetCountZeroInMonitorModeHasOnlyTheEndOfRun) {
    install_tool_chain();
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "0 1\r\n");
    EXPECT_EQ(run("\r\n"), 0u);
    EXPECT_EQ(out(), run_end + crlf + prompt + crlf + stop + crlf);
    EXPECT_EQ(events, (std::vector<std::string>{"NUVOR", "final"}));
}

// Removing both the program entry and its file makes the calculation unable to start. Each set
// then prints the abnormal line and a prompt even with monitor off, taking one reply each, and the
// saving copy is still attempted. It fails on a missing DaridOut.txt, yet the run exits 0.
TEST_F(SetControlRun, ProgramThatCannotStartIsReportedInEveryMode) {
    install_tool_chain();
    fake::os().programs.erase(fake::normalise(nuvor));
    fake::os().files.erase(fake::normalise(nuvor));
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "2 0\r\n");
    EXPECT_EQ(run("\r\n\r\n"), 0u);
    EXPECT_EQ(out(), abnormal + crlf + prompt + crlf + abnormal + crlf + prompt + crlf + stop + crlf);
    EXPECT_EQ(events, events_of_sets(2, false));
}

// With set count 0 the unstartable calculation produces no abnormal report, only the stop text.
TEST_F(SetControlRun, SetCountZeroNeverReportsAProgramThatCannotStart) {
    install_tool_chain();
    fake::os().programs.erase(fake::normalise(nuvor));
    fake::os().files.erase(fake::normalise(nuvor));
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "0 0\r\n");
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(out(), stop);
}

// Sets 1 and 2 exit with 65535 and 4294967295, whose low 16 bits are all ones, so each gets the
// abnormal line and its own prompt. Sets 3 and 4 exit with 65536 and 32768 and do not. That makes
// seven prompts in all: four after the sets, two after the reports and one after the end of the
// run.
TEST_F(SetControlRun, ExitStatusesWhoseLow16BitsAreAllOnesCountAsNotStarted) {
    install_tool_chain({{"set 1", 65535u}, {"set 2", 4294967295u}, {"set 3", 65536u}, {"set 4", 32768u}});
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "4 1\r\n");
    EXPECT_EQ(run(std::string(7 * 2, '\n')), 0u);
    std::string expected;
    for (int k = 1; k <= 4; ++k) {
        // Each set after the first begins with a line end that follows the previous set's prompt.
        expected += (k == 1 ? "" : crlf) + start_record(k) + crlf;
        if (k <= 2) expected += abnormal + crlf + prompt + crlf;
        expected += end_record(k) + crlf + prompt;
    }
    expected += crlf + run_end + crlf + prompt + crlf + stop + crlf;
    EXPECT_EQ(out(), expected);
}

// A calculation that ran but whose end cannot be learned has no status: it is reported like one
// that could not start, with its pause, and the run goes on.
TEST_F(SetControlRun, ACalculationWhoseWaitFailsIsReportedAsAnAbnormalEnd) {
    struct {
        const char* op;
        std::string control;
        std::string replies;
        std::string out;
    } const cases[] = {
        {"wait_for_process", "1 0", "\r\n", abnormal + crlf + prompt + crlf + stop + crlf},
        {"get_exit_code", "1 0", "\r\n", abnormal + crlf + prompt + crlf + stop + crlf},
        {"wait_for_process", "1 1", "\r\n\r\n\r\n",
         start_record(1) + crlf + abnormal + crlf + prompt + crlf + end_record(1) + crlf + prompt + crlf + run_end +
             crlf + prompt + crlf + stop + crlf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " with " + c.control);
        SetUp();
        install_tool_chain();
        fake::add_file("C:\\KVRA\\CONTROL.TXT", c.control + "\r\n");
        // Exactly one failure is injected, with code 6, and the checks below expect the failure
        // log to hold only it, with the saving copy and the final program still run.
        fake::inject({c.op, 3, 6 /* invalid handle */});  // after the two staging copies
        EXPECT_EQ(run(c.replies), 0u);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
        EXPECT_EQ(events, events_of_sets(1));
        EXPECT_EQ(fake::os().failures.size(), 1u);
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
        TearDown();
    }
}

// A table row for a run that must exit 1; arrange shapes the fake disk before the run.
struct failure_case {
    const char* name;
    std::function<void()> arrange;
    std::string replies;
    std::string out;
    std::string err;
    std::vector<std::string> events;
};

// Each report starts with a line end on standard error and takes the place of the stop text. A
// missing control file is created empty and then read to its end. A single number also reads to
// the end. A 3.5 fails as an invalid character, and a missing folder fails at the open. A leftover
// marker lets the whole run finish before the marker's open fails.
TEST_F(SetControlRun, FailuresEndTheRunWithTheirReport) {
    const failure_case cases[] = {
        {"control file missing: created empty, then the end of it",
         [] {},
         "",
         "",
         "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n",
         {}},
        {"control file with one number",
         [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "2\r\n"); },
         "",
         "",
         "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n",
         {}},
        {"control file with 3.5",
         [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "3.5 1\r\n"); },
         "",
         "",
         "\r\nrun-time error F6101: READ(C:\\KVRA\\CONTROL.TXT)\r\n- invalid character in a number\r\n",
         {}},
        {"folder missing",
         [] { fake::os().folders.erase(fake::normalise("C:\\KVRA")); },
         "",
         "",
         "\r\nrun-time error F6416: OPEN(C:\\KVRA\\CONTROL.TXT)\r\n- file or folder not found\r\n",
         {}},
        {"marker left from an earlier run, monitor mode",
         [] {
             fake::add_file("C:\\KVRA\\CONTROL.TXT", "1 1\r\n");
             fake::add_file("C:\\KVRA\\FLAG1.TXT", "old");
         },
         "\r\n\r\n",
         start_record(1) + crlf + end_record(1) + crlf + prompt + crlf + run_end + crlf + prompt + crlf,
         "\r\nrun-time error F6415: OPEN(C:\\KVRA\\FLAG1.TXT)\r\n- file already exists\r\n",
         events_of_sets(1)},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        install_tool_chain();
        c.arrange();
        EXPECT_EQ(run(c.replies), 1u);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), c.err);
        EXPECT_EQ(events, c.events);
        TearDown();
    }
    // The missing control file is left behind, empty.
    SetUp();
    install_tool_chain();
    // The exit status is not checked here, only the file the failed run leaves behind.
    run();
    EXPECT_TRUE(fake::has_file("C:\\KVRA\\CONTROL.TXT"));
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\CONTROL.TXT"), "");
}

// "-1 0" runs no sets and prints nothing but the stop text. The fake call log must show the marker
// text passed to write_file exactly once.
TEST_F(SetControlRun, MarkerReachesItsFileInOneWriteAtItsClose) {
    install_tool_chain();
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "-1 0\r\n");
    EXPECT_EQ(run(), 0u);
    int marker_writes = 0;
    for (const fake::call& c : fake::os().calls)
        if (c.op == "write_file" && c.text == " OK\r\n") ++marker_writes;
    EXPECT_EQ(marker_writes, 1);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
}

TEST_F(SetControlRun, DiskFullAtTheMarkersCloseIsReportedAndTheExitTriesOnceMore) {
    install_tool_chain();
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "-1 0\r\n");
    // The first write_file call fails as disk full, so the close reports it and the stop text
    // never appears. The marker still ends up holding its text, which only a later write can have
    // put there.
    fake::inject({"write_file", 1, 112 /* disk full */});
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(err(), "\r\nrun-time error F6422: CLOSE(C:\\KVRA\\FLAG1.TXT)\r\n- disk full\r\n");
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
}

}  // namespace
}  // namespace sc::setcontrol
