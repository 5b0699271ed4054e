// The program runner and the process exits under Wine, driven by process_driver.exe: the command
// lines and hand-over blocks report_child receives, 16-bit statuses of full 32-bit exit codes, the
// PATH search, and the ends through the exit routines and through the exception handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/cases.h"

namespace {

using namespace sc::e2e;

// Where report_child is installed in most tests. It serves both as the program text of a task and
// as the expected start of the child's command line.
const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";

class ProcessRunner : public ::testing::Test {
protected:
    // Each test starts from an empty KVRA folder, so read_reports sees only the starts made by
    // that test.
    void SetUp() override { clear_kvra(); }
    // Runs the driver with `task` after its name; PATH as given (unset when empty).
    static result drive(const std::string& task, const std::string& path = "") {
        run_request s;
        s.program = tool("process_driver");
        // A task such as "run <program>|<arguments>" is split at the bar into the program text and
        // the argument text, as the cases below show.
        s.command_line = "process_driver " + task;
        if (path.empty())
            s.unset("PATH");
        else
            s.set("PATH", path);
        return run(s);
    }
};

TEST_F(ProcessRunner, TheChildSeesTheProgramTextAndItsArgumentsJoinedBySingleBlanks) {
    install_tool("report_child", nuvor);
    // Pairs of driver task and the line the child must see. Blanks after the program are dropped,
    // as are blanks around the arguments; quotes are removed, a tab becomes one blank, and the
    // case of the program text is kept.
    const std::pair<std::string, std::string> cases[] = {
        {nuvor + "|", nuvor},
        {nuvor + "|-s", nuvor + " -s"},
        {nuvor + "   |-s   ", nuvor + " -s"},
        {nuvor + "| -s", nuvor + " -s"},
        {nuvor + "|\"a b\" c", nuvor + " a b c"},
        {nuvor + "|a\tb", nuvor + " a b"},
        {"c:\\kvra\\nuvor|-s", "c:\\kvra\\nuvor -s"},
    };
    for (const auto& [task, line] : cases) {
        result r = drive("run " + task);
        EXPECT_EQ(r.out, status_line("run_status", 0)) << task;
        EXPECT_EQ(r.err, "") << task;
        EXPECT_EQ(r.exit_code, 0u) << task;
    }
    // Reports accumulate in start order, so report i belongs to case i.
    std::vector<child_report> reports = read_reports();
    ASSERT_EQ(reports.size(), std::size(cases));
    for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].command_line, cases[i].second) << cases[i].first;
}

TEST_F(ProcessRunner, ExitCodesBecomeSixteenBitStatuses) {
    install_tool("report_child", nuvor);
    // Pairs of 32-bit exit code and printed status. Only the low 16 bits count, read as signed:
    // 32768 gives -32768, 65536 gives 0, and 4294967295 gives -1.
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0}, {7, 7}, {32768, -32768}, {65535, -1}, {65536, 0}, {4294967295u, -1},
    };
    std::vector<std::uint32_t> codes;
    for (const auto& c : cases) codes.push_back(c.first);
    // All codes are queued before any run. The loop relies on each start of report_child taking
    // the next code in order.
    set_report_exit_codes(codes);
    for (const auto& [code, status] : cases) {
        result r = drive("run " + nuvor + "|-s");
        EXPECT_EQ(r.out, status_line("run_status", status)) << code;
        EXPECT_EQ(r.exit_code, 0u);
    }
    EXPECT_EQ(read_reports().size(), std::size(cases));
}

TEST_F(ProcessRunner, AMissingProgramIsLookedForOnPathThenFails) {
    // P1 holds a file but no SOLVER, so the search must pass over P1 and over the empty entry
    // between the two semicolons before it finds SOLVER.EXE in P2.
    write_kvra("P1\\README.TXT", "");
    install_tool("report_child", "C:\\KVRA\\P2\\SOLVER.EXE");
    result r = drive("run SOLVER|-s", "C:\\KVRA\\P1;;C:\\KVRA\\P2");
    EXPECT_EQ(r.out, status_line("run_status", 0, 2, 2));  // a start clears nothing: the state of the misses stays
    std::vector<child_report> reports = read_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].command_line, "SOLVER -s");  // the caller's text, not the file found

    // A full path to a missing file ends with status -1 and starts no child, whatever PATH holds.
    r = drive("run " + nuvor + "|", "C:\\KVRA\\P1;C:\\KVRA\\P2");
    EXPECT_EQ(r.out, status_line("run_status", -1, 2, 3));
    r = drive("run NOPE|", "C:\\KVRA\\P1");
    EXPECT_EQ(r.out, status_line("run_status", -1, 2, 2));
    // An empty path unsets PATH, so this start can only succeed by taking the forward-slash text
    // as a path.
    r = drive("run C:/KVRA/P2/SOLVER|", "");
    EXPECT_EQ(r.out, status_line("run_status", 0));
    // Only the SOLVER start and the slash-path start made children; the two failed starts added no
    // report.
    EXPECT_EQ(read_reports().size(), 2u);
}

TEST_F(ProcessRunner, AFolderOrATextFileIsNoProgram) {
    // DIR.EXE becomes a folder because a file is written inside it. TEXT.EXE holds only text. Both
    // end with status -1, but the other fields differ.
    write_kvra("DIR.EXE\\X", "");
    write_kvra("TEXT.EXE", "just text\r\n");
    EXPECT_EQ(drive("run C:\\KVRA\\DIR.EXE|").out, status_line("run_status", -1, 9, 6));
    result r = drive("run C:\\KVRA\\TEXT.EXE|");
    EXPECT_EQ(r.out, status_line("run_status", -1, 8, 193));
}

TEST_F(ProcessRunner, EachChildReceivesTheDescriptorTableWithEightByteHandles) {
    install_tool("report_child", nuvor);
    struct {
        input_kind input;
        std::uint8_t stdin_flags;
    } const cases[] = {{input_kind::bytes, 0x81}, {input_kind::closed, 0xC1}, {input_kind::console, 0xC1}};
    std::size_t n = 0;
    for (const auto& c : cases) {
        run_request s;
        s.program = tool("process_driver");
        s.command_line = "process_driver run+handles " + nuvor + "|";
        s.input_mode = c.input;
        result r = run(s);
        // The driver first prints "handles=" and its three standard handles. They are read back
        // here, so the expected hand-over block can be built from the real values.
        ASSERT_EQ(r.out.rfind("handles=", 0), 0u) << r.out;
        std::istringstream handles(r.out.substr(8));
        std::int64_t h0 = 0, h1 = 0, h2 = 0;
        handles >> h0 >> h1 >> h2;
        EXPECT_EQ(r.out, "handles=" + std::to_string(h0) + " " + std::to_string(h1) + " " + std::to_string(h2) + "\r\n" +
                             status_line("run_status", 0));
        if (c.input == input_kind::closed) {
            EXPECT_EQ(h0, -1);
        }
        std::vector<child_report> reports = read_reports();
        // Reports accumulate across the loop, so n counts the starts so far and the newest report
        // is the last one.
        ASSERT_EQ(reports.size(), ++n);
        const child_report& child = reports.back();
        EXPECT_FALSE(child.reserved2_null);
        // Four bytes plus nine per handle for three handles: 4 + 27 = 31 bytes.
        EXPECT_EQ(child.cb_reserved2, 4u + 9 * 3);
        const std::uint8_t flags[3] = {c.stdin_flags, 0x81, 0x81};
        const std::int64_t given[3] = {h0, h1, h2};
        EXPECT_EQ(child.reserved2, sc::kit::handover_block(flags, given, 8));
    }
}

TEST_F(ProcessRunner, EndProcessRunsTheExitRoutinesAndKeepsTheFullStatus) {
    // The full 32-bit value reaches the exit status, unlike the 16-bit run status above. The exit
    // routine's line is printed each time.
    for (std::uint32_t status : {0u, 65536u, 4294967295u}) {
        result r = drive("exit " + std::to_string(status));
        EXPECT_EQ(r.out, "exit routine\r\n");
        EXPECT_EQ(r.exit_code, status);
    }
}

TEST_F(ProcessRunner, AnUnhandledExceptionEndsWithItsCodeAndNoExitRoutine) {
    // The status is the exception's code. Output stays empty because no exit routine ran.
    result r = drive("crash");
    EXPECT_EQ(r.exit_code, 0xC0000005u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

}  // namespace
