// The check reading journals the controller itself wrote: whole runs of the controller on the
// fake OS, with SETCONTROL_JOURNAL set, then setcontrol-check.exe --journal on the same machine.
// The lines and the verdict must say what the run did to each set, and the check, which starts
// up as the controller does, must not add to the journal it reads.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "check/check_process.h"
#include "fake/fake_platform.h"
#include "support/fake_tool_chain.h"
#include "support/fresh_process.h"

namespace sc::check {
namespace {

using namespace sc::testing;

// Lies in C:\KVRA\logs, which each run adds before the controller starts, and is named both in
// SETCONTROL_JOURNAL and on the check's command line.
const std::string journal_file = "C:\\KVRA\\logs\\run.jsonl";

// One controller run and what the check must say of it. by_input sets the fake calculation's
// behaviour for a named set, arrange changes the laid-out machine, and strict adds
// SETCONTROL_STRICT=1.
struct journal_run {
    const char* name;
    std::string control;
    std::map<std::string, calculation_behaviour> by_input;
    std::function<void()> arrange;
    bool strict;
    std::uint32_t controller_status;
    std::string check_out;  // the verdict's line without the run it names
    // The check's exit status, which is the verdict's number.
    std::uint32_t verdict;
};

// The run, as the verdict names it: the fake's clock and process id at the controller's start.
const std::string the_run = "; run started 2026-12-13T09:30:15.250Z, process 4242\r\n";

// The disk, with the journal the controller just wrote, has to survive reset_process, because the
// check reads that journal. Standard output is cleared so that only the check's lines are
// compared. A check that does not end yields 0xDEAD, which no expected verdict equals.
std::uint32_t read_with_the_check() {
    reset_process();
    fake::os().streams[1].output.clear();
    fake::os().command_line = "setcontrol-check.exe --journal " + journal_file;
    std::optional<std::uint32_t> status = exit_status_of([] { run_check_process(); });
    return status.value_or(0xDEAD);
}

TEST(ControllerJournal, TheCheckTellsWhatTheControllersOwnJournalSays) {
    // Set 1 goes well in every row with two sets, so its line is shared by those rows.
    const std::string set_1 =
        "set 1: input staged; line staged; calculation ended with exit code 0, output written; output saved\r\n";
    // The last line before the verdict whenever the final program ran and the marker was written.
    const std::string final_run = "the final run: final program ended with exit code 0; marker written\r\n";
    // The rows below differ from a good run in one way each: a missing stage-line input, a
    // calculation's exit code, a calculation that writes nothing, a calculation that cannot start,
    // or a strict stop.
    const journal_run runs[] = {
        {"a good run", "2 0\r\n", {}, [] {}, false, 0,
         set_1 + "set 2: input staged; line staged; calculation ended with exit code 0, output written; output saved\r\n" +
             final_run + "verdict 0: good run: set 1, set 2, the final run\r\n",
         0},
        {"D2.TXT missing", "2 0\r\n", {}, [] { fake::os().files.erase(fake::normalise("C:\\KVRA\\D2.TXT")); }, false, 0,
         set_1 +
             "set 2: input staged; stage-line copy \"copy c:\\KVRA\\D2.TXT  c:\\KVRA\\disc-line.dat\" ended with exit "
             "code 1; calculation ended with exit code 0, output written; output saved\r\n" +
             final_run + "verdict 5: results suspect: set 2\r\n", 5},
        {"a calculation ending with 7", "2 0\r\n", {{"set 2", {7, true}}}, [] {}, false, 0, set_1 +
             "set 2: input staged; line staged; calculation ended with exit code 7, output written; output saved\r\n" +
             final_run + "verdict 5: results suspect: set 2\r\n", 5},
        {"a calculation writing nothing", "2 0\r\n", {{"set 2", {0, false}}}, [] {}, false, 0, set_1 +
             "set 2: input staged; line staged; calculation ended with exit code 0, output unchanged; output saved\r\n" +
             final_run + "verdict 5: results suspect: set 2\r\n", 5},
        {"a calculation that cannot start", "1 0\r\n", {},
         [] {
             // Both the program and its file are removed. The expected line shows the set's save
             // copy ending with exit code 1 after the failed start, and the verdict turns to 2
             // while the controller still ends with status 0.
             fake::os().programs.erase(fake::normalise(fake_nuvor));
             fake::os().files.erase(fake::normalise(fake_nuvor));
         },
         false, 0, "set 1: input staged; line staged; calculation could not be started (C:\\KVRA\\NUVOR.EXE); save copy "
         "\"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt\" ended with exit code 1\r\n" +
             final_run + "verdict 2: a calculation could not be started: set 1\r\n", 2},
        {"a strict stop at a missing input", "2 0\r\n", {},
         [] { fake::os().files.erase(fake::normalise("C:\\KVRA\\D2.TXT")); }, true, 3, set_1 +
             "set 2: input staged; stage-line copy \"copy c:\\KVRA\\D2.TXT  c:\\KVRA\\disc-line.dat\" ended with exit "
             "code 1; the run stopped here (strict stop at the stage-line step)\r\nthe final run: marker not written "
             "(strict stop)\r\nverdict 5: results suspect: set 2; strict stop in set 2 at the stage-line step\r\n", 5},
    };
    for (const journal_run& r : runs) {
        SCOPED_TRACE(r.name);
        reset_everything();
        // Each run starts from a fresh fake with the tool chain installed, and by_input decides
        // how a set's calculation ends.
        install_fake_tool_chain(2, r.by_input);
        fake::add_folder("C:\\KVRA\\logs");
        fake::os().environment->push_back("SETCONTROL_JOURNAL=" + journal_file);
        if (r.strict) fake::os().environment->push_back("SETCONTROL_STRICT=1");
        fake::add_file("C:\\KVRA\\CONTROL.TXT", r.control);
        r.arrange();
        // A strict stop ends the controller with status 3, while every other row ends it with 0.
        // The check's verdict comes from the journal alone.
        EXPECT_EQ(run_controller("\r\n\r\n\r\n"), r.controller_status);
        EXPECT_EQ(read_with_the_check(), r.verdict);
        // check_out ends in "\r\n", so that is cut off and the_run appended. For example "verdict
        // 0: good run: set 1, set 2, the final run" then closes with the_run's start time and
        // process id.
        EXPECT_EQ(fake::os().streams[1].output, r.check_out.substr(0, r.check_out.size() - 2) + the_run);
    }
    // The fake is reset after the loop as well, so later tests do not see this machine.
    reset_everything();
}

}  // namespace
}  // namespace sc::check
