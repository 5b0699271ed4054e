// The run journal under Wine: the real controller on the stand-in tool chain, twice on one
// journal file, which each run adds to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "stand_in_chain.h"

namespace {

using namespace sc::e2e;

// What one quiet run of one set writes, steadied.
std::string one_run(const std::string& controller_path) {
    // Builds the path as it appears inside a JSON string: each backslash is doubled, so C:\A
    // becomes C:\\A, and every other character is kept as it is.
    std::string escaped;
    for (char c : controller_path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The shared tail of the three copy commands' lines. It closes each command event with the
    // interpreter, its start, its exit code and a duration. T, P and M stand where steady_journal
    // leaves placeholders for values that differ from run to run.
    const std::string interpreter =
        R"(,"interpreter":"C:\\windows\\system32\\cmd.exe","started":true,"exit_code":0,"ms":M})" "\n";
    // SC_PROJECT_VERSION is joined to the raw literals next to it, so it must expand to a string
    // literal. The lines follow the run's order: start, control, then a begin line before each
    // step's command or program line, and finally the marker and end lines.
    return R"({"time":T,"event":"start","version":")" SC_PROJECT_VERSION R"(","pid":P,"path":")" + escaped + R"(","strict":false})" "\n"
           R"({"time":T,"event":"control","set_count":1,"monitor_flag":0})" "\n"
           R"({"time":T,"event":"begin","set":1,"step":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT"})" "\n"
           R"({"time":T,"event":"command","set":1,"role":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT")" +
           interpreter +
           R"({"time":T,"event":"begin","set":1,"step":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat"})" "\n"
           R"({"time":T,"event":"command","set":1,"role":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat")" +
           interpreter +
           R"({"time":T,"event":"begin","set":1,"step":"calculation","path":"C:\\KVRA\\NUVOR.EXE","arguments":""})" "\n"
           R"({"time":T,"event":"program","set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":true,"exit_code":0,"status":0,"ms":M,"output":"written"})" "\n"
           R"({"time":T,"event":"begin","set":1,"step":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt"})" "\n"
           R"({"time":T,"event":"command","set":1,"role":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt")" +
           interpreter +
           R"({"time":T,"event":"begin","set":"final","step":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":""})" "\n"
           R"({"time":T,"event":"program","set":"final","path":"C:\\KVRA\\ravolinex.exe","arguments":"","started":true,"exit_code":0,"status":0,"ms":M})" "\n"
           R"({"time":T,"event":"marker","written":true})" "\n"
           R"({"time":T,"event":"end","status":0,"how":"stop"})" "\n";
}

TEST(JournalE2E, TwoRunsOnOneJournalEachAddTheirLines) {
    clear_kvra();
    install_tool("nuvor_standin", "C:\\KVRA\\NUVOR.EXE");
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    write_kvra("CONTROL.TXT", "1 0\r\n");
    write_set_inputs(kvra(), 1);
    run_request s;
    s.program = setcontrol();
    s.set("COMSPEC", "C:\\windows\\system32\\cmd.exe");
    s.set("SETCONTROL_JOURNAL", "C:\\KVRA\\RUN.JSONL");
    // Both runs use the same request and the same journal file, and nothing clears the journal in
    // between, so the second run finds the first run's lines already there.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // Removing the marker first means the check below shows that this run wrote it. On the
        // first pass the file is missing, and remove then just returns false.
        std::filesystem::remove(host_path("C:\\KVRA\\FLAG1.TXT"));
        result r = run(s);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
    }
    // The whole file must equal exactly two copies of one run's lines, one after the other. A run
    // that rewrote the journal instead of adding to it would leave only one copy.
    EXPECT_EQ(steady_journal(read_kvra("RUN.JSONL")), one_run(s.program) + one_run(s.program));
}

}  // namespace
