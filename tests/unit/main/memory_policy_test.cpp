// Where each lack of memory ends, whether the memory was asked of the OS's allocate call or of
// operator new: in record I/O with run-time error 6700, in the program runner with status 0 (no
// working strings) or a failed start (-1, error code 12), in the command runner with status 0.
// Start-up's own reports are in start_up_test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/list_write.h"
#include "recordio/open_unit.h"
#include "recordio/unit_connection.h"
#include "runners/command_runner.h"
#include "runners/program_runner.h"
#include "runtime/error.h"
#include "support/fresh_process.h"

namespace sc {
namespace {

const std::string shell = "C:\\WIN\\CMD.EXE";
const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";
const std::string no_memory_report = "\r\nrun-time error F6700\r\n- not enough memory\r\n";

class memory_policy : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { testing::reset_everything(); }

    // A started process on a fresh machine with an interpreter and a calculation program.
    static void start() {
        testing::reset_everything();
        fake::add_folder("C:\\WIN");
        fake::os().environment = std::vector<std::string>{"COMSPEC=" + shell, "PATH=C:\\WIN"};
        fake::add_program(shell, [](const fake::spawned&) { return 0u; });
        fake::add_program(nuvor, [](const fake::spawned&) { return 7u; });
        fake::add_file("C:\\KVRA\\CONTROL.TXT", "3 1\r\n");
        main::start_up();
    }
    static std::string err() { return fake::os().streams[2].output; }

    // Record statements of every kind: the control file read, a console record, the marker.
    static void record_statements() {
        std::int32_t a = 0, b = 0;
        recordio::open_unit(1, "C:\\KVRA\\CONTROL.TXT");
        recordio::list_read_begin(1);
        recordio::list_read_int32(&a);
        recordio::list_read_int32(&b);
        recordio::list_read_end();
        recordio::close_unit(1);
        recordio::list_write_begin(recordio::console_output_unit);
        recordio::list_write_text("SET ", 4);
        recordio::list_write_int32(a);
        recordio::list_write_end();
        recordio::open_unit(15, "C:\\KVRA\\FLAG1.TXT", "NEW");
        recordio::list_write_begin(15);
        recordio::list_write_text("OK", 2);
        recordio::list_write_end();
        recordio::close_unit(15);
    }
};

// Record I/O asks only the OS's allocate call: the statements run through with every operator new
// failing, and each allocate that fails ends the run with 6700, reported with no statement.
TEST_F(memory_policy, RecordStatementsEndIn6700AndNeedNoOperatorNew) {
    {
        testing::failing_new none_left(0);
        record_statements();
    }
    EXPECT_EQ(fake::allocation_faults_state().new_calls, 0);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(fake::os().streams[1].output, "SET           3");

    // The statements take four allocations: each unit's connection and its buffer (the items of
    // these short write statements fit in the statement itself). Each one failing in turn ends
    // the run the same way.
    int ended = 0;
    for (long left = 0;; ++left) {
        SCOPED_TRACE(left);
        start();
        fake::os().allocations_left = left;
        auto status = testing::exit_status_of(record_statements);
        if (!status) break;
        ++ended;
        EXPECT_EQ(*status, 1u);
        EXPECT_EQ(err(), no_memory_report);
    }
    EXPECT_EQ(ended, 4);

    // A statement of many items grows into allocated memory; without it, the same end.
    start();
    fake::os().allocations_left = 0;
    auto status = testing::exit_status_of([] {
        recordio::list_write_begin(recordio::console_output_unit);
        for (int i = 0; i < 20; ++i) recordio::list_write_int32(i);
    });
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(err(), no_memory_report);
}

// The program runner: no memory for its working strings or vector gives 0 with error code 12 and
// starts nothing; no memory inside the start (operator new for the names it looks up, or the
// allocate call for the command line) fails that start: -1 with error code 12 and OS error 8.
TEST_F(memory_policy, ProgramRunnerEndsInZeroOrAFailedStart) {
    struct row {
        const char* what;
        long allocations;     // allocate calls that succeed (-1: all)
        long new_calls;       // operator new calls that succeed (-1: all)
        std::int16_t status;
        int error_code;
        std::uint32_t os_error;
    };
    const row rows[] = {
        {"no program string", 0, -1, 0, 12, 8},
        {"no argument string", 1, -1, 0, 12, 8},
        {"no argument vector", 2, -1, 0, 12, 8},
        {"no command line", 3, -1, -1, 12, 8},
        {"no operator new at all", -1, 0, -1, 12, 8},
        {"enough of both", -1, -1, 7, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        start();
        std::int16_t status = 0;
        fake::os().allocations_left = r.allocations;
        {
            testing::failing_new left(r.new_calls);
            status = runners::run_program(nuvor, "-s");
        }
        fake::os().allocations_left = -1;
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(runtime::last_error_state().error_code, r.error_code);
        EXPECT_EQ(runtime::last_error_state().os_error, r.os_error);
        EXPECT_EQ(fake::os().started.size(), r.status == 7 ? 1u : 0u);
    }
}

// Every operator new of a start failing in turn: each start either fails with error code 12 or
// runs the program whole, never anything between.
TEST_F(memory_policy, EachOperatorNewOfAStartFailsItCleanly) {
    for (long left = 0;; ++left) {
        SCOPED_TRACE(left);
        start();
        std::int16_t status = 0;
        {
            testing::failing_new fails_after(left);
            status = runners::run_program(nuvor, "");
        }
        if (status == 7) {
            EXPECT_EQ(fake::os().started.size(), 1u);
            break;
        }
        EXPECT_EQ(status, -1);
        EXPECT_EQ(runtime::last_error_state().error_code, 12);
        EXPECT_TRUE(fake::os().started.empty());
        ASSERT_LT(left, 1000) << "the start never completed";
    }
}

// The command runner: no memory for the command string gives false and runs nothing; no memory
// inside the interpreter's start fails it (error code 12, which takes no fallback).
TEST_F(memory_policy, CommandRunnerEndsInFalse) {
    fake::os().allocations_left = 0;
    EXPECT_EQ(runners::run_command("copy a b"), 0);
    EXPECT_EQ(runtime::last_error_state().error_code, 12);

    start();
    {
        testing::failing_new none_left(0);
        EXPECT_EQ(runners::run_command("copy a b"), 0);
    }
    EXPECT_EQ(runtime::last_error_state().error_code, 12);
    EXPECT_TRUE(fake::os().started.empty());
}

}  // namespace
}  // namespace sc
