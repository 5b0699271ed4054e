// A unit's connection to a file or to the console: the record of what is connected, with its
// buffer and the state of the bytes in it.
#pragma once

#include <cstdint>
#include <string_view>

namespace sc::recordio {

// The console unit `*` in output and input statements.
inline constexpr int console_output_unit = -34000;
inline constexpr int console_input_unit = -33000;
inline constexpr int lowest_unit = -32767;
inline constexpr int highest_unit = 32767;
inline constexpr int file_buffer_size = 1024;
inline constexpr int console_buffer_size = 132;
// A file name's longest length: MAX_PATH less its zero byte, all the ANSI calls take without a
// longPathAware manifest (see runners/program_lookup.h).
inline constexpr int name_limit = 259;
// The byte that marks the end of text input.
inline constexpr char ctrl_z = 0x1A;

// Whether `u` is a unit number a statement may name (the console units lie outside the range).
inline bool unit_in_range(int u) { return u >= lowest_unit && u <= highest_unit; }

enum class connection_kind { console, formatted_sequential };

// Connection flags.
inline constexpr std::uint32_t flag_dirty = 0x01;     // the buffer holds bytes not yet written
// Kept because the connection is laid out with it; blanks in numbers are never read as zeros here.
inline constexpr std::uint32_t flag_blank_zero = 0x02;
// The file is deleted at its close. Kept because the connection is laid out with it; the close
// reads the close disposition, which says the same.
inline constexpr std::uint32_t flag_scratch = 0x04;
inline constexpr std::uint32_t flag_eof_met = 0x08;   // a read found the end of the input
inline constexpr std::uint32_t flag_writing = 0x10;   // a file connection is in write state
// The same bit on a console connection: a record's text has gone out without its line end.
inline constexpr std::uint32_t flag_pending_line_end = flag_writing;

enum class access_mode { read, readwrite, write };
enum class disposition { keep, remove };

struct unit_connection {
    char name[name_limit + 1] = {};  // trimmed file name, "CON" for the console; zero-terminated
    int name_length = 0;
    int descriptor = -1;
    connection_kind kind = connection_kind::formatted_sequential;
    std::uint32_t flags = 0;
    std::uint8_t* buffer = nullptr;
    int position = 0;     // next byte to read, or next free byte to fill
    int last_input = -1;  // index of the last byte that may still be read; -1 when none is left
    int capacity = 0;
    std::int32_t file_position = 0;  // bytes moved between buffer and file so far
    // The next four are kept because the connection is laid out with them; only record I/O of
    // kinds this system does not make would read them.
    int record_length = file_buffer_size;
    int record_number = 1;
    access_mode access = access_mode::readwrite;  // the access the open was granted
    int last_error_number = 0;                    // the run-time error last raised on it
    bool line_closed = false;  // console only: a close has ended the console line
    disposition close_disposition = disposition::keep;
    bool created = false;  // the open created the file
    // The last block read filled the buffer without ending in LF: if the input ends right
    // there, that line still ends (see fill_buffer).
    bool block_ends_mid_line = false;

    std::string_view name_text() const { return {name, static_cast<std::size_t>(name_length)}; }
    bool is_console() const { return kind == connection_kind::console; }
    bool in_write_state() const { return (flags & flag_writing) != 0; }
    bool pending_line_end() const { return (flags & flag_pending_line_end) != 0; }
};

}  // namespace sc::recordio
