// Moving bytes between a connection's buffer and its file or console: one system call per block.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "process/runtime/error_code.h"
#include "recordio/connection_store.h"
#include "recordio/units.h"

namespace sc::recordio {
namespace {

constexpr std::uint8_t ctrl_z = 26;

bool is_console(const unit_connection& c) { return c.kind == connection_kind::console; }

// The run-time error of a failed write, from the error state it left.
int write_error_number(bool file) {
    const process::error_state& e = process::last_error_state();
    if (e.error_code == process::error_code_value::disk_full) return rte::disk_full;
    if (e.os_error == process::os_error_number::access_denied || e.os_error == process::os_error_number::lock_violation)
        return rte::write_refused;
    // A console or pipe that fails otherwise is left alone; a file that fails would lose data.
    return file ? rte::write_refused : 0;
}

// Writes `count` bytes; `written` tells how many went out. A file that takes only part of the
// bytes is given the rest; a console that does is left as it is.
int write_out(unit_connection& c, const std::uint8_t* bytes, int count, int& written) {
    written = 0;
    if (count <= 0) return 0;
    os::handle h = handle_of(c);
    if (h == os::no_handle) return 0;  // a missing standard handle takes nothing and loses nothing of ours
    bool file = !is_console(c);
    while (written < count) {
        std::uint32_t done = 0;
        bool ok = os::write_file(h, bytes + written, static_cast<std::uint32_t>(count - written), done);
        written += static_cast<int>(done);
        c.file_position += static_cast<std::int32_t>(done);
        if (!ok) {
            process::set_os_error(os::last_error());
            return write_error_number(file);
        }
        if (done == 0) {  // nothing taken at all: the disk is full
            process::last_error_state().error_code = process::error_code_value::disk_full;
            return rte::disk_full;
        }
        if (!file) return 0;
    }
    return 0;
}

// End of input met: a last line cut at a full block still ends, once, before the end shows.
next_byte end_of_input(unit_connection& c) {
    c.flags |= flag_eof_met;
    if (c.block_ends_mid_line) {
        c.block_ends_mid_line = false;
        c.buffer[0] = '\n';
        c.position = 1;
        c.last = 0;
        return {'\n', 0};
    }
    return {0, rte::end_of_file};
}

next_byte take_block(unit_connection& c, int got) {
    // A console read ending in Ctrl-Z and its line end is the user ending the input. The bytes
    // before the Ctrl-Z came in the same read and still count; the end follows them.
    if (is_console(c) && got > 2 && c.buffer[got - 3] == ctrl_z) {
        got -= 3;
        c.flags |= flag_eof_met;
    }
    if (got == 0) return end_of_input(c);
    if (got < c.capacity && c.buffer[got - 1] != '\n') c.buffer[got++] = '\n';
    c.block_ends_mid_line = got == c.capacity && c.buffer[got - 1] != '\n';
    c.last = got - 1;
    c.position = 1;
    return {c.buffer[0], 0};
}

}  // namespace

next_byte fill_buffer(unit_connection& c) {
    if (c.position <= c.last) return {c.buffer[c.position++], 0};
    c.position = 0;
    c.last = -1;
    if (c.flags & flag_eof_met) return {0, rte::end_of_file};
    os::handle h = handle_of(c);
    if (h == os::no_handle) return {0, rte::read_failed};
    std::uint32_t done = 0;
    if (!os::read_file(h, c.buffer, static_cast<std::uint32_t>(c.capacity), done)) {
        std::uint32_t error = os::last_error();
        process::set_os_error(error);
        // A pipe whose writer has gone reports its end this way.
        if (error == process::os_error_number::broken_pipe) return end_of_input(c);
        return {0, rte::read_failed};
    }
    c.file_position += static_cast<std::int32_t>(done);
    return take_block(c, static_cast<int>(std::min<std::uint32_t>(done, static_cast<std::uint32_t>(c.capacity))));
}

int write_bytes(unit_connection& c, const void* bytes, int count) {
    int written = 0;
    return write_out(c, static_cast<const std::uint8_t*>(bytes), count, written);
}

int write_buffer(unit_connection& c, int count) {
    count = std::clamp(count, 0, c.capacity);
    int written = 0;
    int error = write_out(c, c.buffer, count, written);
    if (error) {
        // Keep what did not go out at the front, so a later flush writes each byte once.
        int end = std::max(c.position, count);
        if (written > 0) {
            std::memmove(c.buffer, c.buffer + written, static_cast<std::size_t>(end - written));
            c.position = end - written;
        }
        c.flags |= flag_dirty;
        return error;
    }
    c.flags &= ~flag_dirty;
    return 0;
}

int flush_connection(unit_connection& c) {
    bool console = is_console(c);
    bool holds_output = (c.flags & flag_dirty) || (!console && (c.flags & flag_writing));
    if (!holds_output) return 0;
    if (c.position > 0)
        if (int error = write_buffer(c, c.position)) return error;
    c.position = 0;
    c.last = -1;  // the next read refills the buffer
    c.flags &= ~flag_dirty;
    if (!console) c.flags &= ~flag_writing;
    return 0;
}

}  // namespace sc::recordio
