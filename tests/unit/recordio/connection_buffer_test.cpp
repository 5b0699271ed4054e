// Moving bytes between a connection's buffer and its file: block reads, writes only when needed,
// and the write failures.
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
using ConnectionBuffer = sc::testing::unit_fixture;

// The output file that the write tests open NEW.
const std::string flag = "C:\\KVRA\\FLAG1.TXT";
// The input file that the read tests fill with add_file before opening.
const std::string data_file = "C:\\KVRA\\DATA.TXT";

// Every byte fill_buffer hands out until it reports an error; the error comes back in `error`.
std::string read_all(unit_connection& c, int& error) {
    // Bytes go on being collected until take_byte reports an error, which includes end of file;
    // that error goes back through the reference.
    std::string bytes;
    for (;;) {
        byte_taken b = take_byte(c);
        if (b.error) {
            error = b.error;
            return bytes;
        }
        bytes += static_cast<char>(b.value);
    }
}

// put_record only fills the buffer, so no write happens until close_unit. Close then writes all 5
// bytes in one call, closes the handle and empties the slot.
TEST_F(ConnectionBuffer, AFiveByteRecordReachesTheFileInOneWriteAtClose) {
    open_unit(15, flag, "NEW");
    platform::handle h = fake::open_handle_of(flag);
    put_record(connection_of(15), " OK\r\n");
    EXPECT_EQ(fake::count_calls("write_file"), 0);
    close_unit(15);
    EXPECT_EQ(fake::count_calls("write_file", h), 1);
    EXPECT_EQ(fake::count_calls("write_file"), 1);
    EXPECT_EQ(fake::file_bytes(flag), std::string("\x20\x4F\x4B\x0D\x0A"));
    EXPECT_EQ(fake::count_calls("close_handle", h), 1);
    EXPECT_EQ(units().slots[0].connection, nullptr);
}

TEST_F(ConnectionBuffer, AFullBufferIsOneWriteOfAllItsBytes) {
    open_unit(15, flag, "NEW");
    unit_connection& c = connection_of(15);
    put_record(c, std::string(1024, 'x'));
    // write_number turns the result into its error number, and 0 means the 1024 bytes were written
    // with no error.
    EXPECT_EQ(write_number(write_buffer(c, 1024)), 0);
    EXPECT_EQ(fake::count_calls("write_file"), 1);
    EXPECT_EQ(fake::os().calls.back().count, 1024u);
    EXPECT_EQ(c.flags & flag_dirty, 0u);
    // A full write clears flag_dirty and moves file_position on by all 1024 bytes.
    EXPECT_EQ(c.file_position, 1024);
}

TEST_F(ConnectionBuffer, A3000ByteFileTakesThreeReads) {
    std::string content;
    // Digits are appended until the string reaches 3000 bytes, and the last one becomes a line
    // feed so that none is added at the end.
    for (int i = 0; content.size() < 3000; ++i) content += std::to_string(i % 10);
    content.back() = '\n';
    fake::add_file(data_file, content);
    open_unit(1, data_file);
    unit_connection& c = *find_connection(1, statement_kind::read);
    platform::handle h = fake::open_handle_of(data_file);
    std::string got;
    for (int i = 0; i < 3000; ++i) {
        byte_taken b = take_byte(c);
        ASSERT_EQ(b.error, 0);
        got += static_cast<char>(b.value);
    }
    EXPECT_EQ(got, content);
    // Each read asks for a block of 1024, so the 3000 bytes come in as 1024 + 1024 + 952. The
    // count is taken before the end-of-file byte is asked for.
    EXPECT_EQ(fake::count_calls("read_file", h), 3);
    for (const fake::call& call : fake::os().calls) {
        if (call.op == "read_file") {
            EXPECT_EQ(call.count, 1024u);
        }
    }
    EXPECT_EQ(c.file_position, 3000);
    // Asking past the last byte gives end_of_file and leaves flag_eof_met set on the connection.
    EXPECT_EQ(take_byte(c).error, rte::end_of_file);
    EXPECT_NE(c.flags & flag_eof_met, 0u);
}

TEST_F(ConnectionBuffer, BlocksAndTheLineFeedAddedAtTheEnd) {
    struct row {
        std::string content;
        std::string delivered;
        int reads;
    };
    // Each row gives the file content, the bytes delivered and the number of reads. A last line
    // with no line feed gets "\n" added, "\r" alone is finished to "\r\n", and an empty file
    // delivers nothing in one read. 1100 bytes take 1024, then 76, then a read that finds the end.
    const row rows[] = {
        {"3 1\r\n", "3 1\r\n", 2},
        {"3 1", "3 1\n", 2},                      // a short last block ends its line
        {"3 1\r", "3 1\r\n", 2},
        {"", "", 1},
        {std::string(1023, 'a') + "\n", std::string(1023, 'a') + "\n", 2},
        {std::string(1100, 'a'), std::string(1100, 'a') + "\n", 3},
        {"ab\x1a\r\n", "ab\x1a\r\n", 2},           // Ctrl-Z is data in a file
    };
    for (const row& r : rows) {
        // Each row needs its own fake disk and start-up, since the same data file is added again.
        sc::testing::reset_everything();
        start();
        fake::add_file(data_file, r.content);
        open_unit(1, data_file);
        int error = 0;
        EXPECT_EQ(read_all(*find_connection(1, statement_kind::read), error), r.delivered) << r.content.size();
        EXPECT_EQ(error, rte::end_of_file);
        EXPECT_EQ(fake::count_calls("read_file"), r.reads) << r.content.size();
    }
}

TEST_F(ConnectionBuffer, ALastLineEndingOnAFullBlockStillEnds) {
    // Sizes that are an exact multiple of the 1024-byte block still get the closing "\n".
    for (std::size_t size : {1024u, 2048u}) {
        sc::testing::reset_everything();
        start();
        fake::add_file(data_file, std::string(size, 'a'));
        open_unit(1, data_file);
        int error = 0;
        EXPECT_EQ(read_all(*find_connection(1, statement_kind::read), error), std::string(size, 'a') + "\n");
        EXPECT_EQ(error, rte::end_of_file);
    }
}

TEST_F(ConnectionBuffer, ReadFailures) {
    struct row {
        std::uint32_t os_error;
        int expected;
    };
    // OS errors 5 and 23 become read_failed, while 109 is taken as end of file.
    const row rows[] = {{5, rte::read_failed}, {23, rte::read_failed}, {109, rte::end_of_file}};
    for (const row& r : rows) {
        sc::testing::reset_everything();
        start();
        fake::add_file(data_file, "3 1\r\n");
        open_unit(1, data_file);
        fake::inject({"read_file", 1, r.os_error});
        EXPECT_EQ(take_byte(*find_connection(1, statement_kind::read)).error, r.expected) << r.os_error;
    }
}

// Asking for the writing connection as a read connection first writes out the held record, then
// clears flag_writing and flag_dirty, sets position back to 0 and sets last_input to -1.
TEST_F(ConnectionBuffer, AReadOfAFileInWriteStateFlushesItFirst) {
    open_unit(15, flag, "NEW");
    put_record(connection_of(15), " OK\r\n");
    unit_connection* c = find_connection(15, statement_kind::read);
    EXPECT_EQ(fake::file_bytes(flag), " OK\r\n");
    EXPECT_EQ(c->flags & (flag_writing | flag_dirty), 0u);
    EXPECT_EQ(c->position, 0);
    EXPECT_EQ(c->last_input, -1);
}

// With no bytes held, a flush makes no write and does not set flag_writing, so close has nothing
// to write either.
TEST_F(ConnectionBuffer, FlushWithNothingHeldWritesNothing) {
    open_unit(15, flag, "NEW");
    unit_connection& c = connection_of(15);
    EXPECT_EQ(write_number(flush_connection(c)), 0);
    EXPECT_EQ(c.flags & flag_writing, 0u);
    close_unit(15);
    EXPECT_EQ(fake::count_calls("write_file"), 0);
}

// One row of the write table: whether the console is used, the fault to inject, the expected error
// number, the number of write_file calls, and the bytes that reached the file or standard output.
struct write_case {
    const char* what;
    bool console;
    fake::fault fault;
    int expected;
    int writes;
    std::string reached;  // the bytes that arrived
};

TEST_F(ConnectionBuffer, WriteFailuresAndShortWrites) {
    // Disk full, and a write that takes nothing, give 6422, while other OS errors give 6421. A
    // short write to a file is retried, so it takes 2 calls and all of "abcde" arrives with result
    // 0. A console takes one call only: a short write keeps just "ab" and reports no error, and a
    // broken pipe reports none either.
    const write_case cases[] = {
        {"file, disk full", false, {"write_file", 1, 112, 0, false}, 6422, 1, ""},
        {"file, nothing taken", false, {"write_file", 1, 0, 0, true}, 6422, 1, ""},
        {"file, access denied", false, {"write_file", 1, 5, 0, false}, 6421, 1, ""},
        {"file, lock violation", false, {"write_file", 1, 33, 2, false}, 6421, 1, "ab"},
        {"file, other failure", false, {"write_file", 1, 1117, 0, false}, 6421, 1, ""},
        {"file, part taken", false, {"write_file", 1, 0, 2, true}, 0, 2, "abcde"},
        {"console, disk full", true, {"write_file", 1, 112, 0, false}, 6422, 1, ""},
        {"console, access denied", true, {"write_file", 1, 5, 0, false}, 6421, 1, ""},
        {"console, broken pipe", true, {"write_file", 1, 109, 0, false}, 0, 1, ""},
        {"console, part taken", true, {"write_file", 1, 0, 2, true}, 0, 1, "ab"},
    };
    for (const write_case& w : cases) {
        sc::testing::reset_everything();
        start();
        unit_connection* c = nullptr;
        if (w.console) {
            init_units();
            c = find_connection(console_output_unit, statement_kind::write);
        } else {
            open_unit(15, flag, "NEW");
            c = &connection_of(15);
        }
        // The five bytes go straight into the buffer, marked dirty, so each case starts from the
        // same pending data without calling put_record.
        std::memcpy(c->buffer, "abcde", 5);
        c->position = 5;
        c->flags |= flag_dirty;
        fake::inject(w.fault);
        EXPECT_EQ(write_number(write_buffer(*c, 5)), w.expected) << w.what;
        EXPECT_EQ(fake::count_calls("write_file"), w.writes) << w.what;
        EXPECT_EQ(w.console ? standard_output() : fake::file_bytes(flag), w.reached) << w.what;
    }
}

TEST_F(ConnectionBuffer, AFailedFlushKeepsWhatDidNotGoOutForTheNextTry) {
    open_unit(15, flag, "NEW");
    unit_connection& c = connection_of(15);
    put_record(c, "abcdef");
    // The first flush takes "ab" and then fails with disk full.
    fake::inject({"write_file", 1, 112, 2, false});
    EXPECT_EQ(write_number(flush_connection(c)), 6422);
    EXPECT_EQ(fake::file_bytes(flag), "ab");
    // flag_writing stays set, so the 4 bytes that did not go out are kept for the next flush.
    EXPECT_NE(c.flags & flag_writing, 0u);
    EXPECT_EQ(write_number(flush_connection(c)), 0);
    // The retry sends only "cdef", so no byte reaches the file twice.
    EXPECT_EQ(fake::file_bytes(flag), "abcdef");  // each byte once
}

}  // namespace
