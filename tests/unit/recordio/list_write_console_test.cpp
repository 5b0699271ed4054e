// Console records: the carriage control of a record's first character, and a record longer
// than the console buffer.
#include <string>
#include <vector>

#include "recordio/list_write.h"
#include "recordio/list_write_console.h"
#include "recordio/record_io_start.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;

using ListWriteConsole = sc::testing::unit_fixture;

// carriage_control gives the bytes written before a record from its first character and whether a
// line is still open. '0' adds a blank line, '1' gives the form_feed bytes either way, '+' gives a
// lone CR either way, and any other character only ends an open line.
TEST_F(ListWriteConsole, CarriageControl) {
    struct row {
        char first;
        bool pending;
        std::string bytes;
    };
    const std::string form_feed("\x0D\x0A\x0C\x0D\x20\x0D", 6);
    const row rows[] = {
        {' ', false, ""},       {' ', true, "\r\n"},
        {'0', false, "\r\n"},   {'0', true, "\r\n\r\n"},
        {'1', false, form_feed}, {'1', true, form_feed},
        {'+', false, "\r"},     {'+', true, "\r"},
        {'X', false, ""},       {'X', true, "\r\n"},
        {'-', true, "\r\n"},    {'\0', true, "\r\n"},
    };
    for (const row& r : rows)
        EXPECT_EQ(carriage_control(r.first, r.pending), r.bytes) << "'" << r.first << "' " << r.pending;
}

TEST_F(ListWriteConsole, ARecordLongerThanTheBufferGoesOutInChunksWithOneControl) {
    init_units();
    unit_connection c;
    std::uint8_t buffer[8] = {};
    c.kind = connection_kind::console;
    c.descriptor = 1;
    c.buffer = buffer;
    c.capacity = 8;
    // With a line open, the record begins with one CR LF. The 20 characters then go out as 7, 8
    // and 5 characters, with no further control bytes between the chunks.
    c.flags = flag_pending_line_end;  // a line is open
    list_write_statement s;
    ASSERT_TRUE(s.items.add_text("abcdefghijklmnopqrst", 20));
    EXPECT_FALSE(write_console_records(s, c));
    std::vector<std::string> writes;
    for (const fake::call& call : fake::os().calls)
        if (call.op == "write_file") writes.push_back(call.text);
    EXPECT_EQ(writes, (std::vector<std::string>{"\r\n", "abcdefg", "hijklmno", "pqrst"}));
    EXPECT_EQ(standard_output(), "\r\nabcdefghijklmnopqrst");
    // After the record, its line is left open and the buffer position is back at 0, ready for the
    // next record.
    EXPECT_TRUE(c.pending_line_end());
    EXPECT_EQ(c.position, 0);
}

}  // namespace
