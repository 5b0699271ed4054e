// The run journal on the fake OS: whole journals of whole runs, the journal's failures, and that
// a journal changes nothing else of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "shared/console_texts.h"
#include "support/fake_tool_chain.h"
#include "support/fresh_process.h"

namespace sc {
namespace {

using namespace sc::testing;

const std::string journal_file = "C:\\KVRA\\logs\\run.jsonl";
const std::string journal_variable = "SETCONTROL_JOURNAL=" + journal_file;

// Every line of the fake's fixed clock begins the same way.
std::string line(const std::string& event, const std::string& fields) {
    return R"({"time":"2026-12-13T09:30:15.250Z","event":")" + event + "\"" + fields + "}\n";
}
std::string start_line(bool strict) {
    return line("start", R"(,"version":")" SC_PROJECT_VERSION R"(","pid":4242,"path":"C:\\KVRA\\setcontrol.exe","strict":)" +
                             std::string(strict ? "true" : "false"));
}
std::string control_line(const std::string& count, const std::string& flag) {
    return line("control", R"(,"set_count":)" + count + R"(,"monitor_flag":)" + flag);
}
// The line a step begins with, so that a run killed or hung there is seen to be there.
std::string begin_command(const std::string& set, const std::string& role, const std::string& command) {
    return line("begin", R"(,"set":)" + set + R"(,"step":")" + role + R"(","command":")" + command + "\"");
}
std::string begin_program(const std::string& set, const std::string& step, const std::string& path,
                          const std::string& arguments) {
    return line("begin", R"(,"set":)" + set + R"(,"step":")" + step + R"(","path":")" + path + R"(","arguments":")" +
                             arguments + "\"");
}
std::string begin_calculation(const std::string& set, const std::string& arguments = "") {
    return begin_program(set, "calculation", R"(C:\\KVRA\\NUVOR.EXE)", arguments);
}
std::string begin_final() { return begin_program(R"("final")", "final", R"(C:\\KVRA\\ravolinex.exe)", ""); }
std::string copy_line(const std::string& set, const std::string& role, const std::string& command, int code) {
    return begin_command(set, role, command) + line("command", R"(,"set":)" + set + R"(,"role":")" + role + R"(","command":")" + command +
                               R"(","interpreter":"C:\\WIN\\CMD.EXE","started":true,"exit_code":)" +
                               std::to_string(code) + R"(,"ms":5)");
}
std::string stage_input(int k, int code = 0) {
    std::string n = std::to_string(k);
    return copy_line(n, "stage-input", R"(copy c:\\KVRA\\FSM)" + n + R"(.TXT  c:\\KVRA\\FSM.TXT)", code);
}
std::string stage_line(int k, int code = 0) {
    std::string n = std::to_string(k);
    return copy_line(n, "stage-line", R"(copy c:\\KVRA\\D)" + n + R"(.TXT  c:\\KVRA\\disc-line.dat)", code);
}
std::string save(int k, int code = 0) {
    std::string n = std::to_string(k);
    return copy_line(n, "save", R"(copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut)" + n + ".txt", code);
}
std::string calculation(const std::string& set, const std::string& arguments, const std::string& code,
                        const std::string& status, const std::string& output) {
    return begin_program(set, "calculation", R"(C:\\KVRA\\NUVOR.EXE)", arguments) + line("program", R"(,"set":)" + set + R"(,"path":"C:\\KVRA\\NUVOR.EXE","arguments":")" + arguments +
                               R"(","started":true,"exit_code":)" + code + R"(,"status":)" + status +
                               R"(,"ms":40,"output":")" + output + "\"");
}
std::string final_line() {
    return begin_program(R"("final")", "final", R"(C:\\KVRA\\ravolinex.exe)", "") + line("program",
                R"(,"set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"","started":true,"exit_code":0,"status":0,"ms":7)");
}
std::string pause_line(const std::string& set, const std::string& reply, bool run) {
    return line("pause", R"(,"set":)" + set + R"(,"reply":")" + reply + R"(","too_long":false,"run":)" +
                             (run ? "true" : "false"));
}
const std::string marker_written = line("marker", R"(,"written":true)");
const std::string stop_end = line("end", R"(,"status":0,"how":"stop")");

class run_journal : public ::testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }
    static void lay_out(int sets, const std::string& control, std::map<std::string, calculation_behaviour> by_input = {}) {
        reset_everything();
        install_fake_tool_chain(sets, std::move(by_input));
        fake::add_folder("C:\\KVRA\\logs");
        fake::add_file("C:\\KVRA\\CONTROL.TXT", control);
    }
    static void with_journal() { fake::os().environment->push_back(journal_variable); }
    static std::uint32_t run(const std::string& replies = "") { return run_controller(replies); }
    static std::string journal() { return fake::file_bytes(journal_file); }
};

TEST_F(run_journal, AMonitorRunWithARepliedCommandIsJournalledStepByStep) {
    lay_out(2, "2 1\r\n");
    with_journal();
    EXPECT_EQ(run("dir\r\n\r\n\r\n"), 0u);
    EXPECT_EQ(journal(), start_line(false) + control_line("2", "1") + stage_input(1) + stage_line(1) +
                             calculation("1", "", "0", "0", "written") + save(1) + pause_line("1", "dir", true) +
                             copy_line("1", "reply", "dir", 1) + stage_input(2) + stage_line(2) +
                             calculation("2", "-s", "0", "0", "written") + save(2) + pause_line("2", "", false) +
                             final_line() + pause_line(R"("final")", "", false) + marker_written + stop_end);
}

// The runs that end with status 0 and a marker today, whose results are not their sets' own:
// the journal says which step failed.
TEST_F(run_journal, RunsWhoseSetsAreNotTheirOwnSayWhichStepFailed) {
    struct journal_case {
        const char* name;
        std::map<std::string, calculation_behaviour> by_input;
        bool remove_d2 = false;
        std::string set2;  // the lines of set 2
    } const cases[] = {
        {"D2.TXT missing", {}, true,
         stage_input(2) + stage_line(2, 1) + calculation("2", "-s", "0", "0", "written") + save(2)},
        {"calculation ends with 7", {{"set 2", {7, true}}}, false,
         stage_input(2) + stage_line(2) + calculation("2", "-s", "7", "7", "written") + save(2)},
        // Its low 16 bits read as -1: ABNORMAL END and its pause, although it ran.
        {"calculation ends with 65535", {{"set 2", {65535, true}}}, false,
         stage_input(2) + stage_line(2) + calculation("2", "-s", "65535", "-1", "written") +
             pause_line("2", "", false) + save(2)},
        {"calculation ends with 4294967295", {{"set 2", {4294967295u, true}}}, false,
         stage_input(2) + stage_line(2) + calculation("2", "-s", "4294967295", "-1", "written") +
             pause_line("2", "", false) + save(2)},
        {"calculation writes no output", {{"set 2", {0, false}}}, false,
         stage_input(2) + stage_line(2) + calculation("2", "-s", "0", "0", "unchanged") + save(2)},
    };
    for (const journal_case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_out(3, "3 0\r\n", c.by_input);
        if (c.remove_d2) fake::os().files.erase(fake::normalise("C:\\KVRA\\D2.TXT"));
        with_journal();
        EXPECT_EQ(run("\r\n\r\n\r\n"), 0u);
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
        EXPECT_EQ(journal(), start_line(false) + control_line("3", "0") + stage_input(1) + stage_line(1) +
                                 calculation("1", "", "0", "0", "written") + save(1) + c.set2 + stage_input(3) +
                                 stage_line(3) + calculation("3", "-s", "0", "0", "written") + save(3) + final_line() +
                                 marker_written + stop_end);
    }
}

TEST_F(run_journal, AnOutputThatWasNeverThereIsMissingAndOneRewrittenTheSameIsWritten) {
    // Set count 0: the single run, whose output is judged like a set's.
    lay_out(0, "0 0\r\n", {{"none", {0, false}}});
    with_journal();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(journal(), start_line(false) + control_line("0", "0") +
                             calculation(R"("single")", "", "0", "0", "missing") + final_line() + marker_written +
                             stop_end);

    // Same bytes, but written again during the run: its last-write time tells.
    lay_out(1, "1 0\r\n");
    fake::add_file("C:\\KVRA\\DaridOut.txt", "result of set 1");
    with_journal();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(journal(), start_line(false) + control_line("1", "0") + stage_input(1) + stage_line(1) +
                             calculation("1", "", "0", "0", "written") + save(1) + final_line() + marker_written +
                             stop_end);
}

TEST_F(run_journal, ACalculationThatCannotStartAndAFailedEndAreJournalled) {
    lay_out(1, "1 0\r\n");
    fake::os().programs.erase(fake::normalise(fake_nuvor));
    fake::os().files.erase(fake::normalise(fake_nuvor));
    fake::add_file("C:\\KVRA\\FLAG1.TXT", "old");
    with_journal();
    EXPECT_EQ(run("\r\n"), 1u);
    EXPECT_EQ(journal(),
              start_line(false) + control_line("1", "0") + stage_input(1) + stage_line(1) +
                  begin_calculation("1") + line("program",
                       R"(,"set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":false,"exit_code":null,"os_error":3,"status":-1,"ms":0,"output":"missing")") +
                  pause_line("1", "", false) + save(1, 1) + final_line() +
                  line("marker", R"(,"written":false,"reason":"run-time error")") +
                  line("end", R"(,"status":1,"how":"run-time error","error":"F6415")"));
}

TEST_F(run_journal, ExceptionsAndStartUpReportsEndTheJournalWithTheirCode) {
    lay_out(1, "1 0\r\n");
    with_journal();
    fake::add_program(fake_nuvor, [](const fake::spawned&) {
        fake::raise_unhandled_exception(0xC0000005u);
        return 0u;
    });
    EXPECT_EQ(run(), 0xC0000005u);
    EXPECT_EQ(journal(), start_line(false) + control_line("1", "0") + stage_input(1) + stage_line(1) + begin_calculation("1") +
                             line("marker", R"(,"written":false,"reason":"exception")") +
                             line("end", R"(,"status":3221225477,"how":"exception","code":3221225477)"));

    // The exit-routine table is the one start-up table made after the journal is open: failing
    // each allocation in turn finds the run that ends with its report.
    bool reported = false;
    for (int n = 1; n <= 12 && !reported; ++n) {
        lay_out(1, "1 0\r\n");
        with_journal();
        fake::inject({"allocate", n, 8});
        if (run() != 255u || journal().empty()) continue;
        reported = true;
        EXPECT_EQ(journal(), start_line(false) + line("marker", R"(,"written":false,"reason":"start-up report")") +
                                 line("end", R"(,"status":255,"how":"start-up report","error":"R6024")"));
    }
    EXPECT_TRUE(reported);
}

TEST_F(run_journal, TextsAreUtf8FromTheCodePageAndEscaped) {
    lay_out(1, "1 1\r\n");
    with_journal();
    fake::os().module_path = "C:\\Pr\xE9ts\\\"set\"\x01.exe";
    EXPECT_EQ(run("d\xE9j\xE0\t\r\n\r\n"), 0u);
    const std::string utf8_reply = "d\xC3\xA9j\xC3\xA0";
    EXPECT_EQ(journal(),
              line("start", R"(,"version":")" SC_PROJECT_VERSION R"(","pid":4242,"path":"C:\\Pr)" "\xC3\xA9" R"(ts\\\"set\"\u0001.exe","strict":false)") +
                  control_line("1", "1") + stage_input(1) + stage_line(1) + calculation("1", "", "0", "0", "written") +
                  save(1) + pause_line("1", utf8_reply + "\\t", true) + copy_line("1", "reply", utf8_reply, 1) +
                  final_line() + pause_line(R"("final")", "", false) + marker_written + stop_end);
}

// The time is the clock's own, each part padded to its width: a clock with one-digit parts shows
// whether each is padded as wide as it must be, and no wider.
TEST_F(run_journal, EachPartOfTheTimeIsPaddedToItsOwnWidth) {
    lay_out(0, "0 0\r\n");
    fake::os().utc = {987, 1, 2, 3, 4, 5, 7};
    fake::os().programs.erase(fake::normalise(fake_nuvor));  // no calculation: fewer lines
    fake::os().files.erase(fake::normalise(fake_nuvor));
    with_journal();
    EXPECT_EQ(run("\r\n"), 0u);
    std::string expected = start_line(false) + control_line("0", "0") +
                           begin_calculation(R"("single")") +
                           line("program", R"(,"set":"single","path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":false,"exit_code":null,"os_error":3,"status":-1,"ms":0,"output":"missing")") +
                           final_line() + marker_written + stop_end;
    // The same lines at the clock's other time.
    const std::string usual = "2026-12-13T09:30:15.250Z";
    for (std::size_t at = expected.find(usual); at != std::string::npos; at = expected.find(usual, at))
        expected.replace(at, usual.size(), "0987-01-02T03:04:05.007Z");
    EXPECT_EQ(journal(), expected);
}

// A child that ran but whose end could not be learned: started, with no exit code, and the status
// the sequence sees for a start that failed.
TEST_F(run_journal, AChildWhoseEndIsLostHasNoExitCode) {
    lay_out(1, "1 0\r\n");
    with_journal();
    fake::inject({"wait_for_process", 3, 6});  // the calculation's: after the two staging copies
    EXPECT_EQ(run("\r\n"), 0u);
    EXPECT_EQ(journal(),
              start_line(false) + control_line("1", "0") + stage_input(1) + stage_line(1) +
                  begin_calculation("1") + line("program",
                       R"(,"set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":true,"exit_code":null,"os_error":6,"status":-1,"ms":40,"output":"written")") +
                  pause_line("1", "", false) + save(1) + final_line() + marker_written + stop_end);
}

// An interpreter that is there but whose start the OS refuses is named, as the last one tried,
// with started false; the fallback found in PATH is refused too.
TEST_F(run_journal, ARefusedInterpreterIsNamedAndDidNotStart) {
    lay_out(1, "1 0\r\n");
    with_journal();
    fake::inject({"create_process", 1, 5, 0, false, true});
    EXPECT_EQ(run("\r\n"), 0u);
    const std::string refused = R"(","interpreter":"C:\\WIN\\cmd.exe","started":false,"exit_code":null,"os_error":5,"ms":0)";
    EXPECT_EQ(journal(),
              start_line(false) + control_line("1", "0") +
                  begin_command("1", "stage-input", R"(copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT)") + line("command", R"(,"set":1,"role":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT)" + refused) +
                  begin_command("1", "stage-line", R"(copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat)") + line("command", R"(,"set":1,"role":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat)" + refused) +
                  begin_calculation("1") + line("program",
                       R"(,"set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":false,"exit_code":null,"os_error":5,"status":-1,"ms":0,"output":"missing")") +
                  pause_line("1", "", false) +
                  begin_command("1", "save", R"(copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt)") + line("command", R"(,"set":1,"role":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt)" + refused) +
                  begin_final() + line("program",
                       R"(,"set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"","started":false,"exit_code":null,"os_error":5,"status":-1,"ms":0)") +
                  marker_written + stop_end);
}

// No interpreter at all to try (no COMSPEC, no cmd.exe in PATH): each command names none, as null,
// and did not start.
TEST_F(run_journal, ACommandWithNoInterpreterToTryNamesNone) {
    lay_out(1, "1 0\r\n");
    fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN"};
    fake::os().files.erase(fake::normalise(fake_shell));
    with_journal();
    EXPECT_EQ(run("\r\n"), 0u);
    const std::string none = R"(","interpreter":null,"started":false,"exit_code":null,"os_error":2,"ms":0)";
    EXPECT_EQ(journal(),
              start_line(false) + control_line("1", "0") +
                  begin_command("1", "stage-input", R"(copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT)") + line("command", R"(,"set":1,"role":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT)" + none) +
                  begin_command("1", "stage-line", R"(copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat)") + line("command", R"(,"set":1,"role":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat)" + none) +
                  calculation("1", "", "0", "0", "written") +
                  begin_command("1", "save", R"(copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt)") + line("command", R"(,"set":1,"role":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt)" + none) +
                  final_line() + marker_written + stop_end);
}

// A reply too long to take is no reply (null), and a reply is journalled whole, past a zero byte
// that ends the command it would be.
TEST_F(run_journal, ATooLongReplyIsNullAndAReplyIsJournalledWhole) {
    lay_out(1, "1 1\r\n");
    with_journal();
    EXPECT_EQ(run(std::string(129, 'x') + "\r\n" + std::string("x\0yz\r\n", 6)), 0u);
    EXPECT_EQ(journal(), start_line(false) + control_line("1", "1") + stage_input(1) + stage_line(1) +
                             calculation("1", "", "0", "0", "written") + save(1) +
                             line("pause", R"(,"set":1,"reply":null,"too_long":true,"run":false)") + final_line() +
                             line("pause", R"(,"set":"final","reply":"x\u0000yz","too_long":false,"run":false)") +
                             marker_written + stop_end);
}

// Output that cannot be written at the very end turns the run's status 0 into 1: the journal's
// end line, written after it, says 1.
TEST_F(run_journal, AFailureAtExitIsInTheEndLinesStatus) {
    // The line end written at exit is the run's last write to standard output.
    lay_out(1, "1 1\r\n");
    with_journal();
    EXPECT_EQ(run("\r\n\r\n"), 0u);
    const int writes = fake::count_calls("write_file", fake::std_handle(1));

    lay_out(1, "1 1\r\n");
    with_journal();
    fake::inject({"write_file", writes, 112, 0, false, false, fake::std_handle(1)});
    EXPECT_EQ(run("\r\n\r\n"), 1u);
    EXPECT_EQ(fake::os().streams[2].output, "\r\nrun-time error F6422: CLOSE(CON)\r\n- disk full\r\n");
    EXPECT_EQ(journal(), start_line(false) + control_line("1", "1") + stage_input(1) + stage_line(1) +
                             calculation("1", "", "0", "0", "written") + save(1) + pause_line("1", "", false) +
                             final_line() + pause_line(R"("final")", "", false) + marker_written +
                             line("end", R"(,"status":1,"how":"run-time error","error":"F6422")"));
}

// Runs that share a journal each add their lines after the lines already there.
TEST_F(run_journal, ASecondRunAppendsToTheJournal) {
    lay_out(1, "1 0\r\n");
    with_journal();
    EXPECT_EQ(run(), 0u);
    const std::string first = journal();
    const std::string one_run = start_line(false) + control_line("1", "0") + stage_input(1) + stage_line(1) +
                                calculation("1", "", "0", "0", "written") + save(1) + final_line() + marker_written +
                                stop_end;
    EXPECT_EQ(first, one_run);
    fake::os().files.erase(fake::normalise("C:\\KVRA\\FLAG1.TXT"));
    reset_process();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(journal(), one_run + one_run);
}

// The journal changes nothing else: the same console bytes, status, children (command lines and
// hand-over blocks) and files, and its handle never reaches a child.
TEST_F(run_journal, ARunIsTheSameWithAndWithoutTheJournal) {
    struct same_case {
        const char* name;
        std::string control;
        std::string replies;
        bool marker_before;
    } const cases[] = {
        {"monitor run with a reply", "2 1\r\n", "dir\r\n\r\n\r\n", false},
        {"quiet run", "3 0\r\n", "", false},
        {"marker left from before", "1 0\r\n", "", true},
        {"control file unreadable", "x\r\n", "", false},
    };
    struct observed {
        std::uint32_t status;
        std::string out, err;
        std::vector<std::string> lines;
        std::vector<std::vector<std::uint8_t>> blocks;
        std::vector<std::vector<std::string>> inherited;
        std::map<std::string, std::string> files;
    };
    auto observe = [](const same_case& c, bool journal) {
        lay_out(3, c.control);
        if (c.marker_before) fake::add_file("C:\\KVRA\\FLAG1.TXT", "old");
        if (journal) with_journal();
        observed o;
        o.status = run(c.replies);
        o.out = fake::os().streams[1].output;
        o.err = fake::os().streams[2].output;
        for (const fake::spawned& s : fake::os().started) {
            o.lines.push_back(s.command_line);
            o.blocks.push_back(s.block);
            o.inherited.push_back(s.inherited);
        }
        o.files = fake::os().files;
        o.files.erase(fake::normalise(journal_file));
        return o;
    };
    for (const same_case& c : cases) {
        SCOPED_TRACE(c.name);
        observed without = observe(c, false);
        observed with = observe(c, true);
        EXPECT_FALSE(journal().empty());
        EXPECT_EQ(with.status, without.status);
        EXPECT_EQ(with.out, without.out);
        EXPECT_EQ(with.err, without.err);
        EXPECT_EQ(with.lines, without.lines);
        EXPECT_EQ(with.blocks, without.blocks);
        EXPECT_EQ(with.inherited, without.inherited);
        EXPECT_EQ(with.files, without.files);
    }
}

// Without either variable (or with values that ask for nothing) the run makes exactly the calls
// it always made: none of the journal's or strict mode's.
TEST_F(run_journal, WithoutTheVariablesNoNewOsCallIsMade) {
    auto calls_of = [](const std::vector<std::string>& extra) {
        lay_out(2, "2 1\r\n");
        for (const std::string& v : extra) fake::os().environment->push_back(v);
        run("dir\r\n\r\n\r\n");
        std::vector<std::string> ops;
        for (const fake::call& c : fake::os().calls) ops.push_back(c.op + " " + c.text);
        return ops;
    };
    const std::vector<std::string> plain = calls_of({});
    for (const char* op : {"open_append_file", "get_file_stamp", "get_utc_time", "get_tick_ms",
                           "get_process_id", "get_module_path", "ansi_to_utf8", "create_owning_job",
                           "assign_to_job", "resume_thread", "terminate_process", "terminate_job",
                           "count_job_processes", "sleep_ms", "start_watch", "stop_watch"})
        EXPECT_EQ(fake::count_calls(op), 0) << op;
    EXPECT_EQ(calls_of({"SETCONTROL_JOURNAL=", "SETCONTROL_STRICT=0"}), plain);
    EXPECT_EQ(calls_of({"SETCONTROL_STRICT=yes"}), plain);
}

// What a run without a journal shows of a one-set run; standard error holds only the line that
// says, once, that the journal asked for is lost.
void expect_the_plain_one_set_run(const std::string& journal_said = "") {
    EXPECT_EQ(fake::os().streams[1].output, stop_line);
    EXPECT_EQ(fake::os().streams[2].output, journal_said);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(fake::os().started.size(), 5u);
}

TEST_F(run_journal, AJournalThatFailsLeavesTheRunAsItWasAndLacksItsEnd) {
    struct failing_case {
        const char* name;
        fake::fault fault;
        std::string journal;  // what is left of it
        std::string said;     // on standard error
    } const cases[] = {
        {"cannot be created", {"open_append_file", 1, 5}, "",
         "\r\nthe journal C:\\KVRA\\logs\\run.jsonl cannot be opened (error 5): the run goes on without it\r\n"},
        {"third line cannot be written", {"write_file", 3, 112}, start_line(false) + control_line("1", "0"),
         "\r\nthe journal C:\\KVRA\\logs\\run.jsonl could not be written (error 112): it ends here\r\n"},
        {"third line written in part", {"write_file", 3, 112, 10, true},
         start_line(false) + control_line("1", "0") + stage_input(1).substr(0, 10),
         "\r\nthe journal C:\\KVRA\\logs\\run.jsonl could not be written whole: it ends here\r\n"},
        {"a text cannot be converted", {"ansi_to_utf8", 1, 87}, "",
         "\r\nthe journal C:\\KVRA\\logs\\run.jsonl lost a line it could not make: it ends here\r\n"},
    };
    // The journal is the first file the run opens.
    const platform::handle journal_handle = 0x100;
    for (const failing_case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_out(1, "1 0\r\n");
        // Only a text with bytes above ASCII is converted: the start line's path here.
        if (c.fault.op == "ansi_to_utf8") fake::os().module_path = "C:\\KVRA\\s\xE9tcontrol.exe";
        with_journal();
        fake::fault f = c.fault;
        if (f.op == "write_file") f.h = journal_handle;  // only the journal's own writes
        fake::inject(f);
        EXPECT_EQ(run(), 0u);
        expect_the_plain_one_set_run(c.said);
        EXPECT_EQ(journal(), c.journal);
        if (!c.journal.empty()) {
            EXPECT_EQ(fake::name_of_handle(journal_handle), fake::normalise(journal_file));
        }
    }
}

TEST_F(run_journal, AnUnknownOwnPathIsNullAndTheJournalGoesOn) {
    lay_out(1, "1 0\r\n");
    with_journal();
    fake::inject({"get_module_path", 1, 5});
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(journal(), line("start", R"(,"version":")" SC_PROJECT_VERSION R"(","pid":4242,"path":null,"strict":false)") +
                             control_line("1", "0") + stage_input(1) + stage_line(1) +
                             calculation("1", "", "0", "0", "written") + save(1) + final_line() + marker_written +
                             stop_end);
}

// No memory for the journal: the run goes on without one. Which allocation is the journal's is
// found by failing each of the first ones in turn.
TEST_F(run_journal, WithoutMemoryForTheJournalTheRunGoesOnWithoutOne) {
    bool found = false;
    for (long n = 1; n <= 12 && !found; ++n) {
        lay_out(1, "1 0\r\n");
        with_journal();
        fake::allocation_faults_state().fail_at = n;
        std::uint32_t status = run();
        fake::allocation_faults_state() = {};
        if (status != 0u || fake::has_file(journal_file)) continue;
        found = true;
        expect_the_plain_one_set_run(
            "\r\nthe journal C:\\KVRA\\logs\\run.jsonl cannot be opened (error 8): the run goes on without it\r\n");
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace sc
