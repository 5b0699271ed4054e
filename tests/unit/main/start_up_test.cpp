// Start-up on the fake OS: its fixed order, the ways it ends early, and the command-line split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "process/runtime/error_code.h"
#include "process/runtime/process_state.h"
#include "recordio/units.h"

namespace sc::entry {
namespace {

constexpr std::uint32_t no_exit = 0xDEADBEEF;

class start_up_test : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override {
        reset_start_up();
        recordio::reset_units();
        process::reset_process_state();
    }
    static std::uint32_t status_of_start_up() {
        reset_start_up();
        recordio::reset_units();
        process::reset_process_state();
        try {
            start_up();
        } catch (const fake::process_exit& e) {
            return e.status;
        }
        return no_exit;
    }
    static std::string err() { return fake::os().streams[2].output; }
};

TEST_F(start_up_test, MakesTheConsoleConnectionsAndRegistersTheirShutdownLast) {
    fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN", "=C:=C:\\KVRA"};
    EXPECT_EQ(status_of_start_up(), no_exit);
    const process::process_state& s = process::state();
    EXPECT_EQ(s.environment.size(), 1u);
    ASSERT_EQ(s.exit_count, 1);
    EXPECT_EQ(s.exit_routines[0], &recordio::close_all_units);
    EXPECT_EQ(recordio::console_output().name_text(), "CON");
    EXPECT_EQ(s.code_page, 1252u);
    EXPECT_EQ(err(), "");
}

TEST_F(start_up_test, WithoutCommandLineOrEnvironmentEndsWithStatusMinusOne) {
    fake::os().command_line.reset();
    EXPECT_EQ(status_of_start_up(), 0xFFFFFFFFu);
    fake::reset();
    fake::os().environment.reset();
    EXPECT_EQ(status_of_start_up(), 0xFFFFFFFFu);
    EXPECT_EQ(err(), "");
}

// The n-th allocation of start-up fails: the report of the step that needed it.
TEST_F(start_up_test, EachAllocationFailureEndsWithItsReport) {
    struct row {
        long allocations;
        std::string report;
        std::uint32_t status;
    };
    const row rows[] = {
        {0, "\r\nruntime error R6027\r\n- not enough space for lowio initialization\r\n", 255},
        {1, "\r\nruntime error R6009\r\n- not enough space for environment\r\n", 255},
        {2, "\r\nruntime error R6024\r\n- not enough space for _onexit/atexit table\r\n", 255},
        {3, "\r\nrun-time error F6700\r\n- not enough memory\r\n", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.allocations);
        fake::reset();
        fake::os().environment = std::vector<std::string>{"PATH=C:\\WIN"};
        fake::os().allocations_left = r.allocations;
        EXPECT_EQ(status_of_start_up(), r.status);
        EXPECT_EQ(err(), r.report);
        EXPECT_EQ(fake::os().streams[1].output, "");
    }
}

}  // namespace
}  // namespace sc::entry
