// The scanner of list-directed input: takes a unit's bytes one at a time and collects one value,
// deciding what ends it.
#pragma once

#include <cstdint>
#include <string_view>

#include "recordio/unit_connection.h"
#include "runtime/error.h"

namespace sc::recordio {

// The longest value the scanner collects; a longer one fails with rte::value_too_long.
inline constexpr int value_limit = 259;

enum class value_mode { plain, quoted, parenthesized };
enum class separator { comma, blank, slash };

// The scan state of the one input statement in progress, shared by all units.
struct list_read_state {
    std::int32_t unit = 0;
    unit_connection* connection = nullptr;  // null until the first item starts the statement
    separator last_separator = separator::comma;
    std::uint32_t repeat_left = 0;
    char value_text[value_limit] = {};
    int value_length = 0;
    value_mode mode = value_mode::plain;
    bool line_consumed = false;

    std::string_view value() const { return {value_text, static_cast<std::size_t>(value_length)}; }
};
// The statement in progress, kept in the record I/O state.
list_read_state& read_statement();

// Reads one value into the scan state (`value_text`, `mode`, `last_separator`, `repeat_left`).
runtime::error scan_value(list_read_state& s);
// Discards the rest of the current line through its LF.
runtime::error skip_record(list_read_state& s);

}  // namespace sc::recordio
