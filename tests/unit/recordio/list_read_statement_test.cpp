// The input statement around the scanner: its unit, its reads of the file, statements after one
// another, and the failures that are not about the values themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "list_read_test_support.h"
#include "recordio/error_numbers.h"

namespace {

using namespace sc;
using namespace sc::testing;

class ListReadStatement : public ::testing::Test {
protected:
    void SetUp() override { start_fake_process(); }
    void TearDown() override { stop_fake_process(); }
};

TEST_F(ListReadStatement, ReadsTheFileOneBlockPerCall) {
    // 5000 blanks and the numbers: five blocks of up to 1024 bytes, five reads.
    fake::add_file(control_name, std::string(5000, ' ') + "3 1\r\n");
    control_values v = read_control_file();
    EXPECT_EQ(v.exit_status, std::nullopt);
    EXPECT_EQ(v.set_count, 3);
    EXPECT_EQ(v.monitor_flag, 1);
    EXPECT_EQ(fake::count_calls("read_file"), 5);
    for (const auto& c : fake::os().calls) {
        if (c.op == "read_file") {
            EXPECT_EQ(c.count, 1024u);
        }
    }
}

TEST_F(ListReadStatement, AFullLastBlockWithoutLineEndTakesNoExtraRead) {
    // The end of the file is seen once (a read of 0 bytes) and ends the last line.
    fake::add_file(control_name, std::string(1021, ' ') + "3 1");
    control_values v = read_control_file();
    EXPECT_EQ(v.exit_status, std::nullopt);
    EXPECT_EQ(v.set_count, 3);
    EXPECT_EQ(v.monitor_flag, 1);
    EXPECT_EQ(fake::count_calls("read_file"), 2);
}

TEST_F(ListReadStatement, UnitOutsideTheRangeIsReportedWithNoStatementKind) {
    for (std::int32_t u : {32768, -32768, 40000, -34000, INT32_MIN}) {
        start_fake_process();
        auto status = exit_status_of([&] { recordio::list_read_begin(u); });
        EXPECT_EQ(status, std::optional<std::uint32_t>(1u)) << u;
        EXPECT_EQ(fake::os().streams[2].output, plain_report(recordio::rte::unit_out_of_range)) << u;
    }
}

TEST_F(ListReadStatement, UnitsAtTheEdgesOfTheRangeAreAccepted) {
    for (std::int32_t u : {32767, -32767}) {
        start_fake_process();
        fake::add_file(control_name, "8 9\r\n");
        std::int32_t a = 0, b = 0;
        auto status = exit_status_of([&] {
            recordio::open_unit(u, control_name);
            recordio::list_read_begin(u);
            recordio::list_read_int32(&a);
            recordio::list_read_int32(&b);
            recordio::list_read_end();
        });
        EXPECT_EQ(status, std::nullopt) << u;
        EXPECT_EQ(a, 8);
        EXPECT_EQ(b, 9);
    }
}

TEST_F(ListReadStatement, AUnitNoOpenConnectedIsAClearError) {
    std::int32_t a = 4;
    auto status = exit_status_of([&] {
        recordio::list_read_begin(3);
        recordio::list_read_int32(&a);
    });
    EXPECT_EQ(status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(fake::os().streams[2].output, plain_report(recordio::rte::unit_not_connected));
    EXPECT_EQ(a, 4);
}

TEST_F(ListReadStatement, AFailedReadIs6500) {
    fake::add_file(control_name, "3 1\r\n");
    fake::inject({"read_file", 1, 23, 0});  // a CRC error on the disk
    control_values v = read_control_file();
    EXPECT_EQ(v.exit_status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(v.error_output, read_report(recordio::rte::read_failed));
}

TEST_F(ListReadStatement, AFailedSecondBlockComesAfterTheFirstValueIsStored) {
    fake::add_file(control_name, std::string(1023, ' ') + "3 1\r\n");
    fake::inject({"read_file", 2, 23, 0});
    control_values v = read_control_file();
    EXPECT_EQ(v.exit_status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(v.set_count, 0);  // "3" was not complete when the second block failed
    EXPECT_EQ(v.error_output, read_report(recordio::rte::read_failed));
    start_fake_process();
    fake::add_file(control_name, std::string(1020, ' ') + "3 1\r\n");
    fake::inject({"read_file", 2, 23, 0});
    v = read_control_file();
    EXPECT_EQ(v.exit_status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(v.set_count, 3);
    EXPECT_EQ(v.monitor_flag, 0);
    EXPECT_EQ(v.error_output, read_report(recordio::rte::read_failed));
}

TEST_F(ListReadStatement, AMissingControlFileIsCreatedEmptyAndEndsWith6501) {
    control_values v = read_control_file();
    EXPECT_EQ(v.exit_status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(v.error_output, read_report(recordio::rte::end_of_file));
    EXPECT_TRUE(fake::has_file(control_name));
    EXPECT_EQ(fake::file_bytes(control_name), "");
}

TEST_F(ListReadStatement, StatementsFollowOneAnotherLineByLine) {
    // The first statement leaves the unit at the start of the line after the last one it used;
    // a statement with no items skips one line.
    fake::add_file(control_name, "1 2 9\r\n3,\r\n4 5\r\nskipped\r\n6\r\n7\r\n");
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    auto status = exit_status_of([&] {
        recordio::open_unit(1, control_name);
        recordio::list_read_begin(1);
        recordio::list_read_int32(&a);
        recordio::list_read_int32(&b);
        recordio::list_read_end();
        recordio::list_read_begin(1);
        recordio::list_read_int32(&c);
        recordio::list_read_int32(&d);
        recordio::list_read_end();
        recordio::list_read_begin(1);
        recordio::list_read_end();
        recordio::list_read_begin(1);
        recordio::list_read_int32(&e);
        recordio::list_read_end();
    });
    EXPECT_EQ(status, std::nullopt);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);  // "3," then the next line: the rest of "4 5" is discarded
    EXPECT_EQ(e, 6);
    std::int32_t f = 0;
    status = exit_status_of([&] {
        recordio::list_read_begin(1);
        recordio::list_read_int32(&f);
        recordio::list_read_end();
        recordio::list_read_begin(1);
        recordio::list_read_int32(&f);
    });
    EXPECT_EQ(f, 7);
    EXPECT_EQ(status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(fake::os().streams[2].output, read_report(recordio::rte::end_of_file));
}

TEST_F(ListReadStatement, AStatementWithNoItemsAtTheEndOfTheFileIs6501) {
    fake::add_file(control_name, "");
    auto status = exit_status_of([&] {
        recordio::open_unit(1, control_name);
        recordio::list_read_begin(1);
        recordio::list_read_end();
    });
    EXPECT_EQ(status, std::optional<std::uint32_t>(1u));
    EXPECT_EQ(fake::os().streams[2].output, read_report(recordio::rte::end_of_file));
}

TEST_F(ListReadStatement, TheScanStateStartsAfreshAtEveryStatement) {
    // A repeat left over from one statement does not reach the next one.
    fake::add_file(control_name, "3*7\r\n8\r\n");
    std::int32_t a = 0, b = 0;
    auto status = exit_status_of([&] {
        recordio::open_unit(1, control_name);
        recordio::list_read_begin(1);
        recordio::list_read_int32(&a);
        recordio::list_read_end();
        recordio::list_read_begin(1);
        recordio::list_read_int32(&b);
        recordio::list_read_end();
    });
    EXPECT_EQ(status, std::nullopt);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
}

TEST_F(ListReadStatement, TheConsoleInputUnitReadsStandardInput) {
    // `*` for input, and unit 5 while no open has taken it: both are the console input.
    for (std::int32_t u : {recordio::console_input_unit, 5}) {
        start_fake_process();
        fake::os().streams[0].input = "7,\r\n-8 9\r\nrest\r\n";
        std::int32_t a = 0, b = 0;
        auto status = exit_status_of([&] {
            recordio::list_read_begin(u);
            recordio::list_read_int32(&a);
            recordio::list_read_int32(&b);
            recordio::list_read_end();
        });
        EXPECT_EQ(status, std::nullopt) << u;
        EXPECT_EQ(a, 7);
        EXPECT_EQ(b, -8);
        EXPECT_EQ(fake::os().streams[0].input, "") << u;  // one read took all there was
        EXPECT_EQ(fake::os().streams[1].output, "");
    }
}

}  // namespace
