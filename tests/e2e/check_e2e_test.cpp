// The pre-flight check under Wine: the real setcontrol-check.exe on a small C:\KVRA, with its
// whole standard output and exit status, and every file of the folder left with the same bytes
// and last-write time; a missing control file is not created. One journal read as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace sc::e2e;
namespace fs = std::filesystem;

// The interpreter path each run of the check gets as COMSPEC; every expected report names it back
// in its COMSPEC line.
const std::string comspec = "C:\\windows\\system32\\cmd.exe";

// SetUp builds a folder that the check reports as ready, and each test then changes only what it
// is about.
class CheckE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // clear_kvra removes and remakes C:\KVRA and C:\TOOLS, so no file or tool from an earlier
        // test is seen.
        clear_kvra();
        // Both programs are installed as built 64-bit executables, which gives the first two ok
        // lines; removing NUVOR.EXE turns the first line into a problem.
        install_tool("nuvor_standin", "C:\\KVRA\\NUVOR.EXE");
        install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
        // Set count 2 with monitor flag 1: the report reads both numbers back and warns about the
        // pause that flag 1 brings.
        write_kvra("CONTROL.TXT", "2 1\r\n");
        // One FSMn and one Dn input for each of sets 1 and 2, each file holding its own name, so
        // the inputs line covers FSM1 to FSM2 and D1 to D2.
        for (const char* name : {"FSM1.TXT", "FSM2.TXT", "D1.TXT", "D2.TXT"}) write_kvra(name, std::string(name) + "\r\n");
    }

    // Runs the built setcontrol-check under its own name with COMSPEC set. An empty argument
    // string leaves no trailing blank on the command line; otherwise one blank separates name and
    // arguments.
    static result check(const std::string& arguments = "") {
        run_request s;
        s.program = tool("setcontrol-check");
        s.command_line = "setcontrol-check.exe" + (arguments.empty() ? "" : " " + arguments);
        s.set("COMSPEC", comspec);
        return run(s);
    }
};

TEST_F(CheckE2E, AReadyFolderInMonitorModeChangesNothing) {
    // Every file is dated 400 days back, so any write by the check would show as a changed
    // last-write time.
    date_kvra_files_back();
    // A snapshot of each file's bytes and last-write time, compared after the run.
    const auto before = kvra_facts();
    result r = check();
    // Nine findings in a fixed order, then the summary. The monitor flag gives the only warning,
    // so the folder is ready with no problems.
    EXPECT_EQ(r.out,
              "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program\r\n"
              "ok: the final program C:\\KVRA\\ravolinex.exe is a 64-bit program\r\n"
              "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
              "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n"
              "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n"
              "ok: C:\\KVRA\\CONTROL.TXT reads set count 2, monitor flag 1\r\n"
              "warning: monitor flag 1: the run pauses for a reply at the end of each set and of the run\r\n"
              "ok: the inputs of sets 1 to 2 are there and readable (FSM1.TXT to FSM2.TXT, D1.TXT to D2.TXT)\r\n"
              "ok: the saved outputs of sets 1 to 2 (DaridOut1.txt to DaridOut2.txt) are not there yet or can be "
              "written\r\n"
              "summary: ready: no problems, 1 warning\r\n");
    EXPECT_EQ(r.err, "");
    // A ready summary goes with exit status 0; each not-ready case below ends with 1.
    EXPECT_EQ(r.exit_code, 0u);
    // The check read CONTROL.TXT and the inputs, yet no file in the folder changed.
    EXPECT_TRUE(kvra_facts() == before);
}

TEST_F(CheckE2E, AMissingControlFileAndALeftMarkerAreProblemsAndNothingIsCreated) {
    // Without CONTROL.TXT the set count is unknown, so the missing D2.TXT is never reported; the
    // summary says the set inputs were not checked.
    fs::remove(host_path("C:\\KVRA\\CONTROL.TXT"));
    fs::remove(host_path("C:\\KVRA\\D2.TXT"));
    // A FLAG1.TXT left from an earlier run is a problem, and the check still goes on to the later
    // findings.
    write_kvra("FLAG1.TXT", " OK\r\n");
    date_kvra_files_back();
    const auto before = kvra_facts();
    // The folder is passed here as an argument with a trailing backslash, and the report names the
    // same paths as a run without one.
    result r = check("C:\\KVRA\\");
    EXPECT_EQ(r.out,
              "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program\r\n"
              "ok: the final program C:\\KVRA\\ravolinex.exe is a 64-bit program\r\n"
              "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
              "problem: C:\\KVRA\\FLAG1.TXT is already there: the controller would run every set and then end with "
              "run-time error F6415 (file already exists); move it away first\r\n"
              "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n"
              "problem: C:\\KVRA\\CONTROL.TXT is missing: the controller would create it empty and stop with run-time "
              "error F6501 (end of file)\r\n"
              "summary: not ready: 2 problems, no warnings; the set inputs were not checked\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1u);
    // Although the controller would create a missing CONTROL.TXT, the check must not, so the file
    // is still absent.
    EXPECT_FALSE(file_exists(host_path("C:\\KVRA\\CONTROL.TXT")));
    // kvra_facts is taken after both removals and the new marker, so before and after list the
    // same files.
    EXPECT_TRUE(kvra_facts() == before);
}

TEST_F(CheckE2E, AControlFileTheControllerCannotReadGetsItsReport) {
    // CONTROL.TXT holds one number where two are read, so the read fails at end of file.
    write_kvra("CONTROL.TXT", "2\r\n");
    // With NUVOR.EXE missing, the first line becomes a problem and the later findings still
    // follow.
    fs::remove(host_path("C:\\KVRA\\NUVOR.EXE"));
    date_kvra_files_back();
    const auto before = kvra_facts();
    result r = check();
    EXPECT_EQ(r.out,
              "problem: the calculation program C:\\KVRA\\NUVOR.EXE is missing\r\n"
              "ok: the final program C:\\KVRA\\ravolinex.exe is a 64-bit program\r\n"
              "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
              "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n"
              "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n"
              "problem: C:\\KVRA\\CONTROL.TXT cannot be read: the controller would stop at once with the run-time "
              "error shown on standard error\r\n"
              "summary: not ready: 2 problems, no warnings; the set inputs were not checked\r\n");
    // The failed read's run-time error goes to standard error, and the report line on standard
    // output only refers to it.
    EXPECT_EQ(r.err, "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_TRUE(kvra_facts() == before);
}

// The process list is Windows' own: a copy of the check named setcontrol.exe, NUVOR.EXE or
// ravolinex.exe finds itself running, as it would find a controller or a program left running.
TEST_F(CheckE2E, AProcessNamedAsTheControllerOrOneOfItsProgramsIsFoundRunning) {
    // Each case pairs an executable name with the problem line the check prints when it finds one
    // process of that name.
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"setcontrol.exe", "problem: 1 process named setcontrol.exe is already running: two controllers would use the "
                           "same files\r\n"},
        {"NUVOR.EXE", "problem: 1 process named NUVOR.EXE is already running: a calculation of an earlier run is still "
                      "writing the files this run stages and saves\r\n"},
        {"ravolinex.exe", "problem: 1 process named ravolinex.exe is already running: a final program of an earlier "
                          "run is still reading the saved outputs\r\n"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failure with the name of the case that caused it.
        SCOPED_TRACE(c.name);
        run_request s;
        // The check itself is copied into C:\TOOLS under the watched name, so the running check is
        // the process the report counts as 1.
        s.program = install_tool("setcontrol-check", std::string("C:\\TOOLS\\") + c.name);
        // The command line is the bare name with no arguments, and the expected paths show the
        // default folder C:\KVRA.
        s.command_line = c.name;
        s.set("COMSPEC", comspec);
        result r = run(s);
        EXPECT_EQ(r.out,
                  "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program\r\n"
                  "ok: the final program C:\\KVRA\\ravolinex.exe is a 64-bit program\r\n"
                  "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
                  "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n" +
                      std::string(c.line) +
                      "ok: C:\\KVRA\\CONTROL.TXT reads set count 2, monitor flag 1\r\n"
                      "warning: monitor flag 1: the run pauses for a reply at the end of each set and of the run\r\n"
                      "ok: the inputs of sets 1 to 2 are there and readable (FSM1.TXT to FSM2.TXT, D1.TXT to "
                      "D2.TXT)\r\n"
                      "ok: the saved outputs of sets 1 to 2 (DaridOut1.txt to DaridOut2.txt) are not there yet or "
                      "can be written\r\n"
                      "summary: not ready: 1 problem, 1 warning\r\n");
        // One problem is enough for exit status 1, whatever the warnings.
        EXPECT_EQ(r.exit_code, 1u);
    }
}

// Saved outputs of an earlier run: one held by a program that shares only reading, a folder in
// the place of one, and one that can be written. The first two are problems; the files keep their
// bytes and last-write times, as the check opens them for writing and writes nothing. (A
// write-protected file is not refused to a Wine run as root; the unit tests have that case.)
TEST_F(CheckE2E, SavedOutputsThatCannotBeWrittenAreProblemsAndKeepTheirTimes) {
    // Three sets with monitor flag 0: there is no monitor warning, and a third pair of inputs is
    // needed.
    write_kvra("CONTROL.TXT", "3 0\r\n");
    write_kvra("FSM3.TXT", "FSM3.TXT\r\n");
    write_kvra("D3.TXT", "D3.TXT\r\n");
    // A directory takes the name of set 1's saved output.
    fs::create_directories(host_path("C:\\KVRA\\DaridOut1.txt"));
    for (const char* name : {"DaridOut2.txt", "DaridOut3.txt"}) write_kvra(name, "an earlier result\r\n");
    date_kvra_files_back();
    const auto before = kvra_facts();
    run_request s;
    s.program = tool("setcontrol-check");
    s.command_line = "setcontrol-check.exe";
    s.set("COMSPEC", comspec);
    // The launcher keeps DaridOut2.txt open for the whole run and lets others only read it, so the
    // check's open for writing is refused.
    s.hold = {{"C:\\KVRA\\DaridOut2.txt", share::read}};
    result r = run(s);
    EXPECT_EQ(r.out,
              "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program\r\n"
              "ok: the final program C:\\KVRA\\ravolinex.exe is a 64-bit program\r\n"
              "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
              "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n"
              "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n"
              "ok: C:\\KVRA\\CONTROL.TXT reads set count 3, monitor flag 0\r\n"
              "ok: the inputs of sets 1 to 3 are there and readable (FSM1.TXT to FSM3.TXT, D1.TXT to D3.TXT)\r\n"
              "problem: C:\\KVRA\\DaridOut1.txt (saved output of set 1) is a folder, not a file: the set's save would "
              "fail and leave an older output there\r\n"
              "problem: C:\\KVRA\\DaridOut2.txt (saved output of set 2) cannot be opened for writing (error 32): the "
              "set's save would fail and leave an older output there\r\n"
              "summary: not ready: 2 problems, no warnings\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1u);
    // DaridOut3.txt can be written, so it gets no line of its own; like the other two files it
    // keeps its bytes and time.
    EXPECT_TRUE(kvra_facts() == before);
}

TEST_F(CheckE2E, AJournalGivesItsVerdictAsTheExitStatus) {
    // Every record opens with this shared time field, which the verdict line repeats as the start
    // of the run.
    const std::string t = R"({"time":"2026-12-13T09:05:03.123Z",)";
    // Six JSON lines. The start record's version is SC_PROJECT_VERSION, spliced between raw string
    // literals.
    write_kvra("RUN.JSONL",
               t + R"("event":"start","version":")" SC_PROJECT_VERSION R"(","pid":7,"path":"C:\\KVRA\\setcontrol.exe","strict":false})" "\n" +
                   t + R"("event":"control","set_count":1,"monitor_flag":0})" "\n" +
                   t + R"("event":"program","set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":true,"exit_code":7,"status":7,"ms":40,"output":"written"})" "\n" +
                   t + R"("event":"program","set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"","started":true,"exit_code":0,"status":0,"ms":9})" "\n" +
                   t + R"("event":"marker","written":true})" "\n" +
                   t + R"("event":"end","status":0,"how":"stop"})" "\n");
    // With --journal and a journal path, the check reports on that journal.
    result r = check("--journal C:\\KVRA\\RUN.JSONL");
    // Set 1's calculation ended with exit code 7 although the run's end status is 0, and the
    // verdict names set 1 as suspect.
    EXPECT_EQ(r.out,
              "set 1: calculation ended with exit code 7, output written\r\n"
              "the final run: final program ended with exit code 0; marker written\r\n"
              "verdict 5: results suspect: set 1; run started 2026-12-13T09:05:03.123Z, process 7\r\n");
    EXPECT_EQ(r.err, "");
    // The verdict number, 5 here, is also the exit status.
    EXPECT_EQ(r.exit_code, 5u);
}

}  // namespace
