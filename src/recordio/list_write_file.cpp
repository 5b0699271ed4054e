// File records: each record and its CR LF go into the connection's buffer, which reaches the
// file only when it is full, at close or at exit. Small records thus cost no system call.
#include "platform/platform.h"
#include "process/runtime/error_code.h"
#include "recordio/connection_store.h"
#include "recordio/list_write.h"

namespace sc::recordio {
namespace {

// Where the reads of the connection have got to in the file: the bytes read so far, less those
// still waiting in the buffer. fill_buffer ends a last line that has no line end with an LF of
// its own; that LF is not in the file, which the file's own last byte tells.
bool read_position(unit_connection& c, os::handle h, std::uint32_t& at) {
    int waiting = c.last + 1 - c.position;
    at = static_cast<std::uint32_t>(c.file_position);
    if (waiting <= 0) return true;
    at -= static_cast<std::uint32_t>(waiting);
    if (c.buffer[c.last] != '\n') return true;
    char last_in_file = 0;
    std::uint32_t done = 0;
    if (!os::set_file_pointer(h, static_cast<std::uint32_t>(c.file_position) - 1) ||
        !os::read_file(h, &last_in_file, 1, done))
        return false;
    if (done == 1 && last_in_file != '\n') ++at;
    return true;
}

// A file that has been read (or only opened) is written from where its reads got to, and what
// followed there is cut, so that no old bytes remain after the new records.
failure enter_write_state(unit_connection& c) {
    os::handle h = handle_of(c);
    std::uint32_t at = 0;
    if (!read_position(c, h, at) || !os::set_file_pointer(h, at) || !os::set_end_of_file(h)) {
        process::set_os_error(os::last_error());
        return write_failure(c, rte::write_refused);
    }
    c.file_position = static_cast<std::int32_t>(at);
    c.position = 0;
    c.flags = (c.flags | flag_writing) & ~flag_eof_met;
    return {};
}

class file_record_sink : public byte_record_sink {
public:
    explicit file_record_sink(unit_connection& c) : c_(c) {}

    failure end_record() override { return put(0, "\r\n"); }

private:
    failure put_byte(char ch) override {
        if (c_.position > c_.last) {
            if (int e = write_buffer(c_, c_.position)) return write_failure(c_, e);
            c_.position = 0;
        }
        c_.buffer[c_.position++] = static_cast<std::uint8_t>(ch);
        c_.flags |= flag_dirty;
        return {};
    }

    unit_connection& c_;
};

}  // namespace

failure write_file_records(list_write_statement& s, unit_connection& c) {
    if ((c.flags & flag_writing) == 0) {
        if (failure f = enter_write_state(c); f.number != 0) return f;
    }
    c.last = c.capacity - 1;
    file_record_sink sink(c);
    return lay_out_statement(s, sink);
}

}  // namespace sc::recordio
