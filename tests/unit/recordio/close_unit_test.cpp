// The exit: every unit still connected is closed with its output written; a failure while that
// happens is reported and ends the shutdown without a second exit.
#include "recordio/connection_lookup.h"
#include "recordio/error_numbers.h"
#include "recordio/record_io_start.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;
using sc::testing::byte_taken;
using sc::testing::take_byte;
using sc::testing::write_number;

const std::string flag = "C:\\KVRA\\FLAG1.TXT";
const std::string disk_full_report =
    "\r\nrun-time error F6422: CLOSE(C:\\KVRA\\FLAG1.TXT)\r\n- disk full\r\n";

class CloseUnit : public sc::testing::unit_fixture {
protected:
    void SetUp() override {
        unit_fixture::SetUp();
        init_units();
    }
};

TEST_F(CloseUnit, ADiskFullAtCloseAndAgainAtExitGivesTwoReports) {
    open_unit(15, flag, "NEW");
    put_record(connection_of(15), " OK\r\n");
    fake::inject({"write_file", 1, 112, 0});
    // The next file write comes after the eight writes of the first report.
    fake::inject({"write_file", 9, 112, 0});
    EXPECT_EQ(exit_status_of([] { close_unit(15); }), 1u);
    EXPECT_EQ(standard_error(), disk_full_report + disk_full_report);
    EXPECT_EQ(fake::file_bytes(flag), "");
    EXPECT_EQ(fake::count_calls("exit_process"), 1);
    EXPECT_EQ(fake::os().calls.back().count, 1u);
}

// When the exit's last try fails too, a file this run created that never got a byte is removed:
// an empty marker would say the run reached its end. A file that got data, or that was there
// before the run, stays.
TEST_F(CloseUnit, AnEmptyFileTheRunCreatedGoesWhenItsLastWriteFails) {
    struct {
        const char* what;
        bool there_before;
        std::uint32_t first_write_takes;  // bytes the first write still takes before it fails
        bool kept;
        std::string bytes;
    } const cases[] = {
        {"created, nothing written", false, 0, false, ""},
        {"created, part written", false, 2, true, " O"},
        {"there before, nothing written", true, 0, true, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sc::testing::reset_everything();
        start();
        init_units();
        if (c.there_before) fake::add_file(flag, "old");
        open_unit(15, flag);
        unit_connection& u = connection_of(15);
        if (c.there_before) u.flags |= flag_writing;  // as if a record had cut it already
        put_record(u, " OK\r\n");
        fake::inject({"write_file", 1, 5, c.first_write_takes});
        fake::inject({"write_file", 9, 5, 0});  // the exit's try, after the report's eight writes
        EXPECT_EQ(exit_status_of([] { close_unit(15); }), 1u);
        EXPECT_EQ(fake::has_file(flag), c.kept);
        EXPECT_EQ(fake::file_bytes(flag), c.bytes);
    }
}

TEST_F(CloseUnit, ADiskFullAtCloseThenTheExitWritesTheRecord) {
    open_unit(15, flag, "NEW");
    put_record(connection_of(15), " OK\r\n");
    fake::inject({"write_file", 1, 112, 0});
    EXPECT_EQ(exit_status_of([] { close_unit(15); }), 1u);
    EXPECT_EQ(standard_error(), disk_full_report);
    EXPECT_EQ(fake::file_bytes(flag), " OK\r\n");
    EXPECT_EQ(fake::open_handle_of(flag), platform::no_handle);
}

TEST_F(CloseUnit, UnitsStillConnectedAfterAFatalErrorAreWrittenAndClosed) {
    fake::add_file("C:\\KVRA\\CONTROL.TXT", "");
    open_unit(1, "C:\\KVRA\\CONTROL.TXT");
    open_unit(15, flag, "NEW");
    put_record(connection_of(15), " OK\r\n");
    console_output().flags |= flag_pending_line_end;
    unit_connection* control = find_connection(1, statement_kind::read);
    byte_taken b = take_byte(*control);
    ASSERT_EQ(b.error, rte::end_of_file);
    EXPECT_EQ(exit_status_of([&] { raise_run_time_error(runtime::error::run_time(b.error), statement_kind::read, control); }), 1u);
    EXPECT_EQ(standard_error(),
              "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n");
    EXPECT_EQ(fake::file_bytes(flag), " OK\r\n");
    EXPECT_EQ(fake::has_file("C:\\KVRA\\CONTROL.TXT"), true);
    EXPECT_EQ(standard_output(), "\r\n");  // the console line left open is ended
    EXPECT_EQ(units().slots[0].connection, nullptr);
    EXPECT_EQ(units().slots[1].connection, nullptr);
}

TEST_F(CloseUnit, AFailureAtExitSkipsTheRemainingClosesAndTheConsoleLine) {
    open_unit(15, flag, "NEW");
    open_unit(16, "C:\\KVRA\\OTHER.TXT", "NEW");
    put_record(connection_of(15), " OK\r\n");
    put_record(connection_of(16), " more\r\n");
    platform::handle other = fake::open_handle_of("C:\\KVRA\\OTHER.TXT");
    console_output().flags |= flag_pending_line_end;
    fake::inject({"write_file", 1, 112, 0});
    // Even after the stop (status 0), a failure reported on the way out ends with status 1.
    EXPECT_EQ(exit_status_of([] { runtime::end_process(0); }), 1u);
    EXPECT_EQ(standard_error(), disk_full_report);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\OTHER.TXT"), "");
    EXPECT_EQ(standard_output(), "");
    EXPECT_EQ(fake::count_calls("write_file", other), 0);
    EXPECT_EQ(fake::count_calls("write_file", fake::std_handle(1)), 0);
}

TEST_F(CloseUnit, SlotsAreClosedInOrder) {
    open_unit(20, "C:\\KVRA\\A.TXT", "NEW");
    open_unit(10, "C:\\KVRA\\B.TXT", "NEW");
    put_record(connection_of(20), "a\r\n");
    put_record(connection_of(10), "b\r\n");
    close_all_units();
    std::vector<std::string> written;
    for (const fake::call& c : fake::os().calls)
        if (c.op == "write_file") written.push_back(c.text);
    EXPECT_EQ(written, (std::vector<std::string>{"a\r\n", "b\r\n"}));
    close_all_units();  // a second call does nothing
    EXPECT_EQ(fake::count_calls("write_file"), 2);
}

TEST_F(CloseUnit, AConsoleLineEndThatFailsAtExitIsReported) {
    console_output().flags |= flag_pending_line_end;
    fake::inject({"write_file", 1, 112, 0});
    EXPECT_EQ(exit_status_of([] { runtime::end_process(1); }), 1u);
    EXPECT_EQ(standard_error(), "\r\nrun-time error F6422: CLOSE(CON)\r\n- disk full\r\n");
    EXPECT_EQ(console_output().last_error_number, 6422);
}

}  // namespace
