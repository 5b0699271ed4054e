// Time limits under Wine: a step that hangs after starting a child of its own
// (tests/tools/hangs_after_child.cpp) is ended with everything it started, whether a limit passes
// or the controller itself is ended; and limits that no step reaches change no byte of a run.
//
// The controller runs under watch_run.exe, which stays past the controller's end: the launcher's
// own job would otherwise end a child the controller left running before its late file could
// show. The late child writes C:\KVRA\LATE.TXT 6 s after it starts (after every limit here has
// passed); each case waits well past that, and C:\KVRA\LATE.LOG shows that the child had run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "shared/console_texts.h"
#include "stand_in_chain.h"

namespace sc::e2e {
namespace {

const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";
const std::string ravolinex = "C:\\KVRA\\ravolinex.exe";
const std::string shell = "C:\\KVRA\\SHELL.EXE";
const std::string cmd = "C:\\windows\\system32\\cmd.exe";
const std::string journal_file = "C:\\TOOLS\\RUN.JSONL";
const std::string stage_input = "copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT";
const std::string stage_line = "copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat";
const std::string save = "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt";

// Which program of the chain hangs after starting its late child.
enum class hanging { calculation, final_program, interpreter };

// A one-set quiet chain of the stand-ins, with the hanging program in its place.
void lay_out_chain(hanging which) {
    clear_kvra();
    install_tool(which == hanging::calculation ? "hangs_after_child" : "nuvor_standin", nuvor);
    install_tool(which == hanging::final_program ? "hangs_after_child" : "ravolinex_standin", ravolinex);
    install_tool("hangs_after_child", shell);
    write_kvra("CONTROL.TXT", "1 0\r\n");
    write_set_inputs(kvra(), 1);
}

// The controller started by watch_run (`how`: wait or end), which stays 8 s past its end, with
// the journal on.
run_request watched(const std::string& how, hanging which, const std::string& controller = setcontrol()) {
    run_request s;
    s.program = tool("watch_run");
    s.command_line = "watch_run.exe " + how + " 8 " + controller;
    s.set("COMSPEC", which == hanging::interpreter ? shell : cmd);
    s.set("SETCONTROL_JOURNAL", journal_file);
    s.timeout = std::chrono::milliseconds(120000);
    return s;
}

// The late log of a hanging program started with this command line whose child ran.
std::string late_log_of(const std::string& command_line) {
    return "started " + command_line + "\r\nlate child running\r\n";
}

// ---- The journal's lines, steadied (harness.h steady_journal) ----

std::string json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '\\' || c == '"' ? std::string{'\\', c} : std::string{c};
    return out + "\"";
}
std::string line(const std::string& event, const std::string& fields) {
    return "{\"time\":T,\"event\":\"" + event + "\"" + fields + "}\n";
}
std::string start_lines(const std::string& controller) {
    return line("start", ",\"version\":\"" SC_PROJECT_VERSION "\",\"pid\":P,\"path\":" + json(controller) +
                             ",\"strict\":false") +
           line("control", ",\"set_count\":1,\"monitor_flag\":0");
}
std::string begin_copy(const std::string& role, const std::string& command) {
    return line("begin", ",\"set\":1,\"step\":\"" + role + "\",\"command\":" + json(command));
}
std::string copy_lines(const std::string& role, const std::string& command) {
    return begin_copy(role, command) +
           line("command", ",\"set\":1,\"role\":\"" + role + "\",\"command\":" + json(command) +
                               ",\"interpreter\":" + json(cmd) + ",\"started\":true,\"exit_code\":0,\"ms\":M");
}
const std::string begin_calculation = line("begin", ",\"set\":1,\"step\":\"calculation\",\"path\":" + json(nuvor) +
                                                        ",\"arguments\":\"\"");
const std::string calculation_lines =
    begin_calculation + line("program", ",\"set\":1,\"path\":" + json(nuvor) +
                                            ",\"arguments\":\"\",\"started\":true,\"exit_code\":0,\"status\":0,\"ms\":M,"
                                            "\"output\":\"written\"");
const std::string begin_final =
    line("begin", ",\"set\":\"final\",\"step\":\"final\",\"path\":" + json(ravolinex) + ",\"arguments\":\"\"");
std::string limit_end(const std::string& set, const std::string& step, const std::string& limit, int seconds) {
    return line("marker", ",\"written\":false,\"reason\":\"limit stop\"") +
           line("end", ",\"status\":6,\"how\":\"limit stop\",\"set\":" + set + ",\"step\":\"" + step +
                           "\",\"limit\":\"" + limit + "\",\"seconds\":" + std::to_string(seconds) + ",\"ms\":M");
}

// ---- A limit passes ----

struct limit_case {
    const char* name;
    hanging which;
    const char* variable;  // SETCONTROL_STEP_LIMIT or SETCONTROL_RUN_LIMIT, set to 3
    std::string hung_command_line, out, err, journal_after_start;
};

void PrintTo(const limit_case& c, std::ostream* os) { *os << c.name; }

const std::string ended = "3 s; its processes were ended\r\n";

std::vector<limit_case> limit_cases() {
    return {
        {"calculation_step_limit", hanging::calculation, "SETCONTROL_STEP_LIMIT", nuvor, "",
         "\r\nlimit stop in set 1: program " + nuvor + " passed the step limit of " + ended,
         copy_lines("stage-input", stage_input) + copy_lines("stage-line", stage_line) + begin_calculation +
             limit_end("1", "calculation", "step", 3)},
        {"calculation_run_limit", hanging::calculation, "SETCONTROL_RUN_LIMIT", nuvor, "",
         "\r\nlimit stop in set 1: program " + nuvor + " passed the run limit of " + ended,
         copy_lines("stage-input", stage_input) + copy_lines("stage-line", stage_line) + begin_calculation +
             limit_end("1", "calculation", "run", 3)},
        {"copy_interpreter_step_limit", hanging::interpreter, "SETCONTROL_STEP_LIMIT", shell + " /c " + stage_input,
         "", "\r\nlimit stop in set 1: stage-input command \"" + stage_input + "\" passed the step limit of " + ended,
         begin_copy("stage-input", stage_input) + limit_end("1", "stage-input", "step", 3)},
        {"final_program_step_limit", hanging::final_program, "SETCONTROL_STEP_LIMIT", ravolinex, nuvor_out(1, true),
         "\r\nlimit stop in the final run: program " + ravolinex + " passed the step limit of " + ended,
         copy_lines("stage-input", stage_input) + copy_lines("stage-line", stage_line) + calculation_lines +
             copy_lines("save", save) + begin_final + limit_end("\"final\"", "final", "step", 3)},
    };
}

class LimitStop : public ::testing::TestWithParam<limit_case> {};

// The step's whole tree is ended at the limit: status 6, the stop line, the journal's begin line
// last before the stop, no marker, and the child's late file never appears.
TEST_P(LimitStop, EndsTheRunWithEverythingTheStepStarted) {
    const limit_case& c = GetParam();
    lay_out_chain(c.which);
    run_request s = watched("wait", c.which);
    s.set(c.variable, "3");
    result r = run(s);
    EXPECT_EQ(r.exit_code, 6u);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(steady_journal(read_file(host_path(journal_file))), start_lines(setcontrol()) + c.journal_after_start);
    EXPECT_EQ(read_kvra("LATE.LOG"), late_log_of(c.hung_command_line));
    EXPECT_FALSE(file_exists(host_path("C:\\KVRA\\LATE.TXT")));
    EXPECT_FALSE(file_exists(host_path("C:\\KVRA\\FLAG1.TXT")));
}

INSTANTIATE_TEST_SUITE_P(HangingSteps, LimitStop, ::testing::ValuesIn(limit_cases()),
                         [](const ::testing::TestParamInfo<limit_case>& i) { return std::string(i.param.name); });

// ---- The controller ended from outside ----

struct ended_case {
    const char* name;
    hanging which;
    std::string hung_command_line, out, journal_after_start;
};

void PrintTo(const ended_case& c, std::ostream* os) { *os << c.name; }

std::vector<ended_case> ended_cases() {
    // Ended from outside, the controller writes no end: its journal stops at the step's begin line.
    return {
        {"in_the_calculation", hanging::calculation, nuvor, "",
         copy_lines("stage-input", stage_input) + copy_lines("stage-line", stage_line) + begin_calculation},
        {"in_a_copy", hanging::interpreter, shell + " /c " + stage_input, "", begin_copy("stage-input", stage_input)},
        {"in_the_final_program", hanging::final_program, ravolinex, nuvor_out(1, true),
         copy_lines("stage-input", stage_input) + copy_lines("stage-line", stage_line) + calculation_lines +
             copy_lines("save", save) + begin_final},
    };
}

class ControllerEnded : public ::testing::TestWithParam<ended_case> {};

// Ended (as Task Manager would) while a step runs, a controller with a limit set takes the step's
// whole tree with it: the children are in its kill-on-close job.
TEST_P(ControllerEnded, WithALimitSetTheStepsChildrenGoWithIt) {
    const ended_case& c = GetParam();
    lay_out_chain(c.which);
    run_request s = watched("end", c.which);
    s.set("SETCONTROL_STEP_LIMIT", "600");
    result r = run(s);
    EXPECT_EQ(r.exit_code, 9u);  // watch_run's TerminateProcess code
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(steady_journal(read_file(host_path(journal_file))), start_lines(setcontrol()) + c.journal_after_start);
    EXPECT_EQ(read_kvra("LATE.LOG"), late_log_of(c.hung_command_line));
    EXPECT_FALSE(file_exists(host_path("C:\\KVRA\\LATE.TXT")));
}

INSTANTIATE_TEST_SUITE_P(HangingSteps, ControllerEnded, ::testing::ValuesIn(ended_cases()),
                         [](const ::testing::TestParamInfo<ended_case>& i) { return std::string(i.param.name); });

// Without a limit nothing ends a step's children when the controller is ended (the run is what
// it always was): the late file shows that these tests see a child left running.
TEST(LimitsE2E, WithoutALimitAChildOfAnEndedControllerLivesOn) {
    const ended_case c = ended_cases().front();
    lay_out_chain(c.which);
    result r = run(watched("end", c.which));
    EXPECT_EQ(r.exit_code, 9u);
    EXPECT_EQ(steady_journal(read_file(host_path(journal_file))), start_lines(setcontrol()) + c.journal_after_start);
    EXPECT_EQ(read_kvra("LATE.LOG"), late_log_of(c.hung_command_line));
    EXPECT_EQ(read_kvra("LATE.TXT"), "late\r\n");
}

// ---- Limits that no step reaches ----

// A quiet run of two sets and a monitor run of one, with limits set that no step reaches, give
// exactly the bytes of the same runs without them: output, error output, status and every file.
TEST(LimitsE2E, LimitsNoStepReachesChangeNoByteOfARun) {
    struct chain_run {
        const char* name;
        std::string control, replies;
        std::optional<std::string> out;  // the quiet run's whole output, from the tests' own texts
    };
    for (const chain_run& c :
         {chain_run{"quiet, 2 sets", "2 0\r\n", "", nuvor_out(1, true) + nuvor_out(2, false) + ravolinex_out(2) +
                                                          sc::testing::stop_line},
          chain_run{"monitor, 1 set", "1 1\r\n", "\r\n\r\n", std::nullopt}}) {
        std::map<std::string, file_facts> files[2];
        result runs[2];
        for (int limited : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (limited ? ", with limits" : ", without limits"));
            clear_kvra();
            install_tool("nuvor_standin", nuvor);
            install_tool("ravolinex_standin", ravolinex);
            write_kvra("CONTROL.TXT", c.control);
            write_set_inputs(kvra(), 2);
            run_request s;
            s.program = setcontrol();
            s.set("COMSPEC", cmd);
            s.stdin_bytes(c.replies);
            if (limited) s.set("SETCONTROL_STEP_LIMIT", "600").set("SETCONTROL_RUN_LIMIT", "3600");
            runs[limited] = run(s);
            EXPECT_EQ(runs[limited].exit_code, 0u);
            files[limited] = kvra_facts();
            for (auto& [name, facts] : files[limited]) facts.written = {};  // the bytes, not the times
        }
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runs[1].out, runs[0].out);
        EXPECT_EQ(runs[1].err, runs[0].err);
        EXPECT_EQ(runs[1].exit_code, runs[0].exit_code);
        EXPECT_EQ(files[1], files[0]);
        EXPECT_EQ(files[0].at("FLAG1.TXT").bytes, " OK\r\n");
        if (c.out) {
            EXPECT_EQ(runs[0].out, *c.out);
        }
    }
}

// ---- A run limit at a pause nobody answers ----

// A monitor run waits at its first pause on a console nobody types into: the run limit's watch
// ends the run there, with status 6, its line, the journal's end at the pause and no marker. The
// output up to that pause is the same run's without a limit, whose first pause gets a reply.
TEST(LimitsE2E, ARunLimitEndsAPauseNobodyAnswers) {
    auto lay_out = [] {
        clear_kvra();
        install_tool("nuvor_standin", nuvor);
        install_tool("ravolinex_standin", ravolinex);
        write_kvra("CONTROL.TXT", "1 1\r\n");
        write_set_inputs(kvra(), 1);
    };
    lay_out();
    run_request answered;
    answered.program = setcontrol();
    answered.set("COMSPEC", cmd);
    answered.stdin_bytes("\r\n\r\n");
    const result whole = run(answered);
    const std::size_t first_pause = whole.out.find(sc::testing::prompt);
    ASSERT_NE(first_pause, std::string::npos) << whole.out;

    lay_out();
    run_request s;
    s.program = setcontrol();
    s.set("COMSPEC", cmd).set("SETCONTROL_RUN_LIMIT", "3").set("SETCONTROL_JOURNAL", journal_file);
    s.stdin_console({});
    const result r = run(s);
    EXPECT_EQ(r.exit_code, 6u);
    EXPECT_EQ(r.out, whole.out.substr(0, first_pause + sc::testing::prompt.size()));
    EXPECT_EQ(r.err, "\r\nlimit stop in set 1: the run limit of 3 s passed while the run waited at a pause; the "
                     "run's processes were ended\r\n");
    EXPECT_EQ(steady_journal(read_file(host_path(journal_file))),
              line("start", ",\"version\":\"" SC_PROJECT_VERSION "\",\"pid\":P,\"path\":" + json(setcontrol()) +
                                ",\"strict\":false") +
                  line("control", ",\"set_count\":1,\"monitor_flag\":1") + copy_lines("stage-input", stage_input) +
                  copy_lines("stage-line", stage_line) + calculation_lines + copy_lines("save", save) +
                  limit_end("1", "pause", "run", 3));
    EXPECT_FALSE(std::filesystem::exists(host_path("C:\\KVRA\\FLAG1.TXT")));
}

}  // namespace
}  // namespace sc::e2e
