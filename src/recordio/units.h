// Numbered units: the unit table, the console connections, and the connection of a unit to a
// file with its buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "recordio/run_time_error.h"

namespace sc::recordio {

// The console unit `*` in output and input statements.
inline constexpr int console_output_unit = -34000;
inline constexpr int console_input_unit = -33000;
inline constexpr int lowest_unit = -32767;
inline constexpr int highest_unit = 32767;
inline constexpr int unit_slots = 61;
inline constexpr int file_buffer_size = 1024;
inline constexpr int console_buffer_size = 132;
inline constexpr int name_limit = 259;

enum class connection_kind { console, formatted_sequential };

// Connection flags.
inline constexpr std::uint32_t flag_dirty = 0x01;       // the buffer holds bytes not yet written
inline constexpr std::uint32_t flag_blank_zero = 0x02;  // never set here
inline constexpr std::uint32_t flag_scratch = 0x04;     // the file is deleted at its close
inline constexpr std::uint32_t flag_eof_met = 0x08;     // a read found the end of the file
inline constexpr std::uint32_t flag_writing = 0x10;     // write state; on the console: pending_line_end

enum class access_mode { read, readwrite, write };
enum class disposition { keep, remove };

struct unit_connection {
    char name[name_limit + 1] = {};  // trimmed file name, "CON" for the console; zero-terminated
    int name_length = 0;
    int descriptor = -1;
    connection_kind kind = connection_kind::formatted_sequential;
    std::uint32_t flags = 0;
    std::uint8_t* buffer = nullptr;
    int position = 0;   // next byte to read, or next free byte to fill
    int last = -1;      // last byte that may be read or filled; -1 for an empty input buffer
    int capacity = 0;
    std::int32_t file_position = 0;
    int record_length = file_buffer_size;
    int record_number = 1;
    access_mode access = access_mode::readwrite;
    int last_error_number = 0;
    bool line_closed = false;  // console only
    disposition close_disposition = disposition::keep;
    // The last block read filled the buffer without ending in LF: if the input ends right
    // there, that line still ends (see fill_buffer).
    bool block_ends_mid_line = false;

    std::string_view name_text() const { return {name, static_cast<std::size_t>(name_length)}; }
    bool pending_line_end() const { return (flags & flag_writing) != 0; }
};

// A slot of the unit table: free when `connection` is null.
struct unit_slot {
    int unit = 0;
    unit_connection* connection = nullptr;
};

// The process's unit table, in one place: the 61 slots and the console connections, which are
// kept outside the slots and live for the whole process.
struct unit_table {
    unit_slot slots[unit_slots];
    unit_connection console_out;
    unit_connection console_in;            // unused when one connection serves both directions
    std::uint8_t console_out_buffer[console_buffer_size] = {};
    std::uint8_t console_in_buffer[console_buffer_size] = {};
    bool consoles_ready = false;
    bool one_console = false;              // standard input and output are both devices
    bool shutdown_begun = false;           // close_all_units has started
    statement_kind last_statement = statement_kind::none;  // kind of the last find_connection
};

unit_table& units();

// Creates the console connection(s) and registers close_all_units as an exit routine.
void init_units();

// Connects unit `u` to a file. A `status` whose data() is null is absent (the default); an empty
// but present status matches no keyword. Does not return on failure.
void open_unit(int u, std::string_view file_name, std::string_view status = {});
// Disconnects unit `u` (a unit that is not connected: nothing happens). Does not return on failure.
void close_unit(int u);

// The connection a read or write statement on `u` uses, or null when `u` is not connected.
// On the one shared console connection it also selects the direction: descriptor 1 and an
// empty buffer for a write, descriptor 0 for a read. A write clears the console's line_closed;
// a read of a file connection in write state flushes it first.
unit_connection* find_connection(int u, statement_kind kind);
// The console connections (the same one when both standard streams are consoles).
unit_connection& console_output();
unit_connection& console_input();
// The kind of the statement that last asked for a connection (none before any).
statement_kind last_statement_kind();

// The next input byte: refills an exhausted buffer with one read of up to `capacity` bytes.
// `error` is a run-time error number (6500, 6501) when no byte could be had.
struct next_byte {
    int value = 0;
    int error = 0;
};
next_byte fill_buffer(unit_connection& c);

// Writes the first `count` buffer bytes to the descriptor as they are. 0, or 6421 / 6422.
// Clears `dirty`; does not move `position` (the caller restarts filling), except that after a
// failed file write the bytes not written are kept at the front of the buffer (position counts
// them) for a later flush. The console's carriage control and pending_line_end are the
// caller's: this writes bytes and nothing else.
int write_buffer(unit_connection& c, int count);
// Writes `count` bytes from elsewhere (such as line-end bytes) to the connection's descriptor:
// 0, or 6421 / 6422 as for write_buffer.
int write_bytes(unit_connection& c, const void* bytes, int count);
// Writes a dirty buffer and leaves write state (a console keeps pending_line_end). 0, or the
// run-time error number; on failure the bytes stay in the buffer.
int flush_connection(unit_connection& c);

// At process exit: closes every connected unit and ends a pending console line.
void close_all_units();

// Releases every connection and returns the unit table to its empty start (for tests).
void reset_units();

// ---- parts of open and close, named for their tests ----
enum class open_status { old_file, new_file, scratch, replace, unknown };
// The status keyword, without regard to case, followed by nothing but blanks. False: no match.
bool match_status(std::string_view text, open_status& status);
// The run-time error of an open whose last attempt failed with `error_code`.
int open_error_number(int error_code);

}  // namespace sc::recordio
