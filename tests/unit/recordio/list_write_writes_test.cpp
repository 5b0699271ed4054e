// What list-directed output costs in system calls, and how its write failures and bad unit
// numbers end the run.
#include <string>
#include <vector>

#include "recordio/connection_lookup.h"
#include "recordio/list_write.h"
#include "recordio/record_io_start.h"
#include "shared/reports.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;
using sc::testing::byte_taken;
using sc::testing::take_byte;
using sc::testing::write_number;

// Tests that count write_file calls on the fake OS and check how write failures and unit numbers
// end the run.
class list_write_writes : public sc::testing::unit_fixture {
protected:
    // Each test starts with units initialised on top of the fixture's own setup.
    void SetUp() override {
        unit_fixture::SetUp();
        init_units();
    }

    // One statement holding one text item.
    static void write_text(std::int32_t unit, const std::string& text) {
        list_write_begin(unit);
        list_write_text(text.data(), static_cast<std::int32_t>(text.size()));
        list_write_end();
    }

    // The bytes of each write_file call on handle `h`, in order.
    static std::vector<std::string> writes_on(platform::handle h) {
        std::vector<std::string> out;
        for (const fake::call& c : fake::os().calls)
            if (c.op == "write_file" && c.h == h) out.push_back(c.text);
        return out;
    }

    // Expected standard-error text: CR LF, "run-time error F" and the number, the statement part,
    // then the message from expected_messages and CR LF; report(6314, "\r\n- ") gives
    // "\r\nrun-time error F6314\r\n- " + message + "\r\n".
    static std::string report(int number, const std::string& statement) {
        std::string out = "\r\nrun-time error F" + std::to_string(number) + statement;
        return out + sc::testing::expected_messages.at(number) + "\r\n";
    }
};

// A record goes out as the line end owed to the record before, then its text; the first record of
// the run owes none, so the count is 1 + 2 + 2 + 2 + 1 = 8.
TEST_F(list_write_writes, AConsoleRecordIsAtMostTwoWritesControlFirst) {
    platform::handle out = fake::std_handle(1);
    list_write_begin(console_output_unit);
    list_write_text("START CALCUALTING SET ", 22);
    list_write_int32(1);
    list_write_text("   ", 3);
    list_write_end();
    write_text(console_output_unit, "ABNORMAL END");
    write_text(console_output_unit, std::string(100, 'x'));  // two records in one statement
    list_write_begin(console_output_unit);
    list_write_end();
    const std::vector<std::string> expected = {
        "START CALCUALTING SET           1   ",
        "\r\n", "ABNORMAL END",
        "\r\n", std::string(79, 'x'),
        "\r\n", std::string(21, 'x'),
        "\r\n",  // a record of one blank: its control bytes and no text
    };
    EXPECT_EQ(writes_on(out), expected);
    EXPECT_EQ(fake::count_calls("write_file"), 8);
}

// A file record goes to the buffer; the close writes its bytes in one call.
TEST_F(list_write_writes, AFileRecordWaitsInTheBufferUntilClose) {
    open_unit(15, "C:\\KVRA\\FLAG1.TXT", "NEW");
    platform::handle h = fake::open_handle_of("C:\\KVRA\\FLAG1.TXT");
    write_text(15, "OK");
    EXPECT_EQ(fake::count_calls("write_file"), 0);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), "");
    close_unit(15);
    EXPECT_EQ(writes_on(h), std::vector<std::string>{std::string("\x20\x4F\x4B\x0D\x0A", 5)});
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\FLAG1.TXT"), std::string("\x20\x4F\x4B\x0D\x0A", 5));
    EXPECT_EQ(fake::count_calls("write_file"), 1);
}

// Thirteen records of 81 bytes make 1053: after twelve (972) nothing is written; the thirteenth
// does not fit in 1024, so the first 1024 bytes go in one write and the last 29 wait for the
// close.
TEST_F(list_write_writes, AFullFileBufferIsWrittenWholeOnlyWhenMoreMustGoIn) {
    open_unit(15, "C:\\KVRA\\OUT.TXT", "NEW");
    platform::handle h = fake::open_handle_of("C:\\KVRA\\OUT.TXT");
    std::string expected;
    for (char c = 'a'; c < 'a' + 13; ++c) {  // 13 records of 81 bytes: 1053
        std::string text(78, c);
        write_text(15, text);
        expected += " " + text + "\r\n";
        // Checked only while the total still fits the buffer.
        if (expected.size() <= 1024) {
            EXPECT_EQ(fake::count_calls("write_file"), 0) << c;
        }
    }
    std::vector<std::string> writes = writes_on(h);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], expected.substr(0, 1024));
    close_unit(15);
    writes = writes_on(h);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], expected.substr(1024));
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\OUT.TXT"), expected);
}

// 16 × 64 = 1024 fills the buffer exactly, yet nothing is written until the next record needs
// room.
TEST_F(list_write_writes, RecordsThatExactlyFillTheBufferWaitForTheNextByte) {
    open_unit(15, "C:\\KVRA\\OUT.TXT", "NEW");
    // 16 records of 64 bytes (a blank, 61 characters, CR LF): the buffer is full, not written.
    std::string expected;
    for (int i = 0; i < 16; ++i) {
        write_text(15, std::string(61, static_cast<char>('A' + i)));
        expected += " " + std::string(61, static_cast<char>('A' + i)) + "\r\n";
    }
    EXPECT_EQ(fake::count_calls("write_file"), 0);
    write_text(15, "Z");
    EXPECT_EQ(fake::count_calls("write_file"), 1);
    close_unit(15);
    EXPECT_EQ(fake::count_calls("write_file"), 2);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\OUT.TXT"), expected + " Z\r\n");
}

// The two records make three writes: A (1), the line end owed to it (2), then B (3).
TEST_F(list_write_writes, ConsoleWriteFailures) {
    struct row {
        const char* name;
        int nth_write;          // which write of the two records fails
        std::uint32_t error;
        int number;             // the run-time error, 0: none
        std::string out;        // standard output afterwards (the exit ends an open line)
    };
    const row rows[] = {
        {"first text, disk full", 1, 112, 6422, ""},
        {"first text, access denied", 1, 5, 6421, ""},
        {"line end, lock violation", 2, 33, 6421, "A\r\n"},
        {"second text, disk full", 3, 112, 6422, "A\r\n\r\n"},
        {"second text, broken pipe: goes on", 3, 109, 0, "A\r\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sc::testing::reset_everything();
        start();
        init_units();
        // Makes the row's nth write_file call fail with the row's error.
        fake::inject({"write_file", r.nth_write, r.error, 0, false});
        auto run = [] {
            write_text(console_output_unit, "A");
            write_text(console_output_unit, "B");
        };
        // In the broken-pipe row the run goes on with no report, and B's text is lost.
        if (r.number == 0) {
            run();
            EXPECT_EQ(standard_error(), "");
        } else {
            EXPECT_EQ(exit_status_of(run), 1u);
            EXPECT_EQ(standard_error(), report(r.number, ": WRITE(CON)\r\n- "));
        }
        EXPECT_EQ(standard_output(), r.out);
    }
}

// The first write is the full-buffer write set off by the thirteenth record, and it fails.
TEST_F(list_write_writes, AFileWriteFailureIsReportedUnderWrite) {
    open_unit(15, "C:\\KVRA\\OUT.TXT", "NEW");
    fake::inject({"write_file", 1, 112, 0, false});
    std::string expected;
    auto run = [&] {
        for (char c = 'a'; c < 'a' + 13; ++c) {
            // The record is added before the call so that expected is complete even though the
            // failing call does not return.
            expected += " " + std::string(78, c) + "\r\n";
            write_text(15, std::string(78, c));
        }
    };
    EXPECT_EQ(exit_status_of(run), 1u);
    EXPECT_EQ(standard_error(), report(6422, ": WRITE(C:\\KVRA\\OUT.TXT)\r\n- "));
    // The buffer the failed write kept reaches the file once, at the exit's close.
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\OUT.TXT"), expected.substr(0, 1024));
}

// Unit numbers -32767 to 32767 are accepted; those outside give F6314, and in-range numbers with
// no connection give F6506.
TEST_F(list_write_writes, UnitNumbers) {
    struct row {
        std::int32_t unit;
        int number;       // the run-time error, 0: none
        const char* out;  // standard output
    };
    const row rows[] = {
        {console_output_unit, 0, "X"},
        {6, 0, "X"},  // pre-connected to the console
        {0, 0, "X"},
        {32768, 6314, ""},
        {-32768, 6314, ""},
        {console_input_unit, 6314, ""},
        {-2147483647 - 1, 6314, ""},
        {32767, 6506, ""},  // in range, but no open connected it
        {-32767, 6506, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.unit);
        sc::testing::reset_everything();
        start();
        init_units();
        auto run = [&] { write_text(r.unit, "X"); };
        if (r.number == 0) {
            run();
            EXPECT_EQ(standard_error(), "");
        } else {
            EXPECT_EQ(exit_status_of(run), 1u);
            // Unit-number reports carry no statement part.
            EXPECT_EQ(standard_error(), report(r.number, "\r\n- "));
        }
        EXPECT_EQ(standard_output(), r.out);
    }
}

// With both streams on one console, a read after an open record gets the input bytes unchanged,
// and on output only the next record's line end separates the two texts.
TEST_F(list_write_writes, ASharedConsoleReadsCleanlyAfterARecord) {
    sc::testing::reset_everything();
    fake::os().streams[0].type = platform::file_type::character;
    fake::os().streams[1].type = platform::file_type::character;
    fake::os().streams[0].input = "yes\r\n";
    start();
    init_units();
    write_text(console_output_unit, "Continue?");
    unit_connection* in = find_connection(console_input_unit, statement_kind::read);
    ASSERT_NE(in, nullptr);
    std::string line;
    for (;;) {
        byte_taken b = take_byte(*in);
        ASSERT_EQ(b.error, 0);
        line += static_cast<char>(b.value);
        if (b.value == '\n') break;
    }
    EXPECT_EQ(line, "yes\r\n");
    write_text(console_output_unit, "Done");
    EXPECT_EQ(standard_output(), "Continue?\r\nDone");
}

}  // namespace
