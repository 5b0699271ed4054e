// Moving bytes between a connection's buffer and its file or console: one system call per
// block, never one per byte.
#pragma once

#include <cstdint>

#include "recordio/unit_connection.h"
#include "runtime/error.h"

namespace sc::recordio {

// The next input byte: one still in the buffer, or else the first of a fresh block (fill_buffer).
// End of input is the failure end_of_file, a failed read an OS failure.
runtime::error next_input_byte(unit_connection& c, std::uint8_t& byte);
// Refills the exhausted input buffer with one read of up to `capacity` bytes and yields its
// first byte. A block shorter than the buffer that does not end in LF gets one, so that a last
// line without a line end still ends; on the console a read ending in Ctrl-Z and its line end
// ends the input.
runtime::error fill_buffer(unit_connection& c, std::uint8_t& byte);

// Writes the first `count` buffer bytes to the descriptor as they are. Clears `dirty`; does not
// move `position` (the caller restarts filling), except that after a failed file write the bytes
// not written are kept at the front of the buffer (position counts them) for a later flush. The
// console's carriage control and pending_line_end are the caller's: this writes bytes and
// nothing else.
runtime::error write_buffer(unit_connection& c, int count);
// Writes `count` bytes from elsewhere (such as line-end bytes) to the connection's descriptor.
runtime::error write_bytes(unit_connection& c, const void* bytes, int count);
// Writes a dirty buffer and leaves write state (a console keeps pending_line_end). On failure
// the bytes stay in the buffer.
runtime::error flush_connection(unit_connection& c);

}  // namespace sc::recordio
