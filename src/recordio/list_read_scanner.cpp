// The scanner of list-directed input: takes the unit's bytes one at a time from its buffer and
// collects one value, deciding what ends it.
#include "recordio/list_read.h"

namespace sc::recordio {

namespace {

constexpr int line_feed = '\n';

// The next byte of the unit: fill_buffer hands out the buffered bytes, reads the next block
// when they are used up, and ends a last line that has no line end of its own.
next_byte take_byte(const list_read_state& s) { return fill_buffer(*s.connection); }

int end_value(list_read_state& s, separator sep) {
    s.last_separator = sep;
    return 0;
}

}  // namespace

int skip_record(list_read_state& s) {
    for (;;) {
        next_byte b = take_byte(s);
        if (b.error != 0) return b.error;
        if (b.value == line_feed) return 0;
    }
}

int scan_value(list_read_state& s) {
    s.line_consumed = false;
    s.value_length = 0;
    s.mode = value_mode::plain;
    for (;;) {
        next_byte b = take_byte(s);
        if (b.error != 0) return b.error;
        const char c = static_cast<char>(b.value);
        switch (c) {
        case '\r':
        case '\n':
            // A line end, or a lone CR, discards the rest of its line through the LF.
            if (c == '\r') {
                if (int e = skip_record(s)) return e;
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
            if (s.repeat_left != 0) return rte::repeat_in_repeat;
            integer_result r = convert_integer(s.value());
            if (r.error != 0) return r.error;
            if (r.value == 0) return rte::zero_repeat;
            // A negative count is taken as its 32 bits: practically never used up.
            s.repeat_left = static_cast<std::uint32_t>(r.value) - 1u;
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
        if (s.value_length == value_limit) return rte::value_too_long;
        s.value_text[s.value_length++] = c;
    }
}

}  // namespace sc::recordio
