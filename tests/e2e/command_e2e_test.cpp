// The command runner under Wine, driven by process_driver.exe: the staging copy through Wine's
// own cmd.exe behind the recording interpreter, command statuses, and the interpreter chosen
// when COMSPEC is unset, missing, held open without sharing or not a program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "shared/stand_in_texts.h"

namespace {

using namespace sc::e2e;
using list = std::vector<std::string>;
using sc::testing::shell_line;

// Where the recording interpreter is installed, and what COMSPEC names in most tests.
const std::string shell = "C:\\KVRA\\SHELL.EXE";
// The staging command keeps two blanks before the target, so the test shows that both blanks reach
// the interpreter.
const std::string staging = "copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT";

class CommandRunner : public ::testing::Test {
protected:
    void SetUp() override {
        clear_kvra();
        // FSM1.TXT is the only file in C:\KVRA, so a copy to FSM.TXT is the one visible effect a
        // command can have.
        write_kvra("FSM1.TXT", "set one\r\n1 2 3\r\n");
    }
    // A driver run: COMSPEC and PATH as given (nullopt: unset).
    static result drive(const std::string& task, std::optional<std::string> comspec,
                        std::optional<std::string> path = std::nullopt, std::vector<held_file> hold = {}) {
        // Runs process_driver with the task as its arguments. COMSPEC and PATH are each either set
        // or unset by name, so neither keeps an inherited value.
        run_request s;
        s.program = tool("process_driver");
        s.command_line = "process_driver " + task;
        if (comspec)
            s.set("COMSPEC", *comspec);
        else
            s.unset("COMSPEC");
        if (path)
            s.set("PATH", *path);
        else
            s.unset("PATH");
        s.hold = std::move(hold);
        return run(s);
    }
};

TEST_F(CommandRunner, TheStagingCopyRunsThroughWinesInterpreterWithBothBlanks) {
    install_tool("record_shell", shell);
    result r = drive("command " + staging, shell);
    // The driver prints the interpreter's command line and command_status=1, and the shell log
    // shows COMSPEC, then " /c ", then the command with both blanks.
    EXPECT_EQ(r.out, shell_line(" /c " + staging) + status_line("command_status", 1));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_shell_log(), list{shell + " /c " + staging});
    // The copy really took place: the command reached Wine's cmd.exe through the recording
    // interpreter.
    EXPECT_EQ(read_kvra("FSM.TXT"), "set one\r\n1 2 3\r\n");
}

TEST_F(CommandRunner, AFailingCopyStillCountsAndOnlyMinusOneFromTheInterpreterDoesNot) {
    install_tool("record_shell", shell);
    result r = drive("command copy c:\\KVRA\\NONE.TXT  c:\\KVRA\\FSM.TXT", shell);
    // A copy whose source is missing still gives command_status 1, because the command itself ran.
    EXPECT_EQ(r.out, shell_line(" /c copy c:\\KVRA\\NONE.TXT  c:\\KVRA\\FSM.TXT") + status_line("command_status", 1));
    EXPECT_EQ(r.err, "File not found.\r\n\r\n");  // Wine's cmd.exe says so itself
    EXPECT_FALSE(file_exists(kvra() / "FSM.TXT"));

    // The next shell run exits with 4294967295, the unsigned 32-bit form of -1, and the runner
    // reports status 0.
    set_shell_exit_codes({4294967295u});
    // A cmd.exe on PATH shows that no fallback is tried after that status.
    install_tool("record_shell", "C:\\KVRA\\P\\cmd.exe");
    r = drive("command " + staging, shell, "C:\\KVRA\\P");
    EXPECT_EQ(r.out, shell_line(" /c " + staging) + status_line("command_status", 0));
    EXPECT_EQ(read_shell_log().size(), 2u);  // run once, never again through the fallback
}

TEST_F(CommandRunner, WithoutComspecCmdIsTakenFromTheCurrentFolderFirstThenFromPath) {
    install_tool("record_shell", "C:\\KVRA\\P\\cmd.exe");
    // With COMSPEC unset and a missing folder first on PATH, cmd.exe is found in C:\KVRA\P; the
    // status still carries error_code 2 and os_error 3.
    result r = drive("command " + staging, std::nullopt, "C:\\KVRA\\NOWHERE;C:\\KVRA\\P");
    EXPECT_EQ(r.out, shell_line(" /c " + staging) + status_line("command_status", 1, 2, 3));
    // The interpreter is started by its bare name cmd.exe, not by a full path.
    EXPECT_EQ(read_shell_log(), list{"cmd.exe /c " + staging});
    EXPECT_EQ(read_kvra("FSM.TXT"), "set one\r\n1 2 3\r\n");

    set_shell_exit_codes({5});
    // A cmd.exe in C:\KVRA is taken before the one on PATH, and the status line this time carries
    // no error fields.
    install_tool("record_shell", "C:\\KVRA\\cmd.exe");
    r = drive("command dir", std::nullopt, "C:\\KVRA\\P");
    EXPECT_EQ(r.out, shell_line(" /c dir") + status_line("command_status", 1));
    // Both copies write to the same log, which now holds both commands.
    EXPECT_EQ(read_shell_log(), (list{"cmd.exe /c " + staging, "cmd.exe /c dir"}));
}

TEST_F(CommandRunner, FallbackForAMissingOrRefusedInterpreterButNotForANonProgram) {
    install_tool("record_shell", shell);
    install_tool("record_shell", "C:\\KVRA\\P\\cmd.exe");
    write_kvra("TEXT.EXE", "no program\r\n");
    // Every shell run in these cases exits with 0.
    set_shell_exit_codes({0});
    // Each case gives COMSPEC, the files held open, the expected driver output and the shell
    // records it adds. A missing or held interpreter falls back to cmd.exe on PATH; a text file
    // named .EXE does not, and nothing runs.
    struct {
        const char* what;
        std::string comspec;
        std::vector<held_file> hold;
        std::string out;
        list log;
    } const cases[] = {
        {"missing", "C:\\KVRA\\GONE.EXE", {}, shell_line(" /c dir") + status_line("command_status", 1, 2, 2),
         {"cmd.exe /c dir"}},
        // Refused (sharing violation, error_code 13): the fallback runs. The error state left is
        // that of the last miss, .\cmd.exe.
        {"held with no sharing", shell, {{shell, share::none}},
         shell_line(" /c dir") + status_line("command_status", 1, 2, 2), {"cmd.exe /c dir"}},
        {"not a program", "C:\\KVRA\\TEXT.EXE", {}, status_line("command_status", 0, 8, 193), {}},
    };
    // Counts the records already in the shared log, so each case compares only the records it
    // added.
    std::size_t logged = 0;
    for (const auto& c : cases) {
        result r = drive("command dir", c.comspec, "C:\\KVRA\\P", c.hold);
        EXPECT_EQ(r.out, c.out) << c.what;
        list log = read_shell_log();
        EXPECT_EQ(list(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end()), c.log) << c.what;
        logged = log.size();
    }
}

TEST_F(CommandRunner, TrailingBlanksNeverReachTheInterpreter) {
    install_tool("record_shell", shell);
    set_shell_exit_codes({0});
    // Both "command " and a command of blanks alone give an empty command after " /c ", and "dir
    // " loses its trailing blanks.
    EXPECT_EQ(drive("command ", shell).out, shell_line(" /c ") + status_line("command_status", 1));
    EXPECT_EQ(drive("command dir   ", shell).out, shell_line(" /c dir") + status_line("command_status", 1));
    EXPECT_EQ(drive("command   ", shell).out, shell_line(" /c ") + status_line("command_status", 1));
    EXPECT_EQ(read_shell_log(), (list{shell + " /c ", shell + " /c dir", shell + " /c "}));
}

TEST_F(CommandRunner, ANullCommandOnlyAsksWhetherComspecExistsUnderWine) {
    install_tool("record_shell", shell);
    // With a null command the driver only reports whether COMSPEC's program exists: 1 for the
    // installed shell, 0 for a missing path or no COMSPEC.
    EXPECT_EQ(drive("shell-null", shell).out, "run_shell=1\r\n");
    EXPECT_EQ(drive("shell-null", "C:\\KVRA\\GONE.EXE").out, "run_shell=0\r\n");
    EXPECT_EQ(drive("shell-null", std::nullopt).out, "run_shell=0\r\n");
    // None of the three runs started the interpreter.
    EXPECT_EQ(read_shell_log(), list{});
}

}  // namespace
