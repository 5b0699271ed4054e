// The harness itself, proved end to end on the test tools under Wine: exact command lines,
// environment changes, standard input and output bytes, full 32-bit exit codes, the recording
// interpreter really running cmd.exe, a console on standard input, held files and time-outs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "shared/stand_in_texts.h"

namespace {

using namespace sc::e2e;
using namespace std::string_literals;

// Checks the harness end to end against report_child and record_shell under Wine. SetUp empties
// C:\KVRA and C:\TOOLS before every case, so each case starts with no tool logs and no instruction
// files left by an earlier one. Cases either install a tool under C:\KVRA or run it from the
// build's bin folder, then compare the result's bytes and exit code with what the tools' logs say
// they saw.
class Harness : public ::testing::Test {
protected:
    // Clearing C:\TOOLS too matters: REPORT.LOG's record count decides which instructed exit code
    // a start gets.
    void SetUp() override { clear_kvra(); }
};

TEST_F(Harness, FullExitCodesArriveExactly) {
    const std::string child = install_tool("report_child", "C:\\KVRA\\NUVOR.EXE");
    // The codes cross the 8-, 16- and 32-bit edges; 65536, for instance, has a low byte of 0, so
    // it only arrives if the full value is carried.
    for (std::uint32_t code : {0u, 255u, 65535u, 65536u, 4294967295u}) {
        run_request s;
        s.program = child;
        // The variable wins over REPORT.EXIT, so each run gets its own code.
        s.set("SC_REPORT_EXIT", std::to_string(code));
        result r = run(s);
        EXPECT_EQ(r.exit_code, code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
    std::vector<child_report> reports = read_reports();
    // Nothing clears the log between runs, so five starts leave five records.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[4].exit_code, 4294967295u);
}

TEST_F(Harness, CommandLineEnvironmentAndStandardStreamsAreExactBytes) {
    // CR LF, lone LF, tab, Ctrl-Z and 0xFF must all reach the child unchanged. The s suffix keeps
    // bytes after an embedded NUL.
    const std::string stdin_bytes = "line one\r\nline\ttwo\n\x1a after\xff"s;
    // Doubled spaces, a tab, an empty quoted argument and a trailing space must survive as given.
    const std::string line = "NUVOR.EXE  \"a  b\"\t/X=1 \"\" end ";
    set_report_stdout("out\0put\r\n\n"s);
    set_report_stderr("err\r\n");
    set_report_exit_codes({65535});

    run_request s;
    s.program = install_tool("report_child", "C:\\KVRA\\NUVOR.EXE");
    s.command_line = line;
    // report_child reports the variables in SC_REPORT_ENV order, so env[0..3] are FOO, COMSPEC,
    // PATH and SC_EMPTY. The removed PATH comes back as nullopt and the empty SC_EMPTY as "",
    // which keeps the two cases apart.
    s.set("SC_REPORT_ENV", "FOO;COMSPEC;PATH;SC_EMPTY")
        .set("FOO", "one  two ")
        .set("COMSPEC", "C:\\KVRA\\SHELL.EXE")
        .unset("PATH")
        .set("SC_EMPTY", "")
        .set("SC_REPORT_READ", "7")
        .stdin_bytes(stdin_bytes);
    result r = run(s);

    EXPECT_EQ(r.exit_code, 65535u);
    EXPECT_EQ(r.out, "out\0put\r\n\n"s);
    EXPECT_EQ(r.err, "err\r\n");
    std::vector<child_report> reports = read_reports();
    ASSERT_EQ(reports.size(), 1u);
    const child_report& c = reports[0];
    EXPECT_EQ(c.command_line, line);
    EXPECT_TRUE(c.reserved2_null);
    EXPECT_EQ(c.std_types[0], file_type_disk);
    EXPECT_EQ(c.std_types[1], file_type_disk);
    EXPECT_EQ(c.std_types[2], file_type_disk);
    EXPECT_EQ(c.current_directory, "C:\\KVRA");
    ASSERT_EQ(c.env.size(), 4u);
    EXPECT_EQ(c.env[0].value, "one  two ");
    EXPECT_EQ(c.env[1].value, "C:\\KVRA\\SHELL.EXE");
    EXPECT_EQ(c.env[2].value, std::nullopt);
    EXPECT_EQ(c.env[3].value, "");
    // A file gives reads of the full size asked for, the rest at the end, then 0 bytes.
    std::string joined;
    // The 27 input bytes arrive as reads of 7, 7, 7 and 6, so only the last read may be shorter
    // than 7.
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        if (i + 1 < c.reads.size()) {
            EXPECT_EQ(c.reads[i].size(), 7u);
        }
        joined += c.reads[i];
    }
    EXPECT_EQ(joined, stdin_bytes);
    EXPECT_EQ(c.read_end, 0u);
    // The child's log goes to C:\TOOLS, so only the installed copy is in C:\KVRA.
    EXPECT_EQ(list_kvra(), (std::vector<std::string>{"NUVOR.EXE"}));
}

TEST_F(Harness, StartsAreLoggedInOrderWithTheirOwnCodesDirectoryAndClosedInput) {
    // The third start is past the end of the list, so it repeats the last code, 65536.
    set_report_exit_codes({7, 65536});
    run_request s;
    s.program = tool("report_child");
    s.current_directory = "C:\\TOOLS";
    s.stdin_closed();
    EXPECT_EQ(run(s).exit_code, 7u);
    EXPECT_EQ(run(s).exit_code, 65536u);
    EXPECT_EQ(run(s).exit_code, 65536u);
    std::vector<child_report> reports = read_reports();
    ASSERT_EQ(reports.size(), 3u);
    // With no command_line given, the child sees just the program path.
    EXPECT_EQ(reports[0].command_line, s.program);
    EXPECT_EQ(reports[0].current_directory, "C:\\TOOLS");
    // A closed input shows as no_std_handle, while output is still a disk file.
    EXPECT_EQ(reports[0].std_types[0], no_std_handle);
    EXPECT_EQ(reports[0].std_types[1], file_type_disk);
    EXPECT_EQ(reports[1].exit_code, 65536u);
}

TEST_F(Harness, RecordShellLogsItsCommandLineAndRunsCmdCopy) {
    write_kvra("A.TXT", "alpha\r\n");
    const std::string shell = install_tool("record_shell", "C:\\KVRA\\SHELL.EXE");
    const std::string line = shell + " /c copy A.TXT  B.TXT";
    // This proves cmd.exe really runs the copy; the doubled space is kept in the logged line.
    result r = run(shell, line);
    EXPECT_EQ(r.exit_code, 0u) << r.out << r.err;
    EXPECT_EQ(r.out, sc::testing::shell_line(" /c copy A.TXT  B.TXT"));
    EXPECT_EQ(read_kvra("B.TXT"), "alpha\r\n");
    EXPECT_EQ(read_shell_log(), (std::vector<std::string>{line}));
    EXPECT_EQ(list_kvra(), (std::vector<std::string>{"A.TXT", "B.TXT", "SHELL.EXE"}));

    // Told a code, it exits with it and runs nothing.
    set_shell_exit_codes({4294967295u});
    // C.TXT never appears, so cmd.exe did not run, but the start is still logged.
    r = run(shell, shell + " /c copy A.TXT C.TXT");
    EXPECT_EQ(r.exit_code, 4294967295u);
    EXPECT_EQ(r.out, sc::testing::shell_line(" /c copy A.TXT C.TXT"));
    EXPECT_FALSE(file_exists(kvra() / "C.TXT"));
    EXPECT_EQ(read_shell_log().size(), 2u);
}

TEST_F(Harness, AFileHeldWithReadSharingRefusesWritingButNotReading) {
    write_kvra("A.TXT", "alpha\r\n");
    write_kvra("B.TXT", "beta\r\n");
    const std::string shell = install_tool("record_shell", "C:\\KVRA\\SHELL.EXE");
    run_request s;
    s.program = shell;
    s.command_line = shell + " /c copy A.TXT B.TXT";
    // Both holds stay in place for the second run because s is reused. Writing B.TXT is refused;
    // reading A.TXT into a new C.TXT is allowed.
    s.hold_file("C:\\KVRA\\B.TXT", share::read).hold_file("C:\\KVRA\\A.TXT", share::read);
    result r = run(s);
    EXPECT_NE(r.exit_code, 0u);
    EXPECT_EQ(read_kvra("B.TXT"), "beta\r\n");

    s.command_line = shell + " /c copy A.TXT C.TXT";
    r = run(s);
    EXPECT_EQ(r.exit_code, 0u) << r.out << r.err;
    EXPECT_EQ(read_kvra("C.TXT"), "alpha\r\n");
}

TEST_F(Harness, ConsoleInputGivesTypedLinesWithCrLfThenEndAfterHangUp) {
    run_request s;
    s.program = tool("report_child");
    // With hang_up, the read after the two lines returns 0 bytes, and each line comes back with CR
    // LF.
    s.set("SC_REPORT_READ", "100").stdin_console({"first", "second line"}, true);
    result r = run(s);
    EXPECT_EQ(r.exit_code, 0u);
    std::vector<child_report> reports = read_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].std_types[0], file_type_char);
    EXPECT_EQ(reports[0].std_types[1], file_type_disk);
    EXPECT_EQ(reports[0].std_types[2], file_type_disk);
    EXPECT_EQ(reports[0].reads, (std::vector<std::string>{"first\r\n", "second line\r\n"}));
    EXPECT_EQ(reports[0].read_end, 0u);
}

TEST_F(Harness, AHungProgramIsEndedAtItsTimeOut) {
    run_request s;
    s.program = tool("report_child");
    // Without a hang-up, the read after "only" waits until the 3-second time-out kills the child
    // before it writes its record.
    s.set("SC_REPORT_READ", "100").stdin_console({"only"}, false);
    s.timeout = std::chrono::seconds(3);
    s.timeout_is_error = false;
    result r = run(s);
    EXPECT_TRUE(r.timed_out);
    EXPECT_TRUE(read_reports().empty());
}

}  // namespace
