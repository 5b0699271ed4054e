// Strict mode on the fake OS: the run ends with status 3 right after the first step whose results
// cannot be the set's own, with one line on standard error, no later step and no marker; any
// other value of the variable keeps the run as it always was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "shared/console_texts.h"
#include "support/fake_tool_chain.h"
#include "support/fresh_process.h"

namespace sc {
namespace {

using namespace sc::testing;

// The entry that turns strict mode on. The last test shows that only the exact value "1" counts:
// "2", "1 " with a trailing blank, and an empty value all leave the run unchanged.
const std::string strict_on = "SETCONTROL_STRICT=1";

// Expected command line of set k's first child: the fake shell copying FSMk.TXT onto FSM.TXT. The
// two spaces before the destination are part of the text that children() and the journal compare.
std::string stage_input(int k) { return fake_shell + " /c copy c:\\KVRA\\FSM" + std::to_string(k) + ".TXT  c:\\KVRA\\FSM.TXT"; }
std::string stage_line(int k) {
    return fake_shell + " /c copy c:\\KVRA\\D" + std::to_string(k) + ".TXT  c:\\KVRA\\disc-line.dat";
}
// The last child of a completed set: a copy that keeps the calculation's output as DaridOutk.txt.
std::string save(int k) {
    return fake_shell + " /c copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + std::to_string(k) + ".txt";
}
// Set 1 runs the calculation with no arguments; every later set adds "-s".
std::string calculation(int k) { return k == 1 ? fake_nuvor : fake_nuvor + " -s"; }
// The four children of a completed set, in start order: stage input, stage line, calculation,
// save.
std::vector<std::string> whole_set(int k) { return {stage_input(k), stage_line(k), calculation(k), save(k)}; }
// Joins expected child lists, as in whole_set(1) + whole_set(2) + {...}. The left list is taken by
// value, so the result is built on that copy.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class strict_mode : public ::testing::Test {
protected:
    // Resetting both before and after keeps files, environment, streams and recorded calls from
    // carrying over between tests.
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }
    // The replies string is what the fake gives the run as standard input, one line per pause.
    static std::uint32_t run(const std::string& replies = "") { return run_controller(replies); }
    // Command lines of every process the fake started, in start order.
    static std::vector<std::string> children() {
        std::vector<std::string> lines;
        for (const fake::spawned& s : fake::os().started) lines.push_back(s.command_line);
        return lines;
    }
};

// One strict-stop scenario. The control text holds the set count and the monitor flag. The arrange
// step runs after the tool chain is in place, so it can remove a file or inject a fault into what
// was installed.
struct stop_case {
    const char* name;
    std::string control;
    std::map<std::string, calculation_behaviour> by_input;
    std::function<void()> arrange;
    std::string out;
    std::string err;
    std::vector<std::string> children;
};

TEST_F(strict_mode, TheFirstStepWhoseResultsAreNotTheSetsOwnEndsTheRun) {
    // Error lines name the calculation as "program", its full path and a space, followed by the
    // rest of the sentence.
    const std::string nuvor_quoted = "program C:\\KVRA\\NUVOR.EXE ";
    // The 65536 case still stops even though its status reads 0. Strictness therefore goes by the
    // full exit code, not by the status.
    const stop_case cases[] = {
        {"an input file missing", "3 0\r\n", {},
         [] { fake::os().files.erase(fake::normalise("C:\\KVRA\\D2.TXT")); }, "",
         "\r\nstrict stop in set 2: stage-line command \"copy c:\\KVRA\\D2.TXT  c:\\KVRA\\disc-line.dat\" ended with exit code 1\r\n",
         whole_set(1) + std::vector<std::string>{stage_input(2), stage_line(2)}},
        {"a calculation ending with 7", "3 0\r\n", {{"set 2", {7, true}}}, [] {}, "",
         "\r\nstrict stop in set 2: " + nuvor_quoted + "ended with exit code 7\r\n",
         whole_set(1) + std::vector<std::string>{stage_input(2), stage_line(2), calculation(2)}},
        {"a calculation ending with 65536, whose status reads 0", "3 0\r\n", {{"set 2", {65536, true}}}, [] {}, "",
         "\r\nstrict stop in set 2: " + nuvor_quoted + "ended with exit code 65536\r\n",
         whole_set(1) + std::vector<std::string>{stage_input(2), stage_line(2), calculation(2)}},
        {"a calculation writing no output", "3 0\r\n", {{"set 3", {0, false}}}, [] {}, "",
         "\r\nstrict stop in set 3: " + nuvor_quoted + "ended with exit code 0 but c:\\KVRA\\DaridOut.txt is unchanged\r\n",
         whole_set(1) + whole_set(2) + std::vector<std::string>{stage_input(3), stage_line(3), calculation(3)}},
        {"a calculation that never wrote its output", "2 0\r\n", {{"set 1", {0, false}}}, [] {}, "",
         "\r\nstrict stop in set 1: " + nuvor_quoted + "ended with exit code 0 but c:\\KVRA\\DaridOut.txt is missing\r\n",
         std::vector<std::string>{stage_input(1), stage_line(1), calculation(1)}},
        // The step's own record still comes first; its pause does not follow.
        {"a calculation ending with 65535 in monitor mode", "2 1\r\n", {{"set 1", {65535, true}}}, [] {},
         start_record(1) + crlf + abnormal + crlf,
         "\r\nstrict stop in set 1: " + nuvor_quoted + "ended with exit code 65535\r\n",
         std::vector<std::string>{stage_input(1), stage_line(1), calculation(1)}},
        {"a calculation that cannot start", "2 0\r\n", {},
         [] {
             // Both the runnable program and its file are removed, so no attempt to start it can
             // succeed.
             fake::os().programs.erase(fake::normalise(fake_nuvor));
             fake::os().files.erase(fake::normalise(fake_nuvor));
         },
         // The error is the last attempt's: the PATH folder tried after the program's own path.
         abnormal + crlf, "\r\nstrict stop in set 1: " + nuvor_quoted + "could not be started (error 3)\r\n",
         std::vector<std::string>{stage_input(1), stage_line(1)}},
        {"a calculation whose end cannot be learned", "2 0\r\n", {},
         [] { fake::inject({"wait_for_process", 3, 6 /* invalid handle */}); },
         abnormal + crlf, "\r\nstrict stop in set 1: " + nuvor_quoted + "ran, but its end could not be learned (error 6)\r\n",
         std::vector<std::string>{stage_input(1), stage_line(1), calculation(1)}},
        {"no command interpreter for the saving copy", "2 0\r\n", {},
         [] { fake::inject({"create_process", 4, 8 /* not enough memory */}); }, "",
         "\r\nstrict stop in set 1: save command \"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt\" could not "
         "start the command interpreter (error 8)\r\n",
         std::vector<std::string>{stage_input(1), stage_line(1), calculation(1)}},
        {"the single run of a set count of 0 ending with 7", "0 0\r\n", {{"none", {7, true}}}, [] {}, "",
         "\r\nstrict stop in the single run: " + nuvor_quoted + "ended with exit code 7\r\n",
         std::vector<std::string>{fake_nuvor}},
        {"the final program ending with 3", "1 0\r\n", {},
         [] { fake::add_program(fake_final, [](const fake::spawned&) { return 3u; }); }, "",
         "\r\nstrict stop in the final run: program C:\\KVRA\\ravolinex.exe ended with exit code 3\r\n",
         whole_set(1) + std::vector<std::string>{fake_final}},
    };
    // Each case starts from a fresh fake with three sets' worth of inputs and strict mode on.
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        install_fake_tool_chain(3, c.by_input);
        fake::os().environment->push_back(strict_on);
        fake::add_file("C:\\KVRA\\CONTROL.TXT", c.control);
        // Arrange runs last, after the control file is added, so its removal or fault is what the
        // run meets.
        c.arrange();
        // Four blank replies are more than any pause here asks for. Every case ends with status 3
        // whatever step stopped it.
        EXPECT_EQ(run("\r\n\r\n\r\n\r\n"), 3u);
        EXPECT_EQ(fake::os().streams[1].output, c.out);
        EXPECT_EQ(fake::os().streams[2].output, c.err);
        EXPECT_EQ(children(), c.children);
        // The marker file is absent in every case; a good run writes " OK\r\n" there.
        EXPECT_FALSE(fake::has_file("C:\\KVRA\\FLAG1.TXT"));
        // The error line is one write.
        EXPECT_EQ(fake::count_calls("write_file", fake::std_handle(2)), 1);
    }
}

// Set 2's input FSM2.TXT is removed, so set 2's stage-input copy exits with 1. That is the first
// result strict mode refuses.
TEST_F(strict_mode, AStrictStopIsTheJournalsEnd) {
    install_fake_tool_chain(2);
    fake::add_folder("C:\\KVRA\\logs");
    fake::os().environment->push_back(strict_on);
    fake::os().environment->push_back("SETCONTROL_JOURNAL=C:\\KVRA\\logs\\run.jsonl");
    fake::os().files.erase(fake::normalise("C:\\KVRA\\FSM2.TXT"));
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "2 0\r\n");
    EXPECT_EQ(run(), 3u);
    // The fake clock gives one instant, so every record starts with the same time stamp prefix.
    const std::string t = R"({"time":"2026-12-13T09:30:15.250Z","event":)";
    // The shared middle of every command record; each record then appends its own exit code and
    // duration.
    const std::string copy = R"(,"interpreter":"C:\\WIN\\CMD.EXE","started":true,"exit_code":)";
    // The journal runs through all of set 1, then stops at set 2's failing copy. It closes with a
    // marker record that is not written and an end record naming status 3, set 2 and the step.
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\logs\\run.jsonl"),
              t + R"("start","version":")" SC_PROJECT_VERSION R"(","pid":4242,"path":"C:\\KVRA\\setcontrol.exe","strict":true})" "\n" +
              t + R"("control","set_count":2,"monitor_flag":0})" "\n" +
              t + R"("begin","set":1,"step":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT"})" "\n" +
              t + R"("command","set":1,"role":"stage-input","command":"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT")" + copy + R"(0,"ms":5})" "\n" +
              t + R"("begin","set":1,"step":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat"})" "\n" +
              t + R"("command","set":1,"role":"stage-line","command":"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat")" + copy + R"(0,"ms":5})" "\n" +
              t + R"("begin","set":1,"step":"calculation","path":"C:\\KVRA\\NUVOR.EXE","arguments":""})" "\n" +
              t + R"("program","set":1,"path":"C:\\KVRA\\NUVOR.EXE","arguments":"","started":true,"exit_code":0,"status":0,"ms":40,"output":"written"})" "\n" +
              t + R"("begin","set":1,"step":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt"})" "\n" +
              t + R"("command","set":1,"role":"save","command":"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt")" + copy + R"(0,"ms":5})" "\n" +
              t + R"("begin","set":2,"step":"stage-input","command":"copy c:\\KVRA\\FSM2.TXT  c:\\KVRA\\FSM.TXT"})" "\n" +
              t + R"("command","set":2,"role":"stage-input","command":"copy c:\\KVRA\\FSM2.TXT  c:\\KVRA\\FSM.TXT")" + copy + R"(1,"ms":5})" "\n" +
              t + R"("marker","written":false,"reason":"strict stop"})" "\n" +
              t + R"("end","status":3,"how":"strict stop","set":2,"step":"stage-input"})" "\n");
}

// A good run is the same in strict mode; any value but "1" asks for nothing.
TEST_F(strict_mode, AGoodRunAndOtherValuesKeepTheRunAsItWas) {
    // The variable field holds the whole environment entry. remove_input drops set 2's line file
    // D2.TXT, which a strict run would stop on.
    struct same_case {
        const char* name;
        std::string variable;
        bool remove_input;
    } const cases[] = {
        {"good run, strict", strict_on, false},
        {"input missing, value 2", "SETCONTROL_STRICT=2", true},
        {"input missing, value 1 and a blank", "SETCONTROL_STRICT=1 ", true},
        {"input missing, empty value", "SETCONTROL_STRICT=", true},
    };
    // Every case must produce byte for byte the output of a plain good run.
    for (const same_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        install_fake_tool_chain(2);
        if (c.remove_input) fake::os().files.erase(fake::normalise("C:\\KVRA\\D2.TXT"));
        fake::os().environment->push_back(c.variable);
        // Two sets with monitor flag 1, so the run pauses after each set and after the run's end.
        // The three blank replies answer those three pauses.
        fake::add_file("C:\\KVRA\\CONTROL.TXT", "2 1\r\n");
        EXPECT_EQ(run("\r\n\r\n\r\n"), 0u);
        // Each set prints its start record, end record and a prompt. Then come the run end, a last
        // prompt and the stop line.
        EXPECT_EQ(fake::os().streams[1].output, start_record(1) + crlf + end_record(1) + crlf + prompt + crlf +
                                                    start_record(2) + crlf + end_record(2) + crlf + prompt + crlf +
                                                    run_end + crlf + prompt + crlf + stop_line + crlf);
        EXPECT_EQ(fake::os().streams[2].output, "");
        EXPECT_EQ(children(), whole_set(1) + whole_set(2) + std::vector<std::string>{fake_final});
        // The marker is written even where D2.TXT was missing, because no strict stop happened.
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
    }
}

}  // namespace
}  // namespace sc
