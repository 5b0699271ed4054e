// The console connections: how many, which one a statement gets, the console input rules, and
// the console line at close and at exit.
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
using console_test = sc::testing::unit_fixture;

class ConsoleConnection : public console_test {
protected:
    // Standard input and output of these types (a missing handle when `missing`), then start-up.
    void start_with(platform::file_type in, platform::file_type out, bool in_missing = false) {
        fake::os().streams[0].type = in;
        fake::os().streams[1].type = out;
        fake::os().std_handle_missing[0] = in_missing;
        start();
        init_units();
    }
};

TEST_F(ConsoleConnection, OneConnectionOnlyWhenInputAndOutputAreBothDevices) {
    struct row {
        platform::file_type in;
        platform::file_type out;
        bool in_missing;
        bool one;
    };
    using platform::file_type;
    // One connection is shared only when both streams are character devices, or when the input
    // handle is missing and output is a character device. Either way the console is named "CON",
    // has kind console and a capacity of 132.
    const row rows[] = {
        {file_type::character, file_type::character, false, true},
        {file_type::disk, file_type::character, false, false},
        {file_type::character, file_type::pipe, false, false},
        {file_type::disk, file_type::disk, false, false},
        {file_type::disk, file_type::character, true, true},  // a missing handle counts as a device
    };
    for (const row& r : rows) {
        sc::testing::reset_everything();
        start_with(r.in, r.out, r.in_missing);
        EXPECT_EQ(&console_input() == &console_output(), r.one);
        EXPECT_EQ(console_output().name_text(), "CON");
        EXPECT_EQ(console_output().kind, connection_kind::console);
        EXPECT_EQ(console_output().capacity, 132);
        EXPECT_EQ(console_input().capacity, 132);
        // When the connections are separate, input keeps descriptor 0 and output keeps descriptor
        // 1.
        if (!r.one) {
            EXPECT_EQ(console_input().descriptor, 0);
            EXPECT_EQ(console_output().descriptor, 1);
        }
    }
    // Decided from the descriptor flags: no file type is asked for after start-up.
    fake::os().calls.clear();
    sc::testing::reset_everything();
    start_with(platform::file_type::character, platform::file_type::character);
    // The count is taken after start-up. Running init_units again with consoles_ready cleared must
    // not ask for any file type, because the choice comes from the descriptor flags.
    int after_table = fake::count_calls("get_file_type");
    units().consoles_ready = false;
    init_units();
    EXPECT_EQ(fake::count_calls("get_file_type"), after_table);
}

TEST_F(ConsoleConnection, WhichConnectionAStatementUses) {
    // With disk streams, the console input and output are two separate connections.
    start_with(platform::file_type::disk, platform::file_type::disk);
    open_unit(7, "C:\\KVRA\\SEVEN.TXT");
    unit_connection* seven = units().slots[0].connection;
    unit_connection* out = &console_output();
    unit_connection* in = &console_input();
    struct row {
        int unit;
        statement_kind kind;
        unit_connection* expected;
    };
    // Unit 0 goes to output for a write and to input for a read. Unit 5 always goes to input and
    // unit 6 always to output. Unit 7 is the opened file, while unit 8, which was never opened,
    // and -32767 give nullptr.
    const row rows[] = {
        {console_output_unit, statement_kind::write, out}, {console_input_unit, statement_kind::read, in},
        {0, statement_kind::write, out},                   {0, statement_kind::read, in},
        {5, statement_kind::read, in},                     {5, statement_kind::write, in},
        {6, statement_kind::write, out},                   {6, statement_kind::read, out},
        {7, statement_kind::write, seven},                 {8, statement_kind::write, nullptr},
        {-32767, statement_kind::read, nullptr},
    };
    for (const row& r : rows) {
        EXPECT_EQ(find_connection(r.unit, r.kind), r.expected) << r.unit;
        // The statement kind is recorded on every lookup, including one that finds nothing.
        EXPECT_EQ(last_statement_kind(), r.kind);
    }
}

TEST_F(ConsoleConnection, AnOpenOfAPreConnectedUnitTakesPrecedence) {
    start_with(platform::file_type::disk, platform::file_type::disk);
    // While one of units 0, 5 and 6 is opened on a file, lookups reach that file; after the close
    // they go back to the console.
    for (int u : {0, 5, 6}) {
        open_unit(u, "C:\\KVRA\\U" + std::to_string(u));
        unit_connection* c = find_connection(u, statement_kind::write);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, connection_kind::formatted_sequential) << u;
        close_unit(u);
        EXPECT_EQ(find_connection(u, statement_kind::write)->kind, connection_kind::console) << u;
    }
}

TEST_F(ConsoleConnection, TheSharedConsoleTurnsToTheDirectionOfEachUse) {
    start_with(platform::file_type::character, platform::file_type::character);
    // The shared console turns to each use: a write lookup sets descriptor 1 and position 0, and a
    // read lookup sets descriptor 0 and last_input -1.
    unit_connection& c = console_output();
    c.position = 7;
    c.last_input = 20;
    EXPECT_EQ(find_connection(console_output_unit, statement_kind::write), &c);
    EXPECT_EQ(c.descriptor, 1);
    EXPECT_EQ(c.position, 0);
    EXPECT_EQ(find_connection(console_input_unit, statement_kind::read), &c);
    EXPECT_EQ(c.descriptor, 0);
    EXPECT_EQ(c.last_input, -1);  // output bytes are never read back as input
    EXPECT_EQ(find_connection(console_output_unit, statement_kind::write), &c);
    EXPECT_EQ(c.descriptor, 1);
}

TEST_F(ConsoleConnection, ConsoleInputEndsAtCtrlZBeforeTheLineEnd) {
    // A Ctrl-Z at the start of console input is end of file, unlike in a disk file, where it is
    // data.
    fake::os().streams[0].input = "\x1a\r\n";
    start_with(platform::file_type::pipe, platform::file_type::disk);
    unit_connection& in = *find_connection(console_input_unit, statement_kind::read);
    byte_taken b = take_byte(in);
    EXPECT_EQ(b.error, rte::end_of_file);
    EXPECT_NE(in.flags & flag_eof_met, 0u);
}

TEST_F(ConsoleConnection, BytesBeforeTheCtrlZInTheSameReadStillCount) {
    // The bytes before the Ctrl-Z come in the same single read as the Ctrl-Z itself.
    fake::os().streams[0].input = "dir\r\n\x1a\r\n";
    start_with(platform::file_type::pipe, platform::file_type::disk);
    unit_connection& in = *find_connection(console_input_unit, statement_kind::read);
    std::string got;
    byte_taken b;
    while ((b = take_byte(in)).error == 0) got += static_cast<char>(b.value);
    EXPECT_EQ(got, "dir\r\n");
    EXPECT_EQ(b.error, rte::end_of_file);
    EXPECT_EQ(fake::count_calls("read_file"), 1);
}

TEST_F(ConsoleConnection, ConsoleInputReadsAtMost132BytesAndEndsAShortRead) {
    fake::os().streams[0].input = "dir\r\n" + std::string(140, 'x');
    // The first read returns only the 5 bytes of "dir\r\n", and those are handed out without
    // waiting for more. The second read has 140 bytes available, but the request is for 132.
    fake::os().streams[0].read_sizes = {5, 140};
    start_with(platform::file_type::pipe, platform::file_type::disk);
    unit_connection& in = *find_connection(console_input_unit, statement_kind::read);
    std::string got;
    for (int i = 0; i < 5 + 132; ++i) got += static_cast<char>(take_byte(in).value);
    EXPECT_EQ(got, "dir\r\n" + std::string(132, 'x'));
    EXPECT_EQ(fake::count_calls("read_file", fake::std_handle(0)), 2);
    // Every console read asks for exactly 132 bytes, the console capacity.
    for (const fake::call& call : fake::os().calls) {
        if (call.op == "read_file") {
            EXPECT_EQ(call.count, 132u);
        }
    }
}

TEST_F(ConsoleConnection, ClosingAConsoleUnitEndsItsPendingLine) {
    start_with(platform::file_type::disk, platform::file_type::disk);
    console_output().flags |= flag_pending_line_end;
    // Closing unit 6 writes the pending line end, marks the line as closed and clears the pending
    // state.
    close_unit(6);
    EXPECT_EQ(standard_output(), "\r\n");
    EXPECT_TRUE(console_output().line_closed);
    EXPECT_FALSE(console_output().pending_line_end());
    // Closing unit 0 now finds nothing pending, and the exit adds nothing to the closed line.
    close_unit(0);  // nothing pending now
    EXPECT_EQ(standard_output(), "\r\n");
    // The exit adds nothing to a closed line.
    EXPECT_EQ(exit_status_of([] { runtime::end_process(0); }), 0u);
    EXPECT_EQ(standard_output(), "\r\n");
}

TEST_F(ConsoleConnection, TheExitEndsAPendingConsoleLineOnce) {
    start_with(platform::file_type::character, platform::file_type::character);
    // The shared console is left turned to input, yet the exit still writes the pending output
    // line end.
    find_connection(console_input_unit, statement_kind::read);  // left turned to input
    console_output().flags |= flag_pending_line_end;
    EXPECT_EQ(exit_status_of([] { runtime::end_process(0); }), 0u);
    EXPECT_EQ(standard_output(), "\r\n");
    // The line end is written only once, so a later close_all_units adds nothing.
    close_all_units();
    EXPECT_EQ(standard_output(), "\r\n");
}

TEST_F(ConsoleConnection, AWriteStatementOpensAClosedLineAgain) {
    start_with(platform::file_type::disk, platform::file_type::disk);
    console_output().flags |= flag_pending_line_end;
    close_unit(6);
    // A write lookup clears line_closed, so a new pending line end is written again at exit,
    // giving two "\r\n" in all.
    find_connection(console_output_unit, statement_kind::write);
    EXPECT_FALSE(console_output().line_closed);
    console_output().flags |= flag_pending_line_end;
    EXPECT_EQ(exit_status_of([] { runtime::end_process(0); }), 0u);
    EXPECT_EQ(standard_output(), "\r\n\r\n");
}

TEST_F(ConsoleConnection, NothingPendingNothingWrittenAtExit) {
    start_with(platform::file_type::disk, platform::file_type::disk);
    // With no line pending, the exit makes no write at all.
    EXPECT_EQ(exit_status_of([] { runtime::end_process(0); }), 0u);
    EXPECT_EQ(fake::count_calls("write_file"), 0);
}

}  // namespace
