// The ways out: exit routines in reverse order, the immediate end, the fatal start-up reports and
// the top-level exception handler.
#include <string>
#include <vector>

#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "runtime/start_up_report.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using sc::testing::exit_status_of;

std::string ran;  // which routines ran, in order

template <char C>
void routine() {
    ran += C;
}

class Exit : public sc::testing::ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        ran.clear();
    }
};

TEST_F(Exit, RoutinesRunLastRegisteredFirstAndTheStatusPassesUnchanged) {
    runtime::init_exit_routines();
    ASSERT_TRUE(runtime::register_exit_routine(routine<'a'>));
    ASSERT_TRUE(runtime::register_exit_routine(nullptr));  // an empty entry is passed over
    ASSERT_TRUE(runtime::register_exit_routine(routine<'b'>));
    ASSERT_TRUE(runtime::register_exit_routine(routine<'c'>));
    EXPECT_EQ(exit_status_of([] { runtime::end_process(4294967295u); }), 4294967295u);
    EXPECT_EQ(ran, "cba");
}

// A routine that ends the process again is taken off the table before it runs, so the second end
// runs only the routines left below it, and no routine runs twice. (A routine run twice would end
// the process again and again; the bound keeps such a failure finite.)
void ends_again() {
    ran += 'b';
    if (ran.size() < 8) runtime::end_process(7);
}

TEST_F(Exit, ARoutineThatEndsTheProcessAgainIsNeverRunTwice) {
    runtime::init_exit_routines();
    ASSERT_TRUE(runtime::register_exit_routine(routine<'a'>));
    ASSERT_TRUE(runtime::register_exit_routine(ends_again));
    ASSERT_TRUE(runtime::register_exit_routine(routine<'c'>));
    EXPECT_EQ(exit_status_of([] { runtime::end_process(3); }), 7u);
    EXPECT_EQ(ran, "cba");
    EXPECT_EQ(fake::count_calls("exit_process"), 1);
    EXPECT_EQ(runtime::exit_routines().count, 0);
}

TEST_F(Exit, TheTableGrowsPastItsFirst32Routines) {
    runtime::init_exit_routines();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(runtime::register_exit_routine(routine<'x'>));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(runtime::register_exit_routine(routine<'y'>));
    EXPECT_EQ(runtime::exit_routines().capacity, 40);
    EXPECT_EQ(exit_status_of([] { runtime::end_process(0); }), 0u);
    EXPECT_EQ(ran, std::string(20, 'y') + std::string(20, 'x'));
}

TEST_F(Exit, RegisteringFailsWhenTheTableCannotGrow) {
    runtime::init_exit_routines();
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(runtime::register_exit_routine(routine<'x'>));
    fake::os().allocations_left = 0;
    EXPECT_FALSE(runtime::register_exit_routine(routine<'y'>));
    EXPECT_EQ(exit_status_of([] { runtime::end_process(1); }), 1u);
    EXPECT_EQ(ran, std::string(32, 'x'));
}

// A report written on the way out turns a successful end into status 1; an end that had already
// failed keeps its own status, whatever it was.
TEST_F(Exit, AFailureAtExitTurnsOnlyASuccessIntoStatus1) {
    const struct {
        std::uint32_t asked, ended;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {255, 255}, {4294967295u, 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        fresh();
        runtime::init_exit_routines();
        runtime::report_failure_at_exit();
        EXPECT_EQ(exit_status_of([&c] { runtime::end_process(c.asked); }), c.ended);
    }
}

TEST_F(Exit, EndingAtOnceRunsNoRoutine) {
    runtime::init_exit_routines();
    runtime::register_exit_routine(routine<'a'>);
    EXPECT_EQ(exit_status_of([] { runtime::end_process_at_once(3); }), 3u);
    EXPECT_EQ(ran, "");
}

TEST_F(Exit, NoMemoryForTheExitTableIsReportedToTheCaller) {
    fake::os().allocations_left = 0;
    EXPECT_FALSE(runtime::init_exit_routines());
    EXPECT_EQ(runtime::exit_routines().capacity, 0);
    EXPECT_EQ(fake::os().streams[2].output, "");
}

TEST_F(Exit, FatalReportsGoToDescriptorTwoOrTheStandardErrorHandle) {
    const std::pair<int, std::string> reports[] = {
        {9, "R6009\r\n- not enough space for environment\r\n"},
        {24, "R6024\r\n- not enough space for _onexit/atexit table\r\n"},
        {27, "R6027\r\n- not enough space for lowio initialization\r\n"},
    };
    for (const auto& [n, message] : reports) {
        // Without a descriptor table: the standard error handle.
        fresh();
        runtime::init_exit_routines();
        runtime::register_exit_routine(routine<'a'>);
        EXPECT_EQ(exit_status_of([n = n] { runtime::fatal_start_up_report(n); }), 255u);
        EXPECT_EQ(fake::os().streams[2].output, "\r\nruntime error " + message);
        EXPECT_EQ(fake::count_calls("write_file", fake::std_handle(2)), 3);
        // With one: descriptor 2's handle, here a file.
        fresh();
        runtime::init_descriptor_table();
        fake::add_file("C:\\KVRA\\ERR.TXT");
        platform::handle file = platform::create_file("C:\\KVRA\\ERR.TXT", platform::access_write, platform::creation::open_existing);
        runtime::descriptor_at(2).handle = file;
        EXPECT_EQ(exit_status_of([n = n] { runtime::fatal_start_up_report(n); }), 255u);
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\ERR.TXT"), "\r\nruntime error " + message);
        EXPECT_EQ(fake::os().streams[2].output, "");
    }
    EXPECT_EQ(ran, "");
}

// Descriptor 2 exists but has no handle (its standard handle was there, but GetFileType said
// nothing of it): the report goes to the process's standard error handle.
TEST_F(Exit, FatalReportWithDescriptorTwoWithoutAHandleGoesToTheStandardErrorHandle) {
    fake::os().streams[2].type = platform::file_type::unknown;
    runtime::init_descriptor_table();
    ASSERT_EQ(runtime::descriptor_at(2).handle, platform::no_handle);
    EXPECT_EQ(exit_status_of([] { runtime::fatal_start_up_report(24); }), 255u);
    EXPECT_EQ(fake::os().streams[2].output,
              "\r\nruntime error R6024\r\n- not enough space for _onexit/atexit table\r\n");
    EXPECT_EQ(fake::count_calls("write_file", fake::std_handle(2)), 3);
}

TEST_F(Exit, FatalReportWithoutAnyStandardErrorStillEnds) {
    fake::os().std_handle_missing[2] = true;
    EXPECT_EQ(exit_status_of([] { runtime::fatal_start_up_report(27); }), 255u);
    EXPECT_EQ(fake::count_calls("write_file"), 0);
}

int body_result = 0;

TEST_F(Exit, AnUnhandledExceptionEndsWithItsCodeAndNoExitRoutine) {
    runtime::init_exit_routines();
    runtime::register_exit_routine(routine<'a'>);
    auto status = exit_status_of([] {
        runtime::run_under_exception_handler([] {
            fake::raise_unhandled_exception(0xC0000005u);
            return 0;
        });
    });
    EXPECT_EQ(status, 0xC0000005u);
    EXPECT_EQ(ran, "");
    EXPECT_EQ(fake::os().streams[2].output, "");
}

TEST_F(Exit, TheBodysResultComesBackWhenNothingGoesWrong) {
    body_result = runtime::run_under_exception_handler([] { return 42; });
    EXPECT_EQ(body_result, 42);
    EXPECT_EQ(fake::count_calls("set_exception_exit"), 1);
}

}  // namespace
