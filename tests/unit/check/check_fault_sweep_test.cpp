// The check under failing OS calls: whole runs of setcontrol-check on the fake OS with the n-th
// call of any operation that can fail failing (once, or from then on for that operation), for n
// from 1 until a run no longer meets the fault. Whatever fails, the check must change nothing on
// the disk, end through its own ways out with a status it can have, write only whole lines of its
// own kinds, and, when its summary line got out, end with the status that line announces.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check/check_process.h"
#include "fake/fake_check_calls.h"
#include "fake/fake_platform.h"
#include "support/fresh_process.h"

namespace sc::check {
namespace {

constexpr long call_limit = 20000;  // far above any run's own calls

void lay_out_machine() {
    fake::add_folder("C:\\WIN");
    fake::add_file("C:\\WIN\\CMD.EXE", fake::pe_image(0x8664));
    fake::os().environment = std::vector<std::string>{"COMSPEC=C:\\WIN\\CMD.EXE"};
    fake::add_file("C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x8664));
    fake::add_file("C:\\KVRA\\ravolinex.exe", fake::pe_image(0x014C, 0x300));
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "2 1\r\n");
    // A saved output of an earlier run, which the check opens for writing.
    for (const char* name : {"FSM1.TXT", "FSM2.TXT", "D1.TXT", "D2.TXT", "DaridOut1.txt"})
        fake::add_file(std::string("C:\\KVRA\\") + name, name);
    fake::add_file("C:\\KVRA\\RUN.JSONL",
                   "{\"time\":\"2026-12-13T09:30:15.250Z\",\"event\":\"start\"}\n{\"time\":\"t\",\"event\":\"end\",\"status\":0,\"how\":\"stop\"}\n");
    fake::add_file("C:\\KVRA\\LOCK", "");
    fake::running_processes() = {"System"};
}

struct run_facts {
    std::uint32_t status = 0;
    bool ended = false;
    std::string out, err;
    std::string failed_op;  // the operation the fault struck first
    long failable_calls = 0;
    bool fault_met = false;
};

run_facts run(const std::string& command_line, long fail_at, bool persistent) {
    testing::reset_everything();
    lay_out_machine();
    const std::map<std::string, std::string> files_before = fake::os().files;
    const std::set<std::string> folders_before = fake::os().folders;
    fake::os().command_line = command_line;
    fake::os().sweep = {fail_at, persistent, 5};
    fake::os().call_limit = call_limit;
    run_facts facts;
    std::optional<std::uint32_t> status = testing::exit_status_of([] { run_check_process(); });
    facts.ended = status.has_value();
    facts.status = status.value_or(0);
    facts.out = fake::os().streams[1].output;
    facts.err = fake::os().streams[2].output;
    facts.failed_op = fake::os().hit.op;
    facts.failable_calls = fake::os().failable_calls;
    facts.fault_met = fake::os().hit.met;
    EXPECT_TRUE(fake::os().files == files_before);
    EXPECT_TRUE(fake::os().folders == folders_before);
    return facts;
}

// Each line of standard output whole and of a kind the check writes; the summary's status.
std::optional<std::uint32_t> announced_status(const std::string& out, const std::vector<std::string>& kinds) {
    std::optional<std::uint32_t> announced;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << out;
        if (end == std::string::npos) break;
        std::string line = out.substr(at, end - at);
        bool known = false;
        for (const std::string& kind : kinds) known = known || line.rfind(kind, 0) == 0;
        EXPECT_TRUE(known) << line;
        if (line.rfind("summary: ready:", 0) == 0) announced = 0;
        if (line.rfind("summary: not ready:", 0) == 0) announced = 1;
        if (line.rfind("summary: could not check:", 0) == 0) announced = 2;
        if (line.rfind("verdict ", 0) == 0) announced = static_cast<std::uint32_t>(std::stoul(line.substr(8)));
        at = end + 2;
    }
    return announced;
}

struct sweep_case {
    const char* name;
    std::string command_line;
    std::vector<std::string> kinds;
    std::set<std::uint32_t> statuses;
};

TEST(CheckFaultSweep, EveryFaultedRunEndsCleanlyAndChangesNothing) {
    const std::set<std::uint32_t> start_up_statuses = {255u, 4294967295u};
    const sweep_case cases[] = {
        {"folder", "setcontrol-check.exe", {"ok: ", "warning: ", "problem: ", "summary: "}, {0, 1, 2}},
        // 2 also here: a command line lost after start-up leaves the request unknown.
        {"journal", "setcontrol-check.exe --journal C:\\KVRA\\RUN.JSONL", {"verdict ", "the final run: "}, {0, 2, 5}},
        {"journal newer than a file",
         "setcontrol-check.exe --journal C:\\KVRA\\RUN.JSONL --newer-than C:\\KVRA\\LOCK",
         {"verdict ", "the final run: "},
         {0, 2, 5}},
    };
    for (const sweep_case& c : cases) {
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (persistent ? ", persistent" : ", once"));
            const long unfaulted_calls = run(c.command_line, 0, false).failable_calls;
            ASSERT_GT(unfaulted_calls, 10);
            long points = 0;
            for (long at = 1;; ++at) {
                SCOPED_TRACE("fault at call " + std::to_string(at));
                run_facts facts = run(c.command_line, at, persistent);
                if (!facts.fault_met) break;
                ++points;
                ASSERT_TRUE(facts.ended);
                // Start-up's own ends come first: its fatal reports, no command line, and no memory
                // for record I/O's work area (F6700, status 1).
                const bool start_up_end = start_up_statuses.count(facts.status) ||
                                          (facts.status == 1 && facts.err == "\r\nrun-time error F6700\r\n- not enough memory\r\n");
                EXPECT_TRUE(c.statuses.count(facts.status) || start_up_end)
                    << facts.status << " after " << facts.failed_op << ": " << facts.out << facts.err;
                if (std::optional<std::uint32_t> announced = announced_status(facts.out, c.kinds)) {
                    EXPECT_EQ(facts.status, *announced) << facts.out;
                }
            }
            EXPECT_EQ(points, unfaulted_calls);
        }
    }
    testing::reset_everything();
}

}  // namespace
}  // namespace sc::check
