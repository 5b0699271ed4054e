// Small records cost no system call: the buffer is written only when it is full.
#include "recordio/list_write_file.h"

#include "platform/files.h"
#include "recordio/connection_buffer.h"
#include "recordio/connection_store.h"
#include "recordio/list_write_layout.h"

namespace sc::recordio {
namespace {

using runtime::error;

// Where the reads of the connection have got to in the file: the bytes read so far, less those
// still waiting in the buffer. fill_buffer ends a last line that has no line end with an LF of
// its own; that LF is not in the file, which the file's own last byte tells.
bool read_position(unit_connection& c, platform::handle h, std::uint32_t& at) {
    int waiting = c.last_input + 1 - c.position;
    at = static_cast<std::uint32_t>(c.file_position);
    if (waiting <= 0) return true;
    at -= static_cast<std::uint32_t>(waiting);
    if (c.buffer[c.last_input] != '\n') return true;
    char last_in_file = 0;
    std::uint32_t done = 0;
    if (!platform::set_file_pointer(h, static_cast<std::uint32_t>(c.file_position) - 1) ||
        !platform::read_file(h, &last_in_file, 1, done))
        return false;
    if (done == 1 && last_in_file != '\n') ++at;
    return true;
}

// A file that has been read (or only opened) is written from where its reads got to, and what
// followed there is cut, so that no old bytes remain after the new records.
error enter_write_state(unit_connection& c) {
    platform::handle h = handle_of(c);
    std::uint32_t at = 0;
    if (!read_position(c, h, at) || !platform::set_file_pointer(h, at) || !platform::set_end_of_file(h))
        return error::from_os(platform::last_error());
    c.file_position = static_cast<std::int32_t>(at);
    c.position = 0;
    c.last_input = -1;  // what was read ahead is gone with the cut
    c.flags = (c.flags | flag_writing) & ~flag_eof_met;
    return {};
}

class file_record_sink : public byte_record_sink {
public:
    explicit file_record_sink(unit_connection& c) : c_(c) {}

    error end_record() override { return put(0, "\r\n"); }

private:
    error put_byte(char ch) override {
        if (c_.position >= c_.capacity) {
            if (error e = write_buffer(c_, c_.position)) return e;
            c_.position = 0;
        }
        c_.buffer[c_.position++] = static_cast<std::uint8_t>(ch);
        c_.flags |= flag_dirty;
        return {};
    }

    unit_connection& c_;
};

}  // namespace

error write_file_records(list_write_statement& s, unit_connection& c) {
    if (!c.in_write_state()) {
        if (error e = enter_write_state(c)) return e;
    }
    file_record_sink sink(c);
    return lay_out_statement(s, sink);
}

}  // namespace sc::recordio
