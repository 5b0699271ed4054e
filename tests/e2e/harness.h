// End-to-end test harness: runs Windows programs of the win64 build under Wine.
//
// Every e2e test shares one private Wine prefix, <native build>/wineprefix, made and served by the
// ctest fixture (tests/e2e/wine_fixture.sh), which also sets up the emulation that 32-bit programs
// need here (tests/e2e/emulation.sh). A test typically does:
//
//     sc::e2e::clear_kvra();
//     sc::e2e::write_kvra("IN.DAT", "abc\r\n");
//     sc::e2e::run_request s;
//     s.program = sc::e2e::setcontrol();
//     s.command_line = s.program + " /X";
//     s.set("COMSPEC", sc::e2e::install_tool("record_shell", "C:\\KVRA\\SHELL.EXE"));
//     s.stdin_bytes("some input");
//     sc::e2e::result r = sc::e2e::run(s);
//     EXPECT_EQ(r.out, "...");  EXPECT_EQ(r.exit_code, 4294967295u);
//
// How a run works: the harness writes a control file and starts tests/tools/launcher.exe under
// /usr/lib/wine/wine64 (WINEDEBUG=-all, a fixed small Linux environment). The launcher, a
// Windows program, opens the files that stand for the child's standard handles, holds the files
// asked for, builds the child's environment block from its own (Wine's) environment, starts the
// program with CreateProcessA (handles inherited, the given command line and current directory),
// waits, and writes GetExitCodeProcess's full 32-bit value for the harness to read. Wine itself
// would hand only the low 8 bits to a Linux parent. The program runs in a job object: whatever it
// leaves running is ended when it ends (or at its time-out). The launcher's own files are in
// C:\SC-E2E (CONTROL, STDIN, STDOUT, STDERR, RESULT, LAUNCHER.ERR), kept until the next run for
// looking into a failure. A start that fails with Wine's error 1359 (internal error, seen on a
// loaded machine) is retried once, with a line on standard error saying so.
//
// The program's environment starts from Wine's, as the launcher sees it: Wine's own variables
// (PATH=C:\windows\system32;C:\windows;..., COMSPEC=C:\windows\system32\cmd.exe, TEMP,
// USERPROFILE, SystemRoot, ...) plus the harness's fixed Linux ones (WINEPREFIX, WINEDEBUG,
// LANG=C.UTF-8, ...). run_request::env changes apply in order; names match without regard to case; a
// changed variable keeps its place, a new one goes at the end.
//
// Errors of the harness itself (no prefix, launcher missing, the program could not be started,
// a time-out when run_request::timeout_is_error) are thrown as sc::e2e::harness_error, which GoogleTest
// reports as a failure of the test.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sc::e2e {

struct harness_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- Places ---------------------------------------------------------------------------------

// Linux path of the Wine prefix (<native build>/wineprefix).
std::filesystem::path prefix();
// Linux path of the prefix's drive C: (<prefix>/drive_c).
std::filesystem::path drive_c();
// Linux path of C:\KVRA.
std::filesystem::path kvra();
// Linux path of C:\TOOLS, where the test tools keep their logs and read their instructions.
std::filesystem::path tools_dir();

// Linux path of a Windows path on drive C: or Z: ("C:\KVRA\A.DAT" -> <drive_c>/KVRA/A.DAT).
// Drive letters are case-blind; '\' and '/' both separate. Other drives throw.
std::filesystem::path host_path(std::string_view windows_path);
// Windows path of a Linux path: under drive_c() -> "C:\...", anything else -> "Z:\...".
std::string windows_path(const std::filesystem::path& linux_path);

// ---- Files ----------------------------------------------------------------------------------

// Removes C:\KVRA and C:\TOOLS with all they hold and makes both again, empty. Call at the
// start of each case (several tests may share the prefix, one at a time).
void clear_kvra();

// Whole files as exact bytes. `write_file` makes missing parent folders and replaces the file.
void write_file(const std::filesystem::path& linux_path, std::string_view bytes);
std::string read_file(const std::filesystem::path& linux_path);  // throws if missing
bool file_exists(const std::filesystem::path& linux_path);
// The same for a name inside C:\KVRA ("A.DAT" or "SUB\\A.DAT").
void write_kvra(std::string_view name, std::string_view bytes);
std::string read_kvra(std::string_view name);

// The files in C:\KVRA (recursively), as paths relative to it with '\' separators, sorted by
// byte value ("A.DAT", "SUB\\B.DAT"). Folders themselves are not listed.
std::vector<std::string> list_kvra();

// Each file of C:\KVRA with its bytes and last-write time, to show that a program changed none.
struct file_facts {
    std::string bytes;
    std::filesystem::file_time_type written;
    bool operator==(const file_facts&) const = default;
};
std::map<std::string, file_facts> kvra_facts();
// Dates every file of C:\KVRA 400 days back, so that a rewrite with the same bytes shows too.
void date_kvra_files_back();

// The one line a driver (process_driver, the command drivers) writes for what a run came to:
// "<name>=<status> error_code=<code> os_error=<number>" and CR LF.
std::string status_line(std::string_view name, int status, int error_code = 0, std::uint32_t os_error = 0);

// A run journal with what changes from run to run (times, durations, the process id) replaced by
// T, M and P.
std::string steady_journal(const std::string& journal);

// ---- Programs of the Windows builds ---------------------------------------------------------

// The build a program comes from: the 64-bit one (win64, the default) or the 32-bit one (win32,
// whose programs run here only through emulation: see i686_unavailable()).
enum class build { win64, win32 };

// Windows path ("Z:\...\build\win64\bin\<name>.exe") of a tool built from tests/tools/<name>.cpp.
std::string tool(std::string_view name, build from = build::win64);
// Windows path of setcontrol.exe in that build's bin folder.
std::string setcontrol(build from = build::win64);
// Copies tool <name> to `windows_path` (e.g. "C:\\KVRA\\NUVOR.EXE") so it stands in for a
// program; makes missing folders. Returns `windows_path`.
std::string install_tool(std::string_view name, std::string_view windows_path, build from = build::win64);

// Why 32-bit Windows programs cannot run here: the i686 build is not configured, or the prefix
// cannot run them, as the fixture found when it set it up (tests/e2e/emulation.sh); nothing when
// they can.
std::optional<std::string> i686_unavailable();

// ---- Running ------------------------------------------------------------------------------

enum class share { none, read };  // sharing granted by the holder of a held file

struct env_change {
    std::string name;
    std::optional<std::string> value;  // nullopt: remove the variable
};

struct held_file {
    std::string path;  // Windows path; the file must exist
    share sharing = share::none;
};

enum class input_kind {
    bytes,    // standard input is a file holding run_request::input (FILE_TYPE_DISK); empty by default
    closed,   // no standard input: the child's STD_INPUT_HANDLE is NULL
    console,  // a Wine console on a pseudo-terminal (FILE_TYPE_CHAR), lines typed ahead
};

struct run_request {
    std::string program;                      // Windows path of the program to start
    std::optional<std::string> command_line;  // whole command line; default: program
    std::vector<env_change> env;              // applied in order to Wine's environment
    std::string current_directory = "C:\\KVRA";

    input_kind input_mode = input_kind::bytes;
    std::string input;                        // input_kind::bytes: the exact bytes
    // input_kind::console: each line is typed followed by CR (a console read then returns it
    // with CR LF). All are typed before the program starts, and the harness waits until Wine's
    // console has taken them in (Wine's console host reads the terminal only while a console
    // read waits, so the launcher first reads a sync line typed ahead of them). With hang_up,
    // the terminal is then hung up, still before the program starts: once the typed lines are
    // read, console reads succeed with 0 bytes (end of input). Without it, a read past the typed
    // lines waits for ever (see timeout). Standard output and error stay in files.
    std::vector<std::string> console_lines;
    bool hang_up = false;

    std::vector<held_file> hold;  // held open by the launcher (another Windows process) during the run

    std::chrono::milliseconds timeout{60000};  // the program (and what it started) is killed after it
    bool timeout_is_error = true;              // throw harness_error on time-out; else see result

    // Conveniences; each returns *this.
    run_request& set(std::string name, std::string value);
    run_request& unset(std::string name);
    run_request& stdin_bytes(std::string bytes);
    run_request& stdin_closed();
    run_request& stdin_console(std::vector<std::string> lines, bool hang_up_after = false);
    run_request& hold_file(std::string windows_path, share sharing);
};

struct result {
    std::string out, err;          // exact bytes the program wrote to standard output and error
    std::uint32_t exit_code = 0;   // full GetExitCodeProcess value
    bool timed_out = false;        // only when !run_request::timeout_is_error
    // The standard handles the launcher gave the program (input, output, error; 0 for none): the
    // values the program finds them under.
    std::int64_t std_handles[3] = {};
};

// Runs the program as described and waits for it. Does not clear C:\KVRA.
result run(const run_request& s);

// Shorthand: run(program) with the default run_request, or with a whole command line.
result run(std::string program, std::optional<std::string> command_line = std::nullopt);

// ---- Logs of the test tools --------------------------------------------------------------
//
// report_child.exe (tests/tools/report_child.cpp) appends one record per start to
// C:\TOOLS\REPORT.LOG, or to the file named by its SC_REPORT_LOG variable.
// record_shell.exe (kit/stand_ins/record_shell.cpp) appends one record per start to
// C:\TOOLS\SHELL.LOG, or to the file named by SC_SHELL_LOG.

constexpr std::uint32_t file_type_unknown = 0;  // GetFileType values
constexpr std::uint32_t file_type_disk = 1;
constexpr std::uint32_t file_type_char = 2;
constexpr std::uint32_t file_type_pipe = 3;
constexpr std::uint32_t no_std_handle = 0xFFFFFFFFu;  // the handle was NULL or INVALID_HANDLE_VALUE

struct child_report {
    std::string command_line;          // exact GetCommandLineA bytes
    bool reserved2_null = true;        // lpReserved2 was NULL
    std::uint32_t cb_reserved2 = 0;    // STARTUPINFO.cbReserved2
    std::string reserved2;             // the cbReserved2 bytes of lpReserved2 (when not NULL)
    std::uint32_t std_types[3] = {};   // GetFileType of standard input, output, error (or no_std_handle)
    // What it found behind each handle of the hand-over block: " <word>" per descriptor, "-" not
    // open, "none" no handle, a GetFileType value, or "bad" for a handle it does not have.
    std::string own;
    std::string current_directory;     // GetCurrentDirectoryA
    std::vector<env_change> env;       // variables named in SC_REPORT_ENV (';'-separated): value or nullopt
    // With SC_REPORT_READ=<size>: the bytes of each ReadFile of standard input (buffer of <size>
    // bytes) until a read gave 0 bytes or failed, and then 0 or the failure's GetLastError.
    std::vector<std::string> reads;
    std::optional<std::uint32_t> read_end;
    std::uint32_t exit_code = 0;       // the code it then exited with
};

// Records of report_child, oldest first; empty when there is no log.
std::vector<child_report> read_reports(std::string_view windows_log = "C:\\TOOLS\\REPORT.LOG");
// Command lines (exact bytes) that record_shell was started with, oldest first.
std::vector<std::string> read_shell_log(std::string_view windows_log = "C:\\TOOLS\\SHELL.LOG");

// What report_child / record_shell do at their n-th start (n counted from the records already in
// their log): exit with codes[n] (the last one once n is past the end). Written to
// C:\TOOLS\REPORT.EXIT / SHELL.EXIT, one decimal code (0..4294967295) per line. For record_shell
// an instructed exit means cmd.exe is not run. The variables SC_REPORT_EXIT / SC_SHELL_EXIT, when
// set, win over the files.
void set_report_exit_codes(const std::vector<std::uint32_t>& codes);
void set_shell_exit_codes(const std::vector<std::uint32_t>& codes);
// Bytes report_child writes to its standard output (C:\TOOLS\REPORT.OUT) or standard error
// (C:\TOOLS\REPORT.ERR) at every start; the variables SC_REPORT_STDOUT / SC_REPORT_STDERR win.
void set_report_stdout(std::string_view bytes);
void set_report_stderr(std::string_view bytes);

}  // namespace sc::e2e
