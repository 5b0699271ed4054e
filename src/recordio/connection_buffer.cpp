#include "recordio/connection_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "recordio/connection_store.h"
#include "recordio/error_numbers.h"

namespace sc::recordio {
namespace {

using runtime::error;

// Writes `count` bytes; `written` tells how many went out. A file that takes only part of the
// bytes is given the rest; a console that does is left as it is.
error write_out(unit_connection& c, const std::uint8_t* bytes, int count, int& written) {
    written = 0;
    if (count <= 0) return {};
    platform::handle h = handle_of(c);
    if (h == platform::no_handle) return {};  // a missing standard handle takes nothing and loses nothing of ours
    while (written < count) {
        std::uint32_t done = 0;
        bool ok = platform::write_file(h, bytes + written, static_cast<std::uint32_t>(count - written), done);
        written += static_cast<int>(done);
        c.file_position += static_cast<std::int32_t>(done);
        if (!ok) {
            // A file that fails in any way would lose data; a console or pipe counts only what
            // the catalogue says (counts_on_console).
            error e = error::from_os(platform::last_error());
            return c.is_console() && !counts_on_console(e) ? error{} : e;
        }
        if (done == 0) return error::from_os(runtime::os_error_number::disk_full);  // nothing taken at all
        if (c.is_console()) return {};
    }
    return {};
}

// End of input met: a last line cut at a full block still ends, once, before the end shows.
error end_of_input(unit_connection& c, std::uint8_t& byte) {
    c.flags |= flag_eof_met;
    if (c.block_ends_mid_line) {
        c.block_ends_mid_line = false;
        c.buffer[0] = '\n';
        c.position = 1;
        c.last_input = 0;
        byte = '\n';
        return {};
    }
    return error::run_time(rte::end_of_file);
}

error take_block(unit_connection& c, int got, std::uint8_t& byte) {
    // A console read ending in Ctrl-Z and its line end is the user ending the input. The bytes
    // before the Ctrl-Z came in the same read and still count; the end follows them.
    if (c.is_console() && got > 2 && c.buffer[got - 3] == ctrl_z) {
        got -= 3;
        c.flags |= flag_eof_met;
    }
    if (got == 0) return end_of_input(c, byte);
    if (got < c.capacity && c.buffer[got - 1] != '\n') c.buffer[got++] = '\n';
    c.block_ends_mid_line = got == c.capacity && c.buffer[got - 1] != '\n';
    c.last_input = got - 1;
    c.position = 1;
    byte = c.buffer[0];
    return {};
}

}  // namespace

error next_input_byte(unit_connection& c, std::uint8_t& byte) {
    if (c.position <= c.last_input) {
        byte = c.buffer[c.position++];
        return {};
    }
    return fill_buffer(c, byte);
}

error fill_buffer(unit_connection& c, std::uint8_t& byte) {
    c.position = 0;
    c.last_input = -1;
    if (c.flags & flag_eof_met) return error::run_time(rte::end_of_file);
    platform::handle h = handle_of(c);
    if (h == platform::no_handle) return error::run_time(rte::read_failed);
    std::uint32_t done = 0;
    if (!platform::read_file(h, c.buffer, static_cast<std::uint32_t>(c.capacity), done)) {
        std::uint32_t os_error = platform::last_error();
        // A pipe whose writer has gone reports its end this way.
        if (os_error == runtime::os_error_number::broken_pipe) return end_of_input(c, byte);
        return error::from_os(os_error);
    }
    c.file_position += static_cast<std::int32_t>(done);
    return take_block(c, static_cast<int>(std::min<std::uint32_t>(done, static_cast<std::uint32_t>(c.capacity))), byte);
}

error write_bytes(unit_connection& c, const void* bytes, int count) {
    int written = 0;
    return write_out(c, static_cast<const std::uint8_t*>(bytes), count, written);
}

error write_buffer(unit_connection& c, int count) {
    count = std::clamp(count, 0, c.capacity);
    int written = 0;
    if (error e = write_out(c, c.buffer, count, written)) {
        // Keep what did not go out at the front, so a later flush writes each byte once.
        int end = std::max(c.position, count);
        if (written > 0) {
            std::memmove(c.buffer, c.buffer + written, static_cast<std::size_t>(end - written));
            c.position = end - written;
        }
        c.flags |= flag_dirty;
        return e;
    }
    c.flags &= ~flag_dirty;
    return {};
}

error flush_connection(unit_connection& c) {
    bool holds_output = (c.flags & flag_dirty) || (!c.is_console() && c.in_write_state());
    if (!holds_output) return {};
    if (c.position > 0)
        if (error e = write_buffer(c, c.position)) return e;
    c.position = 0;
    c.last_input = -1;  // the next read refills the buffer
    c.flags &= ~flag_dirty;
    if (!c.is_console()) c.flags &= ~flag_writing;
    return {};
}

}  // namespace sc::recordio
