// Time limits on the fake OS: their values over the whole domain, the order of the calls that put
// each child in the run's job, the stop at a limit (its line, journal end, status and the calls
// that end the job), a run limit that passes at a pause, and each new call failed in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "runtime/time_limits.h"
#include "support/fake_tool_chain.h"
#include "support/fresh_process.h"

namespace sc {
namespace {

using namespace sc::testing;

const std::string journal_file = "C:\\KVRA\\logs\\run.jsonl";
const std::string hung = "set 2";  // the input whose calculation hangs
constexpr std::uint64_t forever_ms = 100'000'000;

class time_limits : public ::testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }
    // Three quiet sets; set 2's calculation runs `set2_ms`.
    static void lay_out(std::vector<std::string> variables, std::uint64_t set2_ms = calculation_ms,
                        const std::string& control = "3 0\r\n") {
        reset_everything();
        install_fake_tool_chain(3, {{hung, {0, true, set2_ms}}});
        fake::add_folder("C:\\KVRA\\logs");
        fake::add_file("C:\\KVRA\\CONTROL.TXT", control);
        for (std::string& v : variables) fake::os().environment->push_back(v);
    }
    static std::vector<std::string> ops_after(const std::string& first) {
        std::vector<std::string> ops;
        bool seen = false;
        for (const fake::call& c : fake::os().calls) {
            seen = seen || c.op == first;
            if (seen && c.op != "close_handle") ops.push_back(c.op);
        }
        return ops;
    }
};

TEST_F(time_limits, AValueIsAWholeNumberOfSecondsInRange) {
    const std::pair<std::string, std::optional<std::uint32_t>> cases[] = {
        {"1", 1u}, {"60", 60u}, {"0060", 60u}, {"4294967", 4294967u}, {"0", std::nullopt},
        {"4294968", std::nullopt}, {"9999999", std::nullopt}, {"00000001", std::nullopt}, {"", std::nullopt},
        {"-5", std::nullopt}, {"+5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt},
        {"1.5", std::nullopt}, {"10s", std::nullopt}, {"0x10", std::nullopt}, {"4294967296", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(runtime::parse_limit(text), seconds) << "\"" << text << "\"";
}

// A wrong value is refused before anything is read, copied or run, with one line and status 4.
TEST_F(time_limits, AWrongValueRefusesTheRunBeforeAnythingIsRun) {
    for (const char* variable : {"SETCONTROL_STEP_LIMIT", "SETCONTROL_RUN_LIMIT"}) {
        SCOPED_TRACE(variable);
        lay_out({std::string(variable) + "=10s", "SETCONTROL_JOURNAL=" + journal_file});
        EXPECT_EQ(run_controller(), 4u);
        EXPECT_EQ(fake::os().streams[1].output, "");
        EXPECT_EQ(fake::os().streams[2].output,
                  std::string(variable) + "=10s is not a whole number of seconds from 1 to 4294967; nothing was run\r\n");
        EXPECT_TRUE(fake::os().started.empty());
        EXPECT_FALSE(fake::has_file(journal_file));
        EXPECT_FALSE(fake::has_file("C:\\KVRA\\FSM.TXT"));
    }
}

// Each child: created suspended, put in the job, resumed, waited for within the limit.
TEST_F(time_limits, EachChildJoinsTheJobBeforeItRunsAndIsWaitedForWithinTheLimit) {
    lay_out({"SETCONTROL_STEP_LIMIT=30"}, calculation_ms, "1 0\r\n");
    EXPECT_EQ(run_controller(), 0u);
    EXPECT_EQ(fake::count_calls("create_owning_job"), 1);
    EXPECT_EQ(fake::os().started.size(), 5u);
    std::vector<std::string> expected;
    for (int child = 0; child < 5; ++child)
        for (const char* op : {"create_process", "assign_to_job", "resume_thread", "wait_for_process", "get_exit_code"})
            expected.push_back(op);
    std::vector<std::string> child_ops;
    for (const fake::call& c : fake::os().calls) {
        if (c.op == "create_process" || c.op == "assign_to_job" || c.op == "resume_thread" ||
            c.op == "wait_for_process" || c.op == "get_exit_code")
            child_ops.push_back(c.op);
        if (c.op == "wait_for_process") {
            EXPECT_EQ(c.count, 30000u);
        }
    }
    EXPECT_EQ(child_ops, expected);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(fake::os().streams[2].output, "");
}

// A calculation that hangs: the job is ended, the run waits until it is empty, says where it
// stopped, and ends with 6: no save, no later set, no final program, no marker.
TEST_F(time_limits, AStepThatPassesItsLimitEndsTheRunWithEverythingItStarted) {
    lay_out({"SETCONTROL_STEP_LIMIT=5", "SETCONTROL_JOURNAL=" + journal_file}, forever_ms);
    fake::os().job_lingers = 2;  // two counts still find a process there
    EXPECT_EQ(run_controller(), 6u);
    EXPECT_EQ(fake::os().streams[1].output, "");
    EXPECT_EQ(fake::os().streams[2].output,
              "\r\nlimit stop in set 2: program C:\\KVRA\\NUVOR.EXE passed the step limit of 5 s; its processes were "
              "ended\r\n");
    EXPECT_EQ(ops_after("terminate_job"),
              (std::vector<std::string>{"terminate_job", "count_job_processes", "sleep_ms", "count_job_processes",
                                        "sleep_ms", "count_job_processes", "write_file",
                                        "get_utc_time", "write_file", "get_utc_time", "write_file", "exit_process"}));
    EXPECT_EQ(fake::os().started.size(), 7u);  // set 1's four children, set 2's copies and calculation
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\DaridOut2.txt"));
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\FLAG1.TXT"));
    const std::string journal = fake::file_bytes(journal_file);
    const std::string t = R"({"time":"2026-12-13T09:30:15.250Z","event":)";
    const std::string tail =
        t + R"("begin","set":2,"step":"calculation","path":"C:\\KVRA\\NUVOR.EXE","arguments":"-s"})" "\n" +
        t + R"("marker","written":false,"reason":"limit stop"})" "\n" +
        t + R"("end","status":6,"how":"limit stop","set":2,"step":"calculation","limit":"step","seconds":5,"ms":5000})" "\n";
    ASSERT_GE(journal.size(), tail.size());
    EXPECT_EQ(journal.substr(journal.size() - tail.size()), tail);
}

// The run limit bounds each wait by what is left of the run (the fake's child has run its time
// when the wait begins); a copy stopped by it says so.
TEST_F(time_limits, TheRunLimitBoundsEachWaitByWhatIsLeft) {
    lay_out({"SETCONTROL_RUN_LIMIT=2", "SETCONTROL_STEP_LIMIT=60"}, calculation_ms);
    fake::add_program(fake_shell, [](const fake::spawned&) {
        fake::os().ticks += 900;
        return 0u;
    });
    EXPECT_EQ(run_controller(), 6u);
    std::vector<std::uint32_t> waits;
    for (const fake::call& c : fake::os().calls)
        if (c.op == "wait_for_process") waits.push_back(c.count);
    EXPECT_EQ(waits, (std::vector<std::uint32_t>{1100, 200}));
    EXPECT_EQ(fake::os().streams[2].output,
              "\r\nlimit stop in set 1: stage-line command \"copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat\" passed the "
              "run limit of 2 s; its processes were ended\r\n");
}

// A pause that waits for a reply nobody types is ended by the run limit, from its watch.
TEST_F(time_limits, ARunLimitThatPassesAtAPauseEndsTheRun) {
    lay_out({"SETCONTROL_RUN_LIMIT=100", "SETCONTROL_JOURNAL=" + journal_file}, calculation_ms, "1 1\r\n");
    fake::os().watch_fires_at_read = true;
    EXPECT_EQ(run_controller(), 6u);
    EXPECT_EQ(fake::count_calls("start_watch"), 1);
    EXPECT_EQ(fake::os().streams[2].output,
              "\r\nlimit stop in set 1: the run limit of 100 s passed while the run waited at a pause; the run's "
              "processes were ended\r\n");
    const std::string journal = fake::file_bytes(journal_file);
    const std::string end =
        R"({"time":"2026-12-13T09:30:15.250Z","event":"end","status":6,"how":"limit stop","set":1,"step":"pause","limit":"run","seconds":100,"ms":99945})" "\n";
    ASSERT_GE(journal.size(), end.size());
    EXPECT_EQ(journal.substr(journal.size() - end.size()), end);
}

// Every new call failed in turn: the job not made and the watch not started refuse the run; a
// child that cannot join is ended before it ran; one that cannot be resumed did not start.
TEST_F(time_limits, EachNewCallThatFailsEndsInItsOwnWay) {
    struct failing_case {
        const char* name;
        fake::fault fault;
        std::uint32_t status;
        std::string err;
        std::size_t programs_run;
    } const cases[] = {
        {"no job", {"create_owning_job", 1, 1455}, 4u,
         "SETCONTROL_STEP_LIMIT is set, but the job that ends a stopped run's processes cannot be made (error 1455); "
         "nothing was run\r\n", 0},
        {"the first copy cannot join", {"assign_to_job", 1, 5}, 4u,
         "\r\nrefused in set 1: stage-input command \"copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT\" could not join the "
         "run's job and was ended before it ran (error 5): a time limit cannot be kept without it, and the run ends "
         "here\r\n", 0},
        // Not started, as any calculation that cannot start: ABNORMAL END, and its pause finds no reply.
        {"the calculation cannot be resumed", {"resume_thread", 3, 5}, 1u, "\r\nrun-time error F6501: WRITE(CON)\r\n- end of file\r\n", 2},
        {"the job cannot be ended", {"terminate_job", 1, 5}, 6u,
         "\r\nlimit stop in set 2: program C:\\KVRA\\NUVOR.EXE passed the step limit of 5 s; its processes could not "
         "all be ended (error 5)\r\n", 7},
        {"the job cannot be counted", {"count_job_processes", 1, 6}, 6u,
         "\r\nlimit stop in set 2: program C:\\KVRA\\NUVOR.EXE passed the step limit of 5 s; its processes could not "
         "all be ended (error 6)\r\n", 7},
    };
    for (const failing_case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_out({"SETCONTROL_STEP_LIMIT=5"}, forever_ms);
        fake::inject(c.fault);
        EXPECT_EQ(run_controller(), c.status);
        EXPECT_EQ(fake::os().streams[2].output, c.err);
        std::size_t ran = 0;
        for (const fake::call& call : fake::os().calls) ran += call.op == "resume_thread";
        EXPECT_EQ(ran - (c.fault.op == "resume_thread" ? 1 : 0), c.programs_run);
    }
    lay_out({"SETCONTROL_RUN_LIMIT=100"}, calculation_ms, "1 1\r\n");
    fake::inject({"start_watch", 1, 8});
    EXPECT_EQ(run_controller(), 4u);
    EXPECT_EQ(fake::os().streams[2].output,
              "\r\nrefused in set 1: the watch that keeps the run limit during a pause could not be started (error 8): "
              "a time limit cannot be kept without it, and the run ends here\r\n");
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\FLAG1.TXT"));
}

// Limits that no step reaches leave every byte of the run as it was.
TEST_F(time_limits, LimitsThatNoStepReachesChangeNoByte) {
    auto outcome = [](std::vector<std::string> variables) {
        lay_out(std::move(variables), calculation_ms, "3 1\r\n");
        const std::uint32_t status = run_controller("dir\r\n\r\n\r\n\r\n\r\n");
        return std::make_tuple(status, fake::os().streams[1].output, fake::os().streams[2].output, fake::os().files,
                               fake::os().started.size());
    };
    const auto plain = outcome({});
    EXPECT_EQ(outcome({"SETCONTROL_STEP_LIMIT=60", "SETCONTROL_RUN_LIMIT=3600"}), plain);
}

}  // namespace
}  // namespace sc
