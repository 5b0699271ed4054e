// List-directed input: values read from a unit's text into integer variables, one value per
// variable, with free layout (blanks, tabs, commas, line ends), null values, r*c repeats and a
// slash that ends the list early.
//
// A statement is list_read_begin, one list_read_int32 per variable, then list_read_end. Each
// item is stored at its own call, so a failure at the second value leaves the first stored.
// Every failure ends the run through raise_run_time_error.
#pragma once

#include <cstdint>
#include <string_view>

#include "recordio/units.h"

namespace sc::recordio {

// Opens an input statement on unit `u` (-32767..32767, or console_input_unit); 6314 otherwise.
void list_read_begin(std::int32_t u);
// Reads the next value into `*variable`; a null value leaves it unchanged.
void list_read_int32(std::int32_t* variable);
// Ends the statement: the rest of the current line is skipped unless its line end already was.
void list_read_end();

// ---- the parts below are shared by the list_read_*.cpp files and their tests ----

// The longest value the scanner collects; a longer one fails with rte::value_too_long.
inline constexpr int value_limit = 259;

// A number converted from a value's text, or the run-time error number that stopped it.
struct integer_result {
    std::int32_t value = 0;
    int error = 0;
};
// Converts a value: optional sign, then decimal digits or base#digits (base 2..36, empty or 0
// meaning 16). Decimal digits stop at a Ctrl-Z.
integer_result convert_integer(std::string_view text);

enum class value_mode { plain, quoted, parenthesized };
enum class separator { comma, blank, slash };

// The scan state of the input statement in progress (one at a time, shared by all units).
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

list_read_state& list_read_scan();

// One value read into the scan state (`value_text`, `mode`, `last_separator`, `repeat_left`).
// Returns 0, or the run-time error number that stopped it.
int scan_value(list_read_state& s);
// Discards the rest of the current line through its LF. 0, or 6500 / 6501.
int skip_record(list_read_state& s);

}  // namespace sc::recordio
