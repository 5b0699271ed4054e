// The scheduler wrapper examples/run-setcontrol.cmd, run by Wine's cmd.exe on the stand-in tool
// chain: one case per outcome it tells apart, with the exact bytes of its output, of the log it
// writes and of the files it leaves. The controller and the wrapper are copied into C:\KVRA, as
// an operator deploys them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "stand_in_chain.h"
#include "support/console_texts.h"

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
// What Wine's cmd.exe writes to standard error when a redirection's file is held by another process.
const std::string cmd_sharing_violation = "Sharing violation.\r\n\r\n";
const std::string earlier_marker = "earlier run\r\n";

struct outcome {
    const char* name = "";
    std::string options;                       // after the wrapper's name
    std::string control = "2 0\r\n";           // CONTROL.TXT
    std::function<void()> arrange = [] {};     // after the tool chain is laid out
    int expected_exit = 0;
    std::vector<held_file> hold;               // held open by another process during the run
    std::string expected_log;                  // empty: no log may be made
    std::string expected_err;
    bool marker_moved_aside = false;           // FLAG1-<stamp>.TXT holds the earlier marker
    int saved_sets = 0;
    bool marker_expected = true;               // a new FLAG1.TXT, " OK"
    bool earlier_marker_kept = false;          // else: no FLAG1.TXT at all
};

void PrintTo(const outcome& o, std::ostream* os) { *os << o.name; }

outcome named(const char* name, std::string control = "2 0\r\n") {
    outcome o;
    o.name = name;
    o.control = std::move(control);
    return o;
}

std::vector<outcome> outcomes() {
    std::vector<outcome> all;
    {
        outcome o = named("good_run");
        o.expected_log = nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line +
                         verdict("0", 0, "good run");
        o.saved_sets = 2;
        all.push_back(o);
    }
    {
        outcome o = named("run_time_error", "2.5 0\r\n");
        o.expected_exit = 1;
        o.expected_log = "\r\nrun-time error F6101: READ(C:\\KVRA\\CONTROL.TXT)\r\n- invalid character in a number\r\n" +
                         verdict("1", 1, "run-time error");
        o.marker_expected = false;
        all.push_back(o);
    }
    {
        // NUL as standard input: the pause after ABNORMAL END goes on at once; the saving copy
        // finds no output to save.
        outcome o = named("abnormal_set", "1 0\r\n");
        o.expected_exit = 2;
        o.arrange = [] { std::filesystem::remove(kvra() / "NUVOR.EXE"); };
        o.expected_log = abnormal + crlf + prompt + copy_not_found + ravolinex_out(0) + crlf + stop_line + crlf +
                         verdict("0", 2, "ABNORMAL END: a calculation could not be started, or ended with 65535 or "
                                         "4294967295");
        all.push_back(o);
    }
    {
        // A program in the controller's place that ends as an access violation does.
        outcome o = named("crash");
        o.expected_exit = 3;
        o.arrange = [] {
            install_tool("report_child", "C:\\KVRA\\setcontrol.exe");
            set_report_exit_codes({0xC0000005u});
        };
        o.expected_log = verdict("-1073741819", 3, "crash, Ctrl+C or another status");
        o.marker_expected = false;
        all.push_back(o);
    }
    {
        outcome o = named("refused_while_marker_is_there");
        o.expected_exit = 4;
        o.expected_err = refused_marker;
        o.expected_log = refused_marker;
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.marker_expected = false;
        o.earlier_marker_kept = true;
        all.push_back(o);
    }
    {
        // Options are read first: an unknown one starts nothing, whatever else holds.
        outcome o = named("refused_for_an_unknown_option");
        o.options = " /movefalg";
        o.expected_exit = 4;
        o.expected_err = "run-setcontrol: unknown option /movefalg; the options are /moveflag and /stage\r\n";
        o.expected_log = o.expected_err;
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.marker_expected = false;
        o.earlier_marker_kept = true;
        all.push_back(o);
    }
    {
        // cmd.exe would report the missing program as status 9009, which is no crash.
        outcome o = named("refused_when_the_controller_is_missing");
        o.expected_exit = 4;
        o.arrange = [] { std::filesystem::remove(kvra() / "setcontrol.exe"); };
        o.expected_err = "run-setcontrol: C:\\KVRA\\setcontrol.exe is not there; nothing was started\r\n";
        o.expected_log = o.expected_err;
        o.marker_expected = false;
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
        o.marker_expected = false;
        all.push_back(o);
    }
    {
        outcome o = named("marker_moved_aside", "1 0\r\n");
        o.options = " /moveflag";
        o.arrange = [] { write_kvra("FLAG1.TXT", earlier_marker); };
        o.expected_log = "run-setcontrol: the earlier marker is now C:\\KVRA\\FLAG1-<stamp>.TXT\r\n" +
                         nuvor_out(1, true) + ravolinex_out(1) + stop_line + verdict("0", 0, "good run");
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
    install_tool("nuvor_standin", "C:\\KVRA\\NUVOR.EXE");
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    if (control.empty()) return;  // a job brings them
    write_kvra("CONTROL.TXT", control);
    write_set_inputs(kvra(), 10);
}

result run_wrapper(const std::string& options, const std::string& folder, const std::vector<held_file>& hold = {}) {
    run_request s;
    s.hold = hold;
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

// The stamp in the one log's name, setcontrol-<stamp>.log; a stamp holds only characters any
// file name can.
std::string stamp_of_the_one_log() {
    std::vector<std::string> logs = names_in(kvra() / "logs");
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
    result r = run_wrapper(o.options, "C:\\KVRA", o.hold);

    EXPECT_EQ(r.exit_code, static_cast<std::uint32_t>(o.expected_exit));
    EXPECT_EQ(r.err, o.expected_err);
    std::string stdout_expected;
    if (o.expected_log.empty()) {
        EXPECT_FALSE(file_exists(kvra() / "logs"));
    } else {
        std::string stamp = stamp_of_the_one_log();
        std::string log = o.expected_log;
        if (o.marker_moved_aside) {
            std::string moved = "FLAG1-" + stamp + ".TXT";
            EXPECT_EQ(read_kvra(moved), earlier_marker);
            stdout_expected = "run-setcontrol: the earlier marker is now C:\\KVRA\\" + moved + "\r\n";
            log.replace(log.find("FLAG1-<stamp>.TXT"), std::string("FLAG1-<stamp>.TXT").size(), moved);
        }
        EXPECT_EQ(read_kvra("logs\\setcontrol-" + stamp + ".log"), log);
        // The verdict, the log's last line, is also the wrapper's own output; a refusal is on
        // standard error only.
        if (o.expected_exit != 4) stdout_expected += log.substr(log.rfind("run-setcontrol: "));
    }
    EXPECT_EQ(r.out, stdout_expected);
    if (o.marker_expected) {
        EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
    } else if (o.earlier_marker_kept) {
        EXPECT_EQ(read_kvra("FLAG1.TXT"), earlier_marker);  // left as it was
    } else {
        EXPECT_FALSE(file_exists(kvra() / "FLAG1.TXT"));
    }
    expect_saved_sets(kvra(), o.saved_sets);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Wrapper, ::testing::ValuesIn(outcomes()),
                         [](const ::testing::TestParamInfo<outcome>& p) { return std::string(p.param.name); });

// The stand-in's record of its start: what the wrapper gave the controller.
TEST(Wrapper, GivesTheControllerNulAsInputAndTheLogAsOutputAndErrorInCKvra) {
    lay_out("1 0\r\n");
    install_tool("report_child", "C:\\KVRA\\setcontrol.exe");
    std::filesystem::create_directories(job_folder_linux());
    run_wrapper("", job_folder);
    std::vector<child_report> starts = read_reports();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].std_types[0], file_type_char);
    EXPECT_EQ(starts[0].std_types[1], file_type_disk);
    EXPECT_EQ(starts[0].std_types[2], file_type_disk);
    EXPECT_EQ(starts[0].current_directory, "C:\\KVRA");
}

// A second run, its marker moved aside, keeps the first run's log: each run has a log of its own,
// whatever the clock shows.
TEST(Wrapper, ASecondRunKeepsTheFirstRunsLog) {
    lay_out("1 0\r\n");
    const std::string first_log = nuvor_out(1, true) + ravolinex_out(1) + stop_line + verdict("0", 0, "good run");
    ASSERT_EQ(run_wrapper("", "C:\\KVRA").exit_code, 0u);
    const std::string first = names_in(kvra() / "logs").at(0);
    write_kvra("CONTROL.TXT", "2 0\r\n");
    ASSERT_EQ(run_wrapper(" /moveflag", "C:\\KVRA").exit_code, 0u);

    std::vector<std::string> logs = names_in(kvra() / "logs");
    ASSERT_EQ(logs.size(), 2u);
    const std::string second = logs[0] == first ? logs[1] : logs[0];
    // The first run's marker carries the second run's stamp.
    std::string stamp = second.substr(std::string("setcontrol-").size());
    stamp.resize(stamp.size() - std::string(".log").size());
    EXPECT_EQ(read_kvra("logs\\" + first), first_log);
    EXPECT_EQ(read_kvra("logs\\" + second),
              "run-setcontrol: the earlier marker is now C:\\KVRA\\FLAG1-" + stamp + ".TXT\r\n" + nuvor_out(1, true) +
                  nuvor_out(2, false) + ravolinex_out(2) + stop_line + verdict("0", 0, "good run"));
    EXPECT_EQ(read_kvra("FLAG1-" + stamp + ".TXT"), " OK\r\n");
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
}

// A job in a scratch folder of its own: the inputs go into C:\KVRA, the outputs, the log and
// the marker come back into results, and C:\KVRA is left ready for the next job.
TEST(Wrapper, StagesAJobsInputsAndReturnsItsResults) {
    lay_out("");
    write_kvra("DaridOut7.txt", "from an earlier job\r\n");
    write_file(job_folder_linux() / "CONTROL.TXT", "2 0\r\n");
    write_set_inputs(job_folder_linux(), 2);
    result r = run_wrapper(" /stage", job_folder);

    const std::string log = nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop_line +
                            verdict("0", 0, "good run");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, verdict("0", 0, "good run"));
    std::filesystem::path results = job_folder_linux() / "results";
    EXPECT_EQ(names_in(results),
              (std::vector<std::string>{"DaridOut1.txt", "DaridOut2.txt", "FLAG1.TXT", "setcontrol.log"}));
    expect_saved_sets(results, 2);
    EXPECT_EQ(read_file(results / "FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(read_file(results / "setcontrol.log"), log);
    EXPECT_EQ(read_kvra("logs\\setcontrol-" + stamp_of_the_one_log() + ".log"), log);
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

    const std::string first_log = nuvor_out(1, true) + nuvor_out(2, false) + stop_line + verdict("0", 0, "good run");
    EXPECT_EQ(first.exit_code, 0u);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, verdict("0", 0, "good run"));
    EXPECT_EQ(read_file(tools_dir() / "ALONGSIDE.EXIT"), "4\r\n");
    EXPECT_EQ(read_file(tools_dir() / "ALONGSIDE.OUT"), "");
    EXPECT_EQ(read_file(tools_dir() / "ALONGSIDE.ERR"), cmd_sharing_violation + refused_lock);
    // Each run has its log: the first run's, and the second's with its refusal.
    std::vector<std::string> logs;
    for (const std::string& name : names_in(kvra() / "logs")) logs.push_back(read_kvra("logs\\" + name));
    std::sort(logs.begin(), logs.end());
    std::vector<std::string> expected_logs = {first_log, refused_lock};
    std::sort(expected_logs.begin(), expected_logs.end());
    EXPECT_EQ(logs, expected_logs);
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
    expect_saved_sets(kvra(), 2);
}

// A job that asks for three sets but brings only two: what an earlier job left in C:\KVRA (set
// inputs, the fixed-name inputs, saved outputs) is removed before the job's inputs come in, so
// that set 3 does not run on an earlier job's FSM3.TXT and D3.TXT.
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

    // Set 3's copies find nothing; its calculation runs on what set 2 staged.
    const std::string log = nuvor_out(1, true) + nuvor_out(2, false) + copy_not_found + copy_not_found +
                            nuvor_out(2, false) + ravolinex_out(3) + stop_line + verdict("0", 0, "good run");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, verdict("0", 0, "good run"));
    EXPECT_EQ(read_file(job_folder_linux() / "results" / "setcontrol.log"), log);
    std::vector<std::string> left = list_kvra();
    left.erase(std::remove_if(left.begin(), left.end(), [](const std::string& n) { return n.rfind("logs\\", 0) == 0; }),
               left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"CONTROL.TXT", "D1.TXT", "D2.TXT", "DaridOut.txt", "DaridOut1.txt",
                                              "DaridOut2.txt", "DaridOut3.txt", "FSM.TXT", "FSM1.TXT", "FSM2.TXT",
                                              "NUVOR.EXE", "SUMMARY.TXT", "disc-line.dat", "ravolinex.exe",
                                              "run-setcontrol.cmd", "setcontrol.exe", "setcontrol.lock"}));
    EXPECT_EQ(read_kvra("FSM.TXT"), fsm(2));
    EXPECT_EQ(read_kvra("disc-line.dat"), disc(2));
    EXPECT_EQ(read_file(job_folder_linux() / "results" / "DaridOut3.txt"), saved(2));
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

}  // namespace
}  // namespace sc::e2e
