#include "console/reply_line.h"

#include "platform/files.h"
#include "recordio/connection_buffer.h"
#include "recordio/error_numbers.h"
#include "recordio/run_time_error.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"

namespace sc::console {
namespace {

bool ends_in_line_end(const char* bytes, std::uint32_t count) {
    return count >= 2 && bytes[count - 2] == '\r' && bytes[count - 1] == '\n';
}

// A console hands over a typed line with its CR LF. A read that fills the whole buffer without
// one holds only the start of a longer line: the rest is read away so that the next pause does
// not take it for a reply of its own.
reply_line read_from_console(char* into, int capacity) {
    platform::handle in = runtime::standard_handle(0);
    std::uint32_t got = 0;
    if (!platform::read_file(in, into, static_cast<std::uint32_t>(capacity), got) || got < 2) return {};
    if (got == static_cast<std::uint32_t>(capacity) && !ends_in_line_end(into, got)) {
        char rest[reply_capacity];
        std::uint32_t more = 0;
        while (platform::read_file(in, rest, sizeof rest, more) && more > 0 && rest[more - 1] != '\n') {
        }
        return {0, true};
    }
    return {static_cast<int>(got) - 2, false};
}

// A failed read of redirected input ends the run: the number is a read's, but the report shows
// the console under the kind of the last record statement, as no read statement is in progress.
void fail_reading(recordio::unit_connection& in, const runtime::error& e) {
    int number = recordio::run_time_error_number(e, recordio::statement_kind::read);
    recordio::raise_run_time_error(runtime::error::run_time(number), recordio::last_statement_kind(), &in);
}

// The next byte of redirected input, or -1 when there is none (only while the units shut down,
// which no pause does). End of input ends the run like a failed read.
int next_reply_byte(recordio::unit_connection& in) {
    std::uint8_t byte = 0;
    if (runtime::error e = recordio::next_input_byte(in, byte)) {
        fail_reading(in, e);
        return -1;
    }
    return byte;
}

// Drops the byte after a CR (the LF of CR LF, or whatever stands there). At the very end of the
// input there is none, and the next read meets the end; a read that fails is a failure here too.
void drop_byte_after_cr(recordio::unit_connection& in) {
    std::uint8_t dropped = 0;
    runtime::error e = recordio::next_input_byte(in, dropped);
    if (e && e.run_time_number != recordio::rte::end_of_file) fail_reading(in, e);
}

reply_line read_redirected(char* into, int capacity) {
    recordio::unit_connection& in = recordio::console_input();
    reply_line reply;
    for (;;) {
        int c = next_reply_byte(in);
        if (c == '\n' || c < 0) break;
        if (c == '\r') {
            drop_byte_after_cr(in);
            break;
        }
        if (reply.length < capacity)
            into[reply.length++] = static_cast<char>(c);
        else
            reply.too_long = true;
    }
    if (reply.too_long) reply.length = 0;
    return reply;
}

}  // namespace

reply_line read_reply_line(char* into, int capacity) {
    // The way follows the descriptor flags taken at start-up: a missing standard input counts
    // as a console there too.
    if ((runtime::descriptor_at(0).flags & runtime::fd_device) != 0) return read_from_console(into, capacity);
    return read_redirected(into, capacity);
}

}  // namespace sc::console
