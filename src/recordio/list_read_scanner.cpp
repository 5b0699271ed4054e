#include "recordio/list_read_scanner.h"

#include "recordio/connection_buffer.h"
#include "recordio/error_numbers.h"
#include "recordio/list_read_integer.h"

namespace sc::recordio {
namespace {

using runtime::error;

error end_value(list_read_state& s, separator sep) {
    s.last_separator = sep;
    return {};
}

}  // namespace

error skip_record(list_read_state& s) {
    for (;;) {
        std::uint8_t byte = 0;
        if (error e = next_input_byte(*s.connection, byte)) return e;
        if (byte == '\n') return {};
    }
}

error scan_value(list_read_state& s) {
    s.line_consumed = false;
    s.value_length = 0;
    s.mode = value_mode::plain;
    for (;;) {
        std::uint8_t byte = 0;
        if (error e = next_input_byte(*s.connection, byte)) return e;
        const char c = static_cast<char>(byte);
        switch (c) {
        case '\r':
        case '\n':
            // A line end, or a lone CR, discards the rest of its line through the LF.
            if (c == '\r') {
                if (error e = skip_record(s)) return e;
            }
            if (s.value_length != 0) s.line_consumed = true;
            [[fallthrough]];
        case ' ':
        case '\t':
            // With repeats left (after "r*"), a blank ends a null value instead of being skipped.
            if (s.value_length == 0 && s.repeat_left == 0) continue;
            return end_value(s, separator::blank);
        case ',':
            if (s.value_length == 0 && s.last_separator == separator::blank && s.repeat_left == 0) {
                // Blanks before a comma make one separator with it.
                s.last_separator = separator::comma;
                continue;
            }
            return end_value(s, separator::comma);
        case '/':
            return end_value(s, separator::slash);
        case '*': {
            if (s.repeat_left != 0) return error::run_time(rte::repeat_in_repeat);
            std::int32_t count = 0;
            if (error e = convert_integer(s.value(), count)) return e;
            if (count == 0) return error::run_time(rte::zero_repeat);
            // A negative count is taken as its 32 bits: practically never used up.
            s.repeat_left = static_cast<std::uint32_t>(count) - 1u;
            s.value_length = 0;
            continue;
        }
        case '\'':
        case '"':
        case '(':
            if (s.value_length == 0) {
                // Quoted texts and parenthesised pairs serve other types than integers. The
                // value is rejected when assigned, so it is not collected: an unclosed quote
                // cannot drag the read on to the end of the file.
                s.mode = c == '(' ? value_mode::parenthesized : value_mode::quoted;
                return end_value(s, separator::blank);
            }
            break;
        default:
            break;
        }
        if (s.value_length == value_limit) return error::run_time(rte::value_too_long);
        s.value_text[s.value_length++] = c;
    }
}

}  // namespace sc::recordio
