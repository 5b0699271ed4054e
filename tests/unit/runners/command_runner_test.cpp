// The command runner on the fake OS: which interpreter runs with which command line, and when
// the fallback to "cmd.exe" or "command.com" is taken.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runners/command_runner.h"
#include "runtime/environment.h"
#include "runtime/version_code_page.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using list = std::vector<std::string>;

// Version values the fake reports: under nt_family the fallback is cmd.exe, under other_family it
// is command.com, as the "other family" case shows.
constexpr std::uint32_t nt_family = 0x23F00206;
constexpr std::uint32_t other_family = 0xC0000A04;

class CommandRunner : public sc::testing::ProcessTest {
protected:
    // Sets PATH and, when given, ComSpec in the fake environment, and sets the fake version; only
    // then are the version record and environment table initialised, so the runner sees these
    // values.
    static void start_up(std::optional<std::string> comspec, std::uint32_t version = nt_family,
                         std::string path = "C:\\WIN") {
        list env = {"PATH=" + path};
        if (comspec) env.push_back("ComSpec=" + *comspec);
        fake::os().environment = env;
        fake::os().version = version;
        runtime::init_version_record();
        ASSERT_EQ(runtime::init_environment_table(), runtime::environment_result::ok);
    }
    // Registers a fake program at that exact path whose run ends with exit_code.
    static void program(const std::string& name, std::uint32_t exit_code = 0) {
        fake::add_program(name, [exit_code](const fake::spawned&) { return exit_code; });
    }
    // Every start: the file started and its command line.
    static list starts() {
        list out;
        for (const auto& s : fake::os().started) out.push_back(s.application + " | " + s.command_line);
        return out;
    }
};

// Each case gives a ComSpec, a version and the files on disk, then checks the starts, run_shell's
// result and, where nonzero, the error code left behind. A ComSpec without extension runs
// "REC.exe" but keeps "C:\SH\REC" in the command line. When the ComSpec program is missing, only
// on PATH, or refused with error 32 or 5, the fallback runs with the bare "cmd.exe" at the head of
// its command line. A ComSpec that names a non-program file or a folder gives -1 with no fallback.
// Once an interpreter has started, an exit code of 4294967295, a lost wait or a lost exit code all
// give -1 with no second start.
TEST_F(CommandRunner, FallbackDecisions) {
    const std::string copy = "copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT";
    struct {
        const char* what;
        std::optional<std::string> comspec;
        std::uint32_t version;
        std::function<void()> disk;
        list starts;
        std::int32_t shell_result;
        int error_code;  // after a failure; 0 when not looked at
    } const cases[] = {
        {"COMSPEC names an interpreter", "C:\\SH\\REC.EXE", nt_family, [] { program("C:\\SH\\REC.EXE", 3); },
         {"C:\\SH\\REC.EXE | C:\\SH\\REC.EXE /c " + copy}, 3, 0},
        {"COMSPEC without extension", "C:\\SH\\REC", nt_family, [] { program("C:\\SH\\REC.exe"); },
         {"C:\\SH\\REC.exe | C:\\SH\\REC /c " + copy}, 0, 0},
        {"COMSPEC unset, cmd.exe here", std::nullopt, nt_family, [] { program(".\\cmd.exe", 1); },
         {".\\cmd.exe | cmd.exe /c " + copy}, 1, 0},
        {"COMSPEC unset, cmd.exe on PATH", std::nullopt, nt_family, [] { program("C:\\WIN\\cmd.exe"); },
         {"C:\\WIN\\cmd.exe | cmd.exe /c " + copy}, 0, 0},
        {"COMSPEC missing", "C:\\SH\\GONE.EXE", nt_family, [] { program("C:\\WIN\\cmd.exe"); },
         {"C:\\WIN\\cmd.exe | cmd.exe /c " + copy}, 0, 0},
        {"COMSPEC bare, only on PATH: not searched there", "REC.EXE", nt_family,
         [] { program("C:\\WIN\\REC.EXE"), program("C:\\WIN\\cmd.exe"); }, {"C:\\WIN\\cmd.exe | cmd.exe /c " + copy}, 0, 0},
        {"COMSPEC held with no sharing", "C:\\SH\\REC.EXE", nt_family,
         [] { program("C:\\SH\\REC.EXE"), program("C:\\WIN\\cmd.exe"), fake::inject({"create_process", 1, 32}); },
         {"C:\\WIN\\cmd.exe | cmd.exe /c " + copy}, 0, 0},
        {"COMSPEC access denied", "C:\\SH\\REC.EXE", nt_family,
         [] { program("C:\\SH\\REC.EXE"), program("C:\\WIN\\cmd.exe"), fake::inject({"create_process", 1, 5}); },
         {"C:\\WIN\\cmd.exe | cmd.exe /c " + copy}, 0, 0},
        {"COMSPEC no program: no fallback", "C:\\SH\\TEXT.EXE", nt_family,
         [] { fake::add_file("C:\\SH\\TEXT.EXE", "text"), program("C:\\WIN\\cmd.exe"); }, {}, -1, 8},
        {"COMSPEC a folder: no fallback", "C:\\SH\\DIR.EXE", nt_family,
         [] { fake::add_folder("C:\\SH\\DIR.EXE"), program("C:\\WIN\\cmd.exe"); }, {}, -1, 9},
        {"other family", std::nullopt, other_family, [] { program("C:\\WIN\\command.com", 2), program("C:\\WIN\\cmd.exe"); },
         {"C:\\WIN\\command.com | command.com /c " + copy}, 2, 0},
        {"no interpreter anywhere", "C:\\SH\\GONE.EXE", nt_family, [] {}, {}, -1, 2},
        {"interpreter ends with 4294967295: not run again", "C:\\SH\\REC.EXE", nt_family,
         [] { program("C:\\SH\\REC.EXE", 4294967295u), program("C:\\WIN\\cmd.exe"), runtime::last_error_state() = runtime::error::from_os(2); },
         {"C:\\SH\\REC.EXE | C:\\SH\\REC.EXE /c " + copy}, -1, 2},
        // An interpreter whose end is lost has run: whatever the error, the command is not run again.
        {"wait lost with access denied: not run again", "C:\\SH\\REC.EXE", nt_family,
         [] { program("C:\\SH\\REC.EXE"), program("C:\\WIN\\cmd.exe"), fake::inject({"wait_for_process", 1, 5}); },
         {"C:\\SH\\REC.EXE | C:\\SH\\REC.EXE /c " + copy}, -1, 13},
        {"exit code lost with file not found: not run again", "C:\\SH\\REC.EXE", nt_family,
         [] { program("C:\\SH\\REC.EXE"), program("C:\\WIN\\cmd.exe"), fake::inject({"get_exit_code", 1, 2}); },
         {"C:\\SH\\REC.EXE | C:\\SH\\REC.EXE /c " + copy}, -1, 2},
        {"COMSPEC unset, wait of cmd.exe here lost: no PATH search", std::nullopt, nt_family,
         [] { program(".\\cmd.exe"), program("C:\\WIN\\cmd.exe"), fake::inject({"wait_for_process", 1, 3}); },
         {".\\cmd.exe | cmd.exe /c " + copy}, -1, 2},
    };
    for (const auto& c : cases) {
        // Each case begins with fresh() and then recreates both folders, where the cases' programs
        // and ComSpec targets live.
        fresh();
        fake::add_folder("C:\\SH");
        fake::add_folder("C:\\WIN");
        start_up(c.comspec, c.version);
        // The disk step runs after start_up and just before run_shell, so its programs, injected
        // failures and preset last error are in place for that call.
        c.disk();
        EXPECT_EQ(runners::run_shell(copy.c_str()), c.shell_result) << c.what;
        EXPECT_EQ(starts(), c.starts) << c.what;
        if (c.error_code) {
            EXPECT_EQ(runtime::last_error_state().error_code, c.error_code) << c.what;
        }
        // No case writes to any standard stream: failures show only in the result and the error
        // code.
        for (const auto& s : fake::os().streams) EXPECT_EQ(s.output, "") << c.what;
    }
}

// With cmd.exe nowhere, the runner probes the current folder first and then each PATH entry from
// left to right; run_command then gives 0.
TEST_F(CommandRunner, WithoutComspecCmdIsLookedForHereThenOnPath) {
    start_up(std::nullopt, nt_family, "C:\\A;C:\\B");
    EXPECT_EQ(runners::run_command("dir"), 0);
    list probed;
    for (const auto& c : fake::os().calls)
        if (c.op == "file_exists") probed.push_back(c.text);
    EXPECT_EQ(probed, (list{".\\cmd.exe", "C:\\A\\cmd.exe", "C:\\B\\cmd.exe"}));
}

// Any exit code of a started interpreter, including 0 and 4294967294, gives 1, and 4294967295
// alone gives 0; each of these cases starts exactly one process. The last check uses a missing
// ComSpec and an empty PATH, with no cmd.exe in the current folder, so nothing runs and the result
// is 0.
TEST_F(CommandRunner, CommandStatusIsFalseOnlyWhenNoInterpreterRan) {
    const std::pair<std::uint32_t, std::int32_t> cases[] = {{0, 1}, {1, 1}, {65535, 1}, {4294967294u, 1}, {4294967295u, 0}};
    for (const auto& [code, status] : cases) {
        fresh();
        start_up("C:\\SH\\REC.EXE");
        program("C:\\SH\\REC.EXE", code);
        EXPECT_EQ(runners::run_command("copy c:\\KVRA\\NONE.TXT c:\\KVRA\\FSM.TXT"), status) << code;
        EXPECT_EQ(fake::os().started.size(), 1u);
    }
    fresh();
    start_up("C:\\SH\\GONE.EXE", nt_family, "");
    EXPECT_EQ(runners::run_command("dir"), 0);
}

// Only trailing blanks are cut. Leading blanks, inner double blanks, a trailing tab and quotes all
// reach the line after "/c " unchanged. An all-blank command still gives "/c " with its trailing
// blank.
TEST_F(CommandRunner, TheCommandTextReachesTheInterpreterWithoutTrailingBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "C:\\SH\\REC.EXE /c "},
        {"    ", "C:\\SH\\REC.EXE /c "},
        {"copy a  b   ", "C:\\SH\\REC.EXE /c copy a  b"},
        {"  dir\t", "C:\\SH\\REC.EXE /c   dir\t"},
        {"\"a b\" c", "C:\\SH\\REC.EXE /c \"a b\" c"},
    };
    for (const auto& [text, line] : cases) {
        fresh();
        start_up("C:\\SH\\REC.EXE");
        program("C:\\SH\\REC.EXE");
        EXPECT_EQ(runners::run_command(text), 1) << text;
        ASSERT_EQ(fake::os().started.size(), 1u);
        EXPECT_EQ(fake::os().started[0].command_line, line) << text;
    }
}

// With allocation refused, the command string is never built: run_command gives 0, leaves error
// code 12 and starts nothing.
TEST_F(CommandRunner, NoMemoryForTheCommandStringRunsNothing) {
    start_up("C:\\SH\\REC.EXE");
    program("C:\\SH\\REC.EXE");
    fake::os().allocations_left = 0;
    EXPECT_EQ(runners::run_command("dir"), 0);
    EXPECT_EQ(runtime::last_error_state().error_code, 12);
    EXPECT_TRUE(fake::os().started.empty());
}

TEST_F(CommandRunner, ANullCommandOnlyAsksWhetherComspecExists) {
    struct {
        std::optional<std::string> comspec;
        bool exists;
        std::int32_t result;
    } const cases[] = {
        {std::nullopt, false, 0},
        {"C:\\SH\\REC.EXE", true, 1},
        {"C:\\SH\\REC.EXE", false, 0},
    };
    for (const auto& c : cases) {
        fresh();
        fake::add_folder("C:\\SH");
        start_up(c.comspec);
        if (c.exists) program("C:\\SH\\REC.EXE");
        program(".\\cmd.exe");
        EXPECT_EQ(runners::run_shell(nullptr), c.result);
        EXPECT_EQ(fake::count_calls("create_process"), 0);
    }
}

}  // namespace
