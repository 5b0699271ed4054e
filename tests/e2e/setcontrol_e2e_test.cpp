// The whole controller under Wine: the stand-in tool chain in C:\KVRA, a recording command
// interpreter named by COMSPEC, replies on redirected standard input, and the exact bytes of
// standard output, standard error, the files left behind and the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "stand_in_chain.h"
#include "support/console_texts.h"

namespace sc::e2e {
namespace {

using namespace sc::testing;
// An alias of stop_line, so the expected texts below read as ending with the controller's last
// console line.
const std::string& stop = stop_line;

// COMSPEC names this path, and record_shell is installed there. Each interpreter command lands in
// the log that read_shell_log returns.
const std::string shell = "C:\\TOOLS\\SHELL.EXE";

const std::string nuvor_no_input = "NUVOR: input missing (c:\\KVRA\\FSM.TXT, c:\\KVRA\\disc-line.dat)\r\n";
// The three commands of set k, in order: stage FSM<k>.TXT, stage D<k>.TXT, then save DaridOut.txt.
// The double blank after each staged source is part of the expected text; for k = 3 the first is
// "... copy c:\KVRA\FSM3.TXT  c:\KVRA\FSM.TXT".
std::vector<std::string> set_commands(int k) {
    std::string n = std::to_string(k);
    return {shell + " /c copy c:\\KVRA\\FSM" + n + ".TXT  c:\\KVRA\\FSM.TXT",
            shell + " /c copy c:\\KVRA\\D" + n + ".TXT  c:\\KVRA\\disc-line.dat",
            shell + " /c copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + n + ".txt"};
}
// Sets past 10 add no commands, so commands_of_sets(12) holds 30 commands, the same as
// commands_of_sets(10).
std::vector<std::string> commands_of_sets(int sets) {
    std::vector<std::string> all;
    for (int k = 1; k <= std::min(sets, 10); ++k)
        for (const std::string& c : set_commands(k)) all.push_back(c);
    return all;
}

// One row of the parameterized test: what is laid out, what is fed in, and every byte and file
// expected afterwards.
struct scenario {
    const char* name = "";
    std::string control;               // CONTROL.TXT bytes
    std::string replies;               // standard input
    std::vector<env_change> env;       // e.g. NUVOR_EXIT
    // When false, NUVOR.EXE is not installed, so every calculation start fails.
    bool calculation_present = true;
    std::string expected_out;
    std::string expected_err;
    std::uint32_t expected_exit = 0;
    std::vector<std::string> expected_commands;
    // A negative value means the KVRA folder itself must not exist after the run.
    int saved_sets = 0;                    // DaridOut1..n.txt expected
    bool marker_expected = true;
    // Runs last in lay_out_tool_chain, so it can undo what the layout made, such as removing
    // CONTROL.TXT or the whole folder.
    std::function<void()> arrange = [] {};  // after the tool chain is laid out
    std::optional<std::string> command_line;
};

// Lets gtest print a scenario by its name in failure messages.
void PrintTo(const scenario& s, std::ostream* os) { *os << s.name; }

scenario make(const char* name, std::string control, std::string replies = "") {
    scenario s;
    s.name = name;
    s.control = std::move(control);
    s.replies = std::move(replies);
    return s;
}

// The road of a monitor-mode run with two sets, every reply an empty line.
scenario monitor_two_sets() {
    // Three empty replies, one for each pause: after set 1, after set 2, and at the end of the
    // run. The expected output shows the prompt three times to match.
    scenario s = make("monitor_two_sets", "2 1\r\n", "\r\n\r\n\r\n");
    s.expected_out = start_record(1) + nuvor_out(1, true) + crlf + end_record(1) + crlf + prompt + crlf +
                     start_record(2) + nuvor_out(2, false) + crlf + end_record(2) + crlf + prompt + ravolinex_out(2) +
                     crlf + run_end + crlf + prompt + crlf + stop + crlf;
    s.expected_exit = 0;
    s.expected_commands = commands_of_sets(2);
    s.saved_sets = 2;
    return s;
}

std::vector<scenario> scenarios() {
    std::vector<scenario> all;
    all.push_back(monitor_two_sets());
    {
        scenario s = make("quiet_one_set", "1 0\r\n");
        s.expected_out = nuvor_out(1, true) + ravolinex_out(1) + stop;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(1);
        s.saved_sets = 1;
        all.push_back(s);
    }
    // Flags 2 and -1 give no replies and expect no progress records and no prompts, the same
    // output as flag 0.
    for (const char* flag : {"2", "-1"}) {
        scenario s = make(flag[0] == '2' ? "monitor_flag_2" : "monitor_flag_minus_1", std::string("2 ") + flag + "\r\n");
        s.expected_out = nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) + stop;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(2);
        s.saved_sets = 2;
        all.push_back(s);
    }
    {
        // Sets 11 and 12 calculate again on set 10's inputs and copy nothing.
        scenario s = make("twelve_sets", "12,0\r\n");
        s.expected_out = nuvor_out(1, true);
        for (int k = 2; k <= 10; ++k) s.expected_out += nuvor_out(k, false);
        s.expected_out += nuvor_out(10, false) + nuvor_out(10, false) + ravolinex_out(10) + stop;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(12);
        // Only DaridOut1 to DaridOut10 are expected, because sets 11 and 12 copy nothing.
        s.saved_sets = 10;
        all.push_back(s);
    }
    {
        // One calculation run with nothing staged, no progress records; the end of run still
        // has its record and pause in monitor mode.
        scenario s = make("set_count_zero_monitor", "0 1\r\n", "\r\n");
        s.expected_out = nuvor_no_input + ravolinex_out(0) + run_end + crlf + prompt + crlf + stop + crlf;
        s.expected_exit = 0;
        s.saved_sets = 0;
        all.push_back(s);
    }
    {
        scenario s = make("set_count_zero_program_missing", "0 0\r\n");
        s.calculation_present = false;
        s.expected_out = ravolinex_out(0) + stop;
        s.expected_exit = 0;
        s.saved_sets = 0;
        all.push_back(s);
    }
    {
        // Unlike a set count of 0, a negative count runs no calculation at all: the output has
        // only the final program and the stop line.
        scenario s = make("negative_set_count", "-3 0\r\n");
        s.expected_out = ravolinex_out(0) + stop;
        s.expected_exit = 0;
        s.saved_sets = 0;
        all.push_back(s);
    }
    {
        // Not started: ABNORMAL END and a pause in every set, the saving copies still run.
        scenario s = make("program_missing_quiet", "2 0\r\n", "\r\n\r\n");
        s.calculation_present = false;
        s.expected_err = copy_not_found + copy_not_found;  // the saving copies find no output
        // Without monitor mode, each failed start still pauses, so two sets need two empty
        // replies.
        s.expected_out = abnormal + crlf + prompt + crlf + abnormal + crlf + prompt + ravolinex_out(0) + crlf + stop + crlf;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(2);
        s.saved_sets = 0;  // there was no DaridOut.txt to save
        all.push_back(s);
    }
    {
        scenario s = make("program_missing_monitor", "1 1\r\n", "\r\n\r\n\r\n");
        s.calculation_present = false;
        s.expected_err = copy_not_found;
        s.expected_out = start_record(1) + crlf + abnormal + crlf + prompt + crlf + end_record(1) + crlf + prompt +
                         ravolinex_out(0) + crlf + run_end + crlf + prompt + crlf + stop + crlf;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(1);
        s.saved_sets = 0;
        all.push_back(s);
    }
    // Both codes have all 16 low bits set, so they read as -1, "not started". ABNORMAL END and a
    // pause follow, yet the output was written and set 1 is still saved.
    for (const char* code : {"65535", "4294967295"}) {
        scenario s = make(code[0] == '6' ? "exit_65535_counts_as_not_started" : "exit_minus_1_counts_as_not_started",
                   "1 0\r\n", "\r\n");
        s.env = {{"NUVOR_EXIT", std::string(code)}};
        s.expected_out = nuvor_out(1, true) + abnormal + crlf + prompt + ravolinex_out(1) + crlf + stop + crlf;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(1);
        s.saved_sets = 1;
        all.push_back(s);
    }
    {
        // The low 16 bits of 65536 are zero, so the status reads 0 and the run looks normal.
        scenario s = make("exit_65536_reads_as_0", "1 0\r\n");
        s.env = {{"NUVOR_EXIT", std::string("65536")}};
        s.expected_out = nuvor_out(1, true) + ravolinex_out(1) + stop;
        s.expected_exit = 0;
        s.expected_commands = commands_of_sets(1);
        s.saved_sets = 1;
        all.push_back(s);
    }
    {
        // The control file is created empty by its open, then the read meets its end.
        scenario s = make("control_file_missing", "");
        s.arrange = [] { std::filesystem::remove(kvra() / "CONTROL.TXT"); };
        s.expected_err = "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n";
        s.expected_exit = 1;
        s.saved_sets = 0;
        s.marker_expected = false;
        all.push_back(s);
    }
    {
        scenario s = make("folder_missing", "");
        s.arrange = [] {
            // Drive C keeps a folder of its own while KVRA is gone, so the open fails on the
            // missing folder. saved_sets of -1 then asks that KVRA was not recreated.
            std::filesystem::remove_all(kvra());
            std::filesystem::create_directories(drive_c() / "OTHER");
        };
        s.expected_err = "\r\nrun-time error F6416: OPEN(C:\\KVRA\\CONTROL.TXT)\r\n- file or folder not found\r\n";
        s.expected_exit = 1;
        s.saved_sets = -1;
        s.marker_expected = false;
        all.push_back(s);
    }
    {
        // Every set and the final run happen; the marker's open then fails and the exit ends
        // the console line left open.
        scenario s = make("marker_left_from_earlier_run", "1 1\r\n", "\r\n\r\n");
        // The marker's open with the new status meets this file, so the run ends with status 1
        // after the final program.
        s.arrange = [] { write_kvra("FLAG1.TXT", "earlier"); };
        s.expected_out = start_record(1) + nuvor_out(1, true) + crlf + end_record(1) + crlf + prompt +
                         ravolinex_out(1) + crlf + run_end + crlf + prompt + crlf;
        s.expected_err = "\r\nrun-time error F6415: OPEN(C:\\KVRA\\FLAG1.TXT)\r\n- file already exists\r\n";
        s.expected_exit = 1;
        s.expected_commands = commands_of_sets(1);
        s.saved_sets = 1;
        s.marker_expected = false;
        all.push_back(s);
    }
    {
        scenario s = make("arguments_change_nothing", "-1 0\r\n");
        // Extra arguments are ignored: the control file's -1 still means no calculation.
        s.command_line = "setcontrol.exe 5 1 /monitor";
        s.expected_out = ravolinex_out(0) + stop;
        s.expected_exit = 0;
        s.saved_sets = 0;
        all.push_back(s);
    }
    return all;
}

void lay_out_tool_chain(const scenario& s) {
    clear_kvra();
    install_tool("record_shell", shell);
    if (s.calculation_present) install_tool("nuvor_standin", "C:\\KVRA\\NUVOR.EXE");
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    // Always ten sets of inputs, whatever the set count. This is why sets 11 and 12 of twelve_sets
    // find set 10's inputs still staged.
    write_set_inputs(kvra(), 10);
    write_kvra("CONTROL.TXT", s.control);
    s.arrange();
}

spec run_spec(const scenario& s) {
    spec r;
    r.program = setcontrol();
    // Routes every interpreter command to record_shell, whose log is compared with
    // expected_commands.
    r.set("COMSPEC", shell);
    for (const env_change& e : s.env) r.env.push_back(e);
    r.stdin_bytes(s.replies);
    if (s.command_line) r.command_line = *s.command_line;
    r.current_directory = "C:\\";
    return r;
}

class SetControlRun : public ::testing::TestWithParam<scenario> {};

TEST_P(SetControlRun, ProducesTheExactOutputFilesAndStatus) {
    const scenario& s = GetParam();
    lay_out_tool_chain(s);
    result r = run(run_spec(s));

    EXPECT_EQ(r.out, s.expected_out);
    EXPECT_EQ(r.err, s.expected_err);
    EXPECT_EQ(r.exit_code, s.expected_exit);
    EXPECT_EQ(read_shell_log(), s.expected_commands);
    if (s.saved_sets < 0) {  // no folder: nothing may have been made
        EXPECT_FALSE(file_exists(kvra()));
        return;
    }
    // All ten saved names are checked: those up to saved_sets must hold saved(k), and the rest
    // must be absent.
    for (int k = 1; k <= 10; ++k) {
        std::string name = "DaridOut" + std::to_string(k) + ".txt";
        if (k <= s.saved_sets) {
            EXPECT_EQ(read_kvra(name), saved(k)) << name;
        } else {
            EXPECT_FALSE(file_exists(kvra() / name)) << name;
        }
    }
    if (s.saved_sets > 0) {
        // FSM.TXT and disc-line.dat must hold the last staged set's inputs; for twelve_sets that
        // is set 10.
        int last_staged = std::min(s.saved_sets, 10);
        EXPECT_EQ(read_kvra("FSM.TXT"), fsm(last_staged));
        EXPECT_EQ(read_kvra("disc-line.dat"), disc(last_staged));
    }
    if (s.marker_expected) {
        EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
    } else if (file_exists(kvra() / "FLAG1.TXT")) {
        EXPECT_NE(read_kvra("FLAG1.TXT"), " OK\r\n");
    }
    if (s.name == std::string("control_file_missing")) {
        EXPECT_EQ(read_kvra("CONTROL.TXT"), "");  // created empty by the open, and left
    }
}

// Tests are named after scenario names, so each name must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(Scenarios, SetControlRun, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<scenario>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sc::e2e
