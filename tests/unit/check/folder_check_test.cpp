// The check of a folder before a run, as the whole process on the fake OS: every finding's line,
// the summary, the exit status, and that the check leaves the disk as it found it.
#include <optional>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check/check_process.h"
#include "fake/fake_check_calls.h"
#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "support/fresh_process.h"
#include "unit/check/verdict_copy.h"

namespace sc::check {
namespace {

// The whole help text. It goes to standard output for /? and --help with status 0, and after an
// error line to standard error with status 2. Its ending comes from verdict_copy, not from the
// product.
const std::string usage =
    "usage: setcontrol-check [FOLDER]\r\n"
    "       setcontrol-check --journal FILE [--newer-than FILE]\r\n"
    "Checks C:\\KVRA (or FOLDER) before a run of setcontrol.exe and changes nothing there;\r\n"
    "exit status 0 ready, 1 problems found, 2 could not check. With --journal, reads the last\r\n"
    "run of a journal (SETCONTROL_JOURNAL), tells what happened to each set and exits with the\r\n"
    "verdict, which --newer-than makes 5 for a run that started before FILE was last written:\r\n" +
    testing::expected_verdict_lines();

// The lines of a machine that is ready, as the check writes them for C:\KVRA.
const std::string ok_nuvor = "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program";
// The final program's header lies past the first read (see lay_out_ready_machine), and the check
// still finds its width.
const std::string ok_final = "ok: the final program C:\\KVRA\\ravolinex.exe is a 32-bit program";
const std::string ok_comspec = "ok: COMSPEC names the command interpreter C:\\WIN\\CMD.EXE";
const std::string ok_marker = "ok: C:\\KVRA\\FLAG1.TXT is not there yet";
// Holds only when no running process is named setcontrol.exe, NUVOR.EXE or ravolinex.exe. Those
// names are compared whole and in any case, as the process cases below show.
const std::string ok_alone = "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running";
const std::string ok_control = "ok: C:\\KVRA\\CONTROL.TXT reads set count 2, monitor flag 0";
// The wording for two or more sets. One set reads "the inputs of set 1 ... (FSM1.TXT, D1.TXT)"
// instead, and any count above 10 still names only sets 1 to 10.
const std::string ok_inputs =
    "ok: the inputs of sets 1 to 2 are there and readable (FSM1.TXT to FSM2.TXT, D1.TXT to D2.TXT)";
const std::string ok_outputs =
    "ok: the saved outputs of sets 1 to 2 (DaridOut1.txt to DaridOut2.txt) are not there yet or can be written";
// The summary of a run with nothing to report, which ends the check with status 0.
const std::string ready = "summary: ready: no problems, no warnings";

// Each line, the last one included, ends in "\r\n" as the check writes it, and an empty list gives
// "".
std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A machine the controller could run on: both programs (64-bit and 32-bit), an interpreter, the
// inputs of sets 1 to 12, a control file for two sets, no marker, no other controller.
void lay_out_ready_machine(const std::string& folder = "C:\\KVRA") {
    // The interpreter sits outside the checked folder, so its line is the same whichever folder is
    // checked.
    fake::add_folder("C:\\WIN");
    fake::add_file("C:\\WIN\\CMD.EXE", fake::pe_image(0x8664));
    // Replaces the whole environment. COMSPEC names a file that exists, which gives ok_comspec.
    fake::os().environment = std::vector<std::string>{"COMSPEC=C:\\WIN\\CMD.EXE", "PATH=C:\\WIN"};
    fake::add_folder(folder);
    fake::add_file(folder + "\\NUVOR.EXE", fake::pe_image(0x8664));
    fake::add_file(folder + "\\ravolinex.exe", fake::pe_image(0x014C, 0x300));  // its header past the first read
    // Set count 2, monitor flag 0, as ok_control reads it.
    fake::add_file(folder + "\\CONTROL.TXT", "2 0\r\n");
    // Inputs lie there for twelve sets, though the control file asks for two. The cases with 11
    // and 30 sets find sets 1 to 10 present, and nothing past the count is looked at.
    for (int k = 1; k <= 12; ++k) {
        fake::add_file(folder + "\\FSM" + std::to_string(k) + ".TXT", "set " + std::to_string(k));
        fake::add_file(folder + "\\D" + std::to_string(k) + ".TXT", "line " + std::to_string(k));
    }
    // The check's own name and other programs do not count, so this list gives ok_alone.
    fake::running_processes() = {"System", "explorer.exe", "setcontrol-check.exe"};
}

// Every test here runs several cases in one body. Each case calls SetUp and TearDown itself, so
// each starts on a freshly reset fake.
class folder_check_test : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_everything(); }
    void TearDown() override { testing::reset_everything(); }

    // The check's process with `arguments` after its name, to its end; its exit status.
    static std::uint32_t run(const std::string& arguments = "") {
        // With no arguments the command line is the bare name, and the check looks at C:\KVRA.
        fake::os().command_line = "setcontrol-check.exe" + (arguments.empty() ? "" : " " + arguments);
        // A run that does not end through an exit fails the test and reads as 0xDEAD, so it never
        // matches an expected status.
        std::optional<std::uint32_t> status = testing::exit_status_of([] { run_check_process(); });
        if (!status) ADD_FAILURE() << "the check did not end";
        return status.value_or(0xDEAD);
    }
    // Streams 1 and 2 are the check's standard output and standard error.
    static std::string out() { return fake::os().streams[1].output; }
    static std::string err() { return fake::os().streams[2].output; }
};

// One change to the ready machine, the exact lines the check must write for it, and its exit
// status.
struct finding_case {
    const char* name;
    std::function<void()> arrange;  // on the ready machine
    std::vector<std::string> out;
    std::uint32_t status;
};

// Lines always come in this order: calculation program, final program, COMSPEC, marker, other
// processes, control file, inputs, saved outputs, summary. The summary counts problems and
// warnings. Any problem gives status 1, while warnings alone keep status 0.
TEST_F(folder_check_test, EachFindingHasItsLineAndTheSummaryCountsThem) {
    const finding_case cases[] = {
        {"ready", [] {}, {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, ready}, 0},
        {"calculation program missing",
         [] { fake::os().files.erase(fake::normalise("C:\\KVRA\\NUVOR.EXE")); },
         {"problem: the calculation program C:\\KVRA\\NUVOR.EXE is missing", ok_final, ok_comspec, ok_marker,
          ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"calculation program a folder",
         [] {
             // The file is replaced by a folder of the same name, which is reported apart from a
             // missing file.
             fake::os().files.erase(fake::normalise("C:\\KVRA\\NUVOR.EXE"));
             fake::add_folder("C:\\KVRA\\NUVOR.EXE");
         },
         {"problem: the calculation program C:\\KVRA\\NUVOR.EXE is a folder, not a file", ok_final, ok_comspec,
          ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"calculation program held without read sharing",
         [] { fake::os().refusals[fake::normalise("C:\\KVRA\\NUVOR.EXE")] = {platform::access_read, 32}; },
         {"problem: the calculation program C:\\KVRA\\NUVOR.EXE cannot be opened for reading (error 32)", ok_final,
          ok_comspec, ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"final program no program, calculation program 32-bit",
         [] {
             // add_file replaces the existing bytes. The final program becomes a text file, and
             // the calculation program a 32-bit image, which is still only an ok line on 64-bit
             // Windows.
             fake::add_file("C:\\KVRA\\ravolinex.exe", "@echo off\r\n");
             fake::add_file("C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C));
         },
         {"ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 32-bit program",
          "problem: the final program C:\\KVRA\\ravolinex.exe is not a Windows program for x86, x64 or arm64 (or "
          "its header cannot be read)",
          ok_comspec, ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"final program for another machine",
         [] { fake::add_file("C:\\KVRA\\ravolinex.exe", fake::pe_image(0x0200)); },
         {ok_nuvor,
          "problem: the final program C:\\KVRA\\ravolinex.exe is not a Windows program for x86, x64 or arm64 (or "
          "its header cannot be read)",
          ok_comspec, ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"32-bit Windows: the 64-bit program cannot run there",
         [] { fake::system_width() = 4; },
         {"problem: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program, which this 32-bit Windows "
          "cannot run",
          ok_final, ok_comspec, ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs,
          "summary: not ready: 1 problem, no warnings"},
         1},
        {"COMSPEC not set",
         [] { fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN"}; },
         {ok_nuvor, ok_final,
          "warning: COMSPEC is not set: the controller runs its copy commands with a cmd.exe found in the current "
          "folder or on PATH",
          ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, "summary: ready: no problems, 1 warning"},
         0},
        {"COMSPEC naming no file",
         [] { fake::os().environment = std::vector<std::string>{"ComSpec=C:\\WIN\\GONE.EXE"}; },
         {ok_nuvor, ok_final,
          "warning: COMSPEC names C:\\WIN\\GONE.EXE, which is missing: the controller falls back to a cmd.exe found "
          "in the current folder or on PATH",
          ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, "summary: ready: no problems, 1 warning"},
         0},
        {"marker of an earlier run",
         [] { fake::add_file("C:\\KVRA\\FLAG1.TXT", " OK\r\n"); },
         {ok_nuvor, ok_final, ok_comspec,
          "problem: C:\\KVRA\\FLAG1.TXT is already there: the controller would run every set and then end with "
          "run-time error F6415 (file already exists); move it away first",
          ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        // Anything under the marker's name stands in its way; only a name known to be free is fine.
        {"a folder in the marker's place",
         [] { fake::add_folder("C:\\KVRA\\FLAG1.TXT"); },
         {ok_nuvor, ok_final, ok_comspec,
          "problem: C:\\KVRA\\FLAG1.TXT is already there: the controller would run every set and then end with "
          "run-time error F6415 (file already exists); move it away first",
          ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"a marker that cannot be read",
         [] {
             // The marker is readable by no one here, yet still counts as there, because the check
             // only looks at the name.
             fake::add_file("C:\\KVRA\\FLAG1.TXT", " OK\r\n");
             fake::os().refusals[fake::normalise("C:\\KVRA\\FLAG1.TXT")] = {platform::access_read, 32};
         },
         {ok_nuvor, ok_final, ok_comspec,
          "problem: C:\\KVRA\\FLAG1.TXT is already there: the controller would run every set and then end with "
          "run-time error F6415 (file already exists); move it away first",
          ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        // The fifth look at a name: the folder, the two programs, COMSPEC, then the marker.
        {"a marker's name that cannot be looked at",
         [] { fake::inject({"get_entry_kind", 5, 5}); },
         {ok_nuvor, ok_final, ok_comspec,
          "problem: C:\\KVRA\\FLAG1.TXT cannot be looked at (error 5): whether a marker of an earlier run is there "
          "is not known",
          ok_alone, ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"another controller running",
         [] { fake::running_processes().push_back("SetControl.EXE"); },
         {ok_nuvor, ok_final, ok_comspec, ok_marker,
          "problem: 1 process named setcontrol.exe is already running: two controllers would use the same files",
          ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"two other controllers, and names that only look alike",
         [] {
             // Only an exact name counts, so ".bak" and "xsetcontrol.exe" are left out and the two
             // "setcontrol.exe" entries make the count 2.
             fake::running_processes() = {"setcontrol.exe", "setcontrol.exe.bak", "xsetcontrol.exe", "setcontrol.exe"};
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker,
          "problem: 2 processes named setcontrol.exe are already running: two controllers would use the same files",
          ok_control, ok_inputs, ok_outputs, "summary: not ready: 1 problem, no warnings"},
         1},
        {"the calculation program and the final program still running, each twice in any case",
         [] {
             // The comparison ignores case, so NUVOR.EXE and nuvor.exe make 2 while NUVOR.EXE.old
             // does not count. The same holds for the two ravolinex names. Each program gets its
             // own problem line.
             fake::running_processes() = {"NUVOR.EXE", "ravolinex.exe", "nuvor.exe", "NUVOR.EXE.old", "RAVOLINEX.EXE"};
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker,
          "problem: 2 processes named NUVOR.EXE are already running: a calculation of an earlier run is still "
          "writing the files this run stages and saves",
          "problem: 2 processes named ravolinex.exe are already running: a final program of an earlier run is still "
          "reading the saved outputs",
          ok_control, ok_inputs, ok_outputs, "summary: not ready: 2 problems, no warnings"},
         1},
        // A saved output there already must take the copy onto it; one that is not there is made.
        {"saved outputs there and writable, or missing",
         [] {
             // DaridOut1.txt is there and writable. DaridOut3.txt lies past the set count of 2, so
             // its refused write is never tried and the machine stays ready.
             fake::add_file("C:\\KVRA\\DaridOut1.txt", "an earlier result");
             fake::add_file("C:\\KVRA\\DaridOut3.txt", "past the set count");
             fake::os().refusals[fake::normalise("C:\\KVRA\\DaridOut3.txt")] = {platform::access_write, 5};
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone, ok_control, ok_inputs, ok_outputs, ready},
         0},
        {"saved outputs write-protected, held and a folder",
         [] {
             // Set count 3, so three saved outputs are looked at and each shows a different
             // failure.
             fake::add_file("C:\\KVRA\\CONTROL.TXT", "3 0\r\n");
             fake::add_file("C:\\KVRA\\DaridOut1.txt", "an earlier result");
             // The error number of the refused open is written into the problem line as given: 5
             // here, 32 below.
             fake::os().refusals[fake::normalise("C:\\KVRA\\DaridOut1.txt")] = {platform::access_write, 5};
             fake::add_file("C:\\KVRA\\DaridOut2.txt", "an earlier result");
             fake::os().refusals[fake::normalise("C:\\KVRA\\DaridOut2.txt")] = {platform::access_write, 32};
             // A folder under a saved output's name is a problem without any attempt to open it.
             fake::add_folder("C:\\KVRA\\DaridOut3.txt");
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone,
          "ok: C:\\KVRA\\CONTROL.TXT reads set count 3, monitor flag 0",
          "ok: the inputs of sets 1 to 3 are there and readable (FSM1.TXT to FSM3.TXT, D1.TXT to D3.TXT)",
          "problem: C:\\KVRA\\DaridOut1.txt (saved output of set 1) cannot be opened for writing (error 5): the "
          "set's save would fail and leave an older output there",
          "problem: C:\\KVRA\\DaridOut2.txt (saved output of set 2) cannot be opened for writing (error 32): the "
          "set's save would fail and leave an older output there",
          "problem: C:\\KVRA\\DaridOut3.txt (saved output of set 3) is a folder, not a file: the set's save would "
          "fail and leave an older output there",
          "summary: not ready: 3 problems, no warnings"},
         1},
        {"process list not to be had",
         [] { fake::inject({"list_process_names", 1, 5}); },
         {ok_nuvor, ok_final, ok_comspec, ok_marker,
          "warning: the running processes cannot be listed (error 5): another controller or a program of its run was "
          "not looked for",
          ok_control, ok_inputs, ok_outputs, "summary: ready: no problems, 1 warning"},
         0},
        {"inputs missing, unreadable and a folder",
         [] {
             // Inputs are reported set by set, each set's FSM file before its D file. That is why
             // the D1 line comes before the FSM2 line.
             fake::os().files.erase(fake::normalise("C:\\KVRA\\FSM2.TXT"));
             fake::os().refusals[fake::normalise("C:\\KVRA\\D1.TXT")] = {platform::access_read, 5};
             fake::os().files.erase(fake::normalise("C:\\KVRA\\D2.TXT"));
             fake::add_folder("C:\\KVRA\\D2.TXT");
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone, ok_control,
          "problem: C:\\KVRA\\D1.TXT (input of set 1) cannot be opened for reading (error 5)",
          "problem: C:\\KVRA\\FSM2.TXT (input of set 2) is missing",
          "problem: C:\\KVRA\\D2.TXT (input of set 2) is a folder, not a file", ok_outputs,
          "summary: not ready: 3 problems, no warnings"},
         1},
        {"one set",
         [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "1,0"); },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone, "ok: C:\\KVRA\\CONTROL.TXT reads set count 1, monitor flag 0",
          "ok: the inputs of set 1 are there and readable (FSM1.TXT, D1.TXT)",
          "ok: the saved output of set 1 (DaridOut1.txt) is not there yet or can be written", ready},
         0},
        {"eleven sets: only ten are staged",
         [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "11 0\r\n"); },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone,
          "ok: C:\\KVRA\\CONTROL.TXT reads set count 11, monitor flag 0",
          "warning: set 11 has no input files of its own: its calculation repeats set 10's on the same inputs, and "
          "its output is not saved",
          "ok: the inputs of sets 1 to 10 are there and readable (FSM1.TXT to FSM10.TXT, D1.TXT to D10.TXT)",
          "ok: the saved outputs of sets 1 to 10 (DaridOut1.txt to DaridOut10.txt) are not there yet or can be written",
          "summary: ready: no problems, 1 warning"},
         0},
        {"thirty sets, monitor mode, the eleventh input missing does not count",
         [] {
             // FSM11.TXT lies past set 10, the last set staged, so its absence is not a problem.
             // Monitor flag 1 adds a second warning.
             fake::add_file("C:\\KVRA\\CONTROL.TXT", "30 1\r\n");
             fake::os().files.erase(fake::normalise("C:\\KVRA\\FSM11.TXT"));
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone,
          "ok: C:\\KVRA\\CONTROL.TXT reads set count 30, monitor flag 1",
          "warning: sets 11 to 30 have no input files of their own: their calculations repeat set 10's on the same "
          "inputs, and their outputs are not saved",
          "warning: monitor flag 1: the run pauses for a reply at the end of each set and of the run",
          "ok: the inputs of sets 1 to 10 are there and readable (FSM1.TXT to FSM10.TXT, D1.TXT to D10.TXT)",
          "ok: the saved outputs of sets 1 to 10 (DaridOut1.txt to DaridOut10.txt) are not there yet or can be written",
          "summary: ready: no problems, 2 warnings"},
         0},
        {"set count 0: no input is looked at",
         [] {
             // With set count 0 no input is looked at, so the missing FSM1.TXT goes unreported.
             // The inputs and saved-outputs lines are left out as well.
             fake::add_file("C:\\KVRA\\CONTROL.TXT", "0 0\r\n");
             fake::os().files.erase(fake::normalise("C:\\KVRA\\FSM1.TXT"));
         },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone, "ok: C:\\KVRA\\CONTROL.TXT reads set count 0, monitor flag 0",
          "warning: the set count is 0: the calculation runs once on whatever FSM.TXT and disc-line.dat hold now; "
          "nothing is staged or saved",
          "summary: ready: no problems, 1 warning"},
         0},
        {"negative set count",
         [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "-3 2\r\n"); },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone,
          "ok: C:\\KVRA\\CONTROL.TXT reads set count -3, monitor flag 2",
          "warning: the set count is -3: no calculation runs at all, only the final program",
          "summary: ready: no problems, 1 warning"},
         0},
        {"control file missing",
         [] { fake::os().files.erase(fake::normalise("C:\\KVRA\\CONTROL.TXT")); },
         {ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone,
          "problem: C:\\KVRA\\CONTROL.TXT is missing: the controller would create it empty and stop with run-time "
          "error F6501 (end of file)",
          "summary: not ready: 1 problem, no warnings; the set inputs were not checked"},
         1},
    };
    // Every case starts from the ready machine and then applies its own change. Standard error
    // must stay empty for every finding.
    for (const finding_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        lay_out_ready_machine();
        c.arrange();
        EXPECT_EQ(run(), c.status);
        EXPECT_EQ(out(), text_of(c.out));
        EXPECT_EQ(err(), "");
        TearDown();
    }
}

// A control file the controller's statements cannot read: the controller's own report on standard
// error, the check's closing lines on standard output, status 1.
struct unreadable_control_case {
    // A change that leaves the control file unreadable to the controller, and the exact report it
    // must put on standard error.
    const char* name;
    std::function<void()> arrange;
    std::string err;
};

// Standard output is the same for every unreadable control file, and only standard error tells the
// cases apart. The set inputs and saved outputs are not looked at once the control file fails.
const std::string failed_read_lines =
    text_of({ok_nuvor, ok_final, ok_comspec, ok_marker, ok_alone,
             "problem: C:\\KVRA\\CONTROL.TXT cannot be read: the controller would stop at once with the run-time "
             "error shown on standard error",
             "summary: not ready: 1 problem, no warnings; the set inputs were not checked"});

// One number alone, or none, ends at end of file, since two values are read. "3.5" fails as a
// number, and a folder fails already at OPEN. Each case gives its own report.
const unreadable_control_case unreadable_control_cases[] = {
    {"one number", [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "2\r\n"); },
     "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n"},
    {"empty", [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", ""); },
     "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n"},
    {"not an integer", [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "3.5 1\r\n"); },
     "\r\nrun-time error F6101: READ(C:\\KVRA\\CONTROL.TXT)\r\n- invalid character in a number\r\n"},
    {"a folder",
     [] {
         fake::os().files.erase(fake::normalise("C:\\KVRA\\CONTROL.TXT"));
         fake::add_folder("C:\\KVRA\\CONTROL.TXT");
     },
     "\r\nrun-time error F6414: OPEN(C:\\KVRA\\CONTROL.TXT)\r\n- access denied or file in use\r\n"},
};

// Every unreadable control file gives status 1, the shared lines and its own report.
TEST_F(folder_check_test, AControlFileTheControllerCannotReadEndsWithItsVeryReport) {
    for (const unreadable_control_case& c : unreadable_control_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        lay_out_ready_machine();
        c.arrange();
        EXPECT_EQ(run(), 1u);
        EXPECT_EQ(out(), failed_read_lines);
        EXPECT_EQ(err(), c.err);
        TearDown();
    }
}

// A read failure injected on the control file, rather than bad contents in it.
TEST_F(folder_check_test, AFailedReadOfTheControlFileIsTheControllersF6500) {
    lay_out_ready_machine();
    // The width probes read first: NUVOR.EXE once, ravolinex.exe twice (its header lies past the
    // first read). The fourth read is the control file's.
    fake::inject({"read_file", 4, 23});
    // The injected error 23 surfaces only as the F6500 report, not as a number in the check's
    // lines.
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(out(), failed_read_lines);
    EXPECT_EQ(err(), "\r\nrun-time error F6500: READ(C:\\KVRA\\CONTROL.TXT)\r\n- read failed\r\n");
    // The first recorded failure is on the control file's handle, which proves the fourth read is
    // the one that failed.
    EXPECT_EQ(fake::name_of_handle(fake::os().failures.at(0).h), fake::normalise("C:\\KVRA\\CONTROL.TXT"));
}

// The same report, byte for byte, as the controller itself writes on the same machine.
TEST_F(folder_check_test, TheReportIsTheControllersOwn) {
    // Each case runs twice on the same freshly laid-out machine. The first run is the controller
    // itself, whose status and standard error are kept. The second run is the check, which must
    // end with that same status and write that same report.
    for (const unreadable_control_case& c : unreadable_control_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        lay_out_ready_machine();
        c.arrange();
        // main::run_process reads this name from the fake, so the controller starts with no
        // arguments of its own.
        fake::os().command_line = "setcontrol.exe";
        std::optional<std::uint32_t> controller_status = testing::exit_status_of([] { main::run_process(); });
        const std::string controller_err = err();
        // The controller's run is reset away before the check's run, so the check cannot see
        // anything the controller wrote.
        TearDown();
        SetUp();
        lay_out_ready_machine();
        c.arrange();
        EXPECT_EQ(run(), controller_status);
        EXPECT_EQ(err(), controller_err);
        TearDown();
    }
}

// Everything on the fake disk: the files with their bytes, and the folders.
struct disk {
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    bool operator==(const disk&) const = default;
};
disk disk_now() { return {fake::os().files, fake::os().folders}; }

// Each machine is laid out, snapshotted and checked. The run's status is not looked at here, only
// what it left behind and which calls it made.
TEST_F(folder_check_test, ChangesNothingOnTheDisk) {
    const std::pair<const char*, std::function<void()>> machines[] = {
        {"ready", [] {}},
        {"marker there", [] { fake::add_file("C:\\KVRA\\FLAG1.TXT", " OK\r\n"); }},
        {"control file unreadable", [] { fake::add_file("C:\\KVRA\\CONTROL.TXT", "x\r\n"); }},
        {"control file missing", [] { fake::os().files.erase(fake::normalise("C:\\KVRA\\CONTROL.TXT")); }},
        {"ten sets, some inputs missing",
         [] {
             fake::add_file("C:\\KVRA\\CONTROL.TXT", "10 1\r\n");
             fake::os().files.erase(fake::normalise("C:\\KVRA\\D7.TXT"));
         }},
        {"saved outputs of an earlier run",
         [] {
             fake::add_file("C:\\KVRA\\DaridOut1.txt", "an earlier result");
             fake::add_file("C:\\KVRA\\DaridOut2.txt", "an earlier result");
         }},
    };
    for (const auto& [name, arrange] : machines) {
        SCOPED_TRACE(name);
        SetUp();
        lay_out_ready_machine();
        arrange();
        const disk before = disk_now();
        run();
        EXPECT_TRUE(disk_now() == before);
        // No file is ever deleted or cut, even when the check has opened it for writing.
        EXPECT_EQ(fake::count_calls("delete_file"), 0);
        EXPECT_EQ(fake::count_calls("set_end_of_file"), 0);
        // Writes go to standard output and error only.
        for (const fake::call& c : fake::os().calls) {
            // Every write goes to standard output or standard error, never to a file in the
            // folder.
            if (c.op == "write_file") {
                EXPECT_TRUE(c.h == fake::std_handle(1) || c.h == fake::std_handle(2)) << c.text;
            }
            // Opens for writing, or tests of it, touch only names already there before. A saved
            // output that is missing is never created to test it.
            if (c.op == "create_file" || c.op == "can_open_for_writing") {
                EXPECT_TRUE(before.files.count(fake::normalise(c.text))) << c.text;
            }
        }
        TearDown();
    }
}

// The controller would create a missing control file. The check must neither create it nor try to,
// so no create_file call may name it.
TEST_F(folder_check_test, AMissingControlFileIsNeitherOpenedNorCreated) {
    lay_out_ready_machine();
    fake::os().files.erase(fake::normalise("C:\\KVRA\\CONTROL.TXT"));
    EXPECT_EQ(run(), 1u);
    // The file is still absent after the run.
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\CONTROL.TXT"));
    for (const fake::call& c : fake::os().calls)
        EXPECT_FALSE(c.op == "create_file" && fake::normalise(c.text) == fake::normalise("C:\\KVRA\\CONTROL.TXT"));
}

// The folder's name has a blank and a trailing backslash inside quotes. Each file name is joined
// with one separator, as in "C:\My Runs\NUVOR.EXE", and the marker made here gives the one
// problem.
TEST_F(folder_check_test, AnotherFolderIsCheckedUnderItsOwnNames) {
    lay_out_ready_machine("C:\\My Runs");
    fake::add_file("C:\\My Runs\\FLAG1.TXT", "");
    // The argument is quoted, so the trailing backslash and the blank both stay part of the one
    // folder word.
    EXPECT_EQ(run("\"C:\\My Runs\\\""), 1u);
    EXPECT_EQ(out(), text_of({"ok: the calculation program C:\\My Runs\\NUVOR.EXE is a 64-bit program",
                              "ok: the final program C:\\My Runs\\ravolinex.exe is a 32-bit program", ok_comspec,
                              "problem: C:\\My Runs\\FLAG1.TXT is already there: the controller would run every set "
                              "and then end with run-time error F6415 (file already exists); move it away first",
                              ok_alone, "ok: C:\\My Runs\\CONTROL.TXT reads set count 2, monitor flag 0",
                              "ok: the inputs of sets 1 to 2 are there and readable (FSM1.TXT to FSM2.TXT, D1.TXT to "
                              "D2.TXT)",
                              ok_outputs, "summary: not ready: 1 problem, no warnings"}));
    // A folder other than C:\KVRA still writes nothing to standard error.
    EXPECT_EQ(err(), "");
}

// A drive's root is named with its separator: "C:" alone would be the drive's current folder.
TEST_F(folder_check_test, ADrivesRootKeepsItsSeparator) {
    // Both "D:\" and "D:\\" must give names like D:\NUVOR.EXE, with one separator between the root
    // and the file.
    for (const char* named : {"D:\\", "D:\\\\"}) {
        SCOPED_TRACE(named);
        SetUp();
        lay_out_ready_machine("D:");  // the fake's parent of D:\NUVOR.EXE
        // The check looks at the root under the name "D:\", so the fake must hold that folder too.
        fake::add_folder("D:\\");       // the root as the check must name it
        fake::add_file("D:\\FLAG1.TXT", "");
        // Status 1, because of the marker the test placed on the root.
        EXPECT_EQ(run(named), 1u);
        EXPECT_EQ(out(), text_of({"ok: the calculation program D:\\NUVOR.EXE is a 64-bit program",
                                  "ok: the final program D:\\ravolinex.exe is a 32-bit program", ok_comspec,
                                  "problem: D:\\FLAG1.TXT is already there: the controller would run every set "
                                  "and then end with run-time error F6415 (file already exists); move it away first",
                                  ok_alone, "ok: D:\\CONTROL.TXT reads set count 2, monitor flag 0",
                                  "ok: the inputs of sets 1 to 2 are there and readable (FSM1.TXT to FSM2.TXT, D1.TXT "
                                  "to D2.TXT)",
                                  ok_outputs, "summary: not ready: 1 problem, no warnings"}));
        // What is looked at: the root itself, then the files in it.
        std::vector<std::string> looked_at;
        for (const fake::call& c : fake::os().calls)
            if (c.op == "get_entry_kind") looked_at.push_back(c.text);
        // The order of the checks, shown by the names looked at: the root, the two programs,
        // COMSPEC's file, the marker, each set's two inputs, then the saved outputs. The control
        // file is not among them.
        EXPECT_EQ(looked_at, (std::vector<std::string>{"D:\\", "D:\\NUVOR.EXE", "D:\\ravolinex.exe", "C:\\WIN\\CMD.EXE",
                                                       "D:\\FLAG1.TXT", "D:\\FSM1.TXT", "D:\\D1.TXT", "D:\\FSM2.TXT",
                                                       "D:\\D2.TXT", "D:\\DaridOut1.txt", "D:\\DaridOut2.txt"}));
    }
}

struct usage_case {
    const char* arguments;
    std::string out, err;
    std::uint32_t status;
};

// A missing folder, or a file given as the folder, gives one summary line on standard output.
// Unknown options and wrong argument counts go to standard error followed by the usage text. All
// of these end with status 2, while /? and --help put the usage on standard output with status 0.
TEST_F(folder_check_test, WhatCannotBeCheckedEndsWithStatusTwo) {
    const usage_case cases[] = {
        {"C:\\NOPE", "summary: could not check: the folder C:\\NOPE does not exist\r\n", "", 2},
        {"C:\\KVRA\\CONTROL.TXT", "summary: could not check: C:\\KVRA\\CONTROL.TXT is a file, not a folder\r\n", "", 2},
        {"--x", "", "setcontrol-check: unknown option --x\r\n" + usage, 2},
        {"/q", "", "setcontrol-check: unknown option /q\r\n" + usage, 2},
        {"C:\\KVRA C:\\WIN", "", "setcontrol-check: too many arguments: give one folder at the most\r\n" + usage, 2},
        {"\"\"", "", "setcontrol-check: the folder name is empty\r\n" + usage, 2},
        {"--journal", "", "setcontrol-check: --journal needs the name of one journal file\r\n" + usage, 2},
        {"--journal A B", "", "setcontrol-check: after --journal FILE only --newer-than FILE may follow\r\n" + usage, 2},
        {"--journal A --newer-than", "", "setcontrol-check: --newer-than needs the name of one file\r\n" + usage, 2},
        {"/?", usage, "", 0},
        {"--help", usage, "", 0},
    };
    for (const usage_case& c : cases) {
        SCOPED_TRACE(c.arguments);
        SetUp();
        lay_out_ready_machine();
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), c.err);
        TearDown();
    }
}

// The first name looked at is the folder itself, as the order above shows. When that look fails
// with error 5, the check stops at once with status 2 and a single summary line.
TEST_F(folder_check_test, AFolderThatCannotBeLookedAtCannotBeChecked) {
    lay_out_ready_machine();
    fake::inject({"get_entry_kind", 1, 5});
    EXPECT_EQ(run(), 2u);
    EXPECT_EQ(out(), "summary: could not check: the folder C:\\KVRA cannot be looked at (error 5)\r\n");
}

}  // namespace
}  // namespace sc::check
