// Start-up on the fake OS: its fixed order, the ways it ends early, and the command-line split.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "recordio/close_unit.h"
#include "recordio/unit_table.h"
#include "runtime/process_state.h"
#include "support/fresh_process.h"

namespace sc::main {
namespace {

constexpr std::uint32_t no_exit = 0xDEADBEEF;

class start_up_test : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_everything(); }
    void TearDown() override { testing::reset_everything(); }
    static std::uint32_t status_of_start_up() {
        testing::reset_process();
        return testing::exit_status_of([] { start_up(); }).value_or(no_exit);
    }
    static std::string err() { return fake::os().streams[2].output; }
};

TEST_F(start_up_test, MakesTheConsoleConnectionsAndRegistersTheirShutdownLast) {
    fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN", "=C:=C:\\KVRA"};
    EXPECT_EQ(status_of_start_up(), no_exit);
    EXPECT_EQ(runtime::environment().count, 1);
    ASSERT_EQ(runtime::exit_routines().count, 1);
    EXPECT_EQ(runtime::exit_routines().routines[0], &recordio::close_all_units);
    EXPECT_EQ(recordio::console_output().name_text(), "CON");
    EXPECT_EQ(runtime::code_page().number, 1252u);
    EXPECT_EQ(err(), "");
}

TEST_F(start_up_test, WithoutCommandLineOrEnvironmentEndsWithStatusMinusOne) {
    fake::os().command_line.reset();
    EXPECT_EQ(status_of_start_up(), 0xFFFFFFFFu);
    testing::reset_everything();
    fake::os().environment.reset();
    EXPECT_EQ(status_of_start_up(), 0xFFFFFFFFu);
    EXPECT_EQ(err(), "");
}

// The n-th allocation of start-up fails: the report of the step that needed it. The environment
// takes two: the copy of the block and the table of its entries.
TEST_F(start_up_test, EachAllocationFailureEndsWithItsReport) {
    struct row {
        long allocations;
        std::string report;
        std::uint32_t status;
    };
    const row rows[] = {
        {0, "\r\nruntime error R6027\r\n- not enough space for lowio initialization\r\n", 255},
        {1, "\r\nruntime error R6009\r\n- not enough space for environment\r\n", 255},
        {2, "\r\nruntime error R6009\r\n- not enough space for environment\r\n", 255},
        {3, "\r\nruntime error R6024\r\n- not enough space for _onexit/atexit table\r\n", 255},
        {4, "\r\nrun-time error F6700\r\n- not enough memory\r\n", 1},
        {5, "", no_exit},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.allocations);
        testing::reset_everything();
        fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN"};
        fake::os().allocations_left = r.allocations;
        EXPECT_EQ(status_of_start_up(), r.status);
        EXPECT_EQ(err(), r.report);
        EXPECT_EQ(fake::os().streams[1].output, "");
    }
}

// Start-up takes all its memory from the OS's allocate call, where each failure has its report:
// with every operator new failing, it still completes, and asks for none.
TEST_F(start_up_test, NeedsNoMemoryFromOperatorNew) {
    fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN", "COMSPEC=C:\\WIN\\CMD.EXE"};
    std::uint32_t status = 0;
    {
        testing::failing_new none_left(0);
        status = status_of_start_up();
    }
    EXPECT_EQ(status, no_exit);
    EXPECT_EQ(fake::allocation_faults_state().new_calls, 0);
    EXPECT_EQ(err(), "");
}

// The order of the entry, as the process runs it: the version record first, then the exception
// handler, and only then the steps that can fail, so that all of them run under the handler. The
// body comes last, and its result ends the process in order (the units' shutdown runs).
TEST_F(start_up_test, TheProcessTakesTheVersionThenInstallsTheHandlerThenStartsUp) {
    fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN"};
    testing::reset_process();
    std::optional<std::uint32_t> status = testing::exit_status_of([] {
        start_process([] {
            fake::os().calls.push_back(fake::call{"body", platform::no_handle, 0, {}});
            return 7;
        });
    });
    EXPECT_EQ(status, std::optional<std::uint32_t>(7));
    std::vector<std::string> ops;
    for (const fake::call& c : fake::os().calls) ops.push_back(c.op);
    const std::vector<std::string> expected = {
        "get_version", "set_exception_exit",                                     // steps 1 and 2
        "get_startup_reserved",                                                  // the descriptor table:
        "get_std_handle", "get_file_type", "get_std_handle", "get_file_type",    // the parent's block, then
        "get_std_handle", "get_file_type",                                       // the standard handles
        "get_acp", "is_double_byte_code_page",                                   // the code page
        "get_command_line", "get_environment_block",                             // command line, environment
        "body", "exit_process"};
    EXPECT_EQ(ops, expected);
    EXPECT_EQ(err(), "");
}

// An exception that nothing handles, in the body or in start-up, ends the process at once with
// its code: the handler is in place before either runs.
TEST_F(start_up_test, AnUnhandledExceptionEndsTheProcessWithItsCode) {
    testing::reset_process();
    std::optional<std::uint32_t> status = testing::exit_status_of([] {
        start_process([] {
            fake::raise_unhandled_exception(0xC0000005u);
            return 3;
        });
    });
    EXPECT_EQ(status, std::optional<std::uint32_t>(0xC0000005u));
    EXPECT_EQ(fake::count_calls("exit_process"), 1);
    EXPECT_EQ(err(), "");
    EXPECT_EQ(fake::os().streams[1].output, "");
}

}  // namespace
}  // namespace sc::main
