// The layout of a list-directed record: where blanks go, where records break.
#include <cstdint>

#include "recordio/list_write.h"

namespace sc::recordio {
namespace {

bool failed(const failure& f) { return f.number != 0; }

failure put(list_write_statement& s, record_sink& sink, int blanks, std::string_view chars) {
    s.record_chars += blanks + static_cast<int>(chars.size());
    s.pending_blanks = 0;
    return sink.put(blanks, chars);
}

failure end_record(list_write_statement& s, record_sink& sink) {
    // An empty record still has its leading blank.
    if (s.record_chars == 0) {
        if (failure f = put(s, sink, 1, {}); failed(f)) return f;
    }
    s.record_chars = 0;
    return sink.end_record();
}

failure record_break(list_write_statement& s, record_sink& sink) {
    failure f = end_record(s, sink);
    s.columns_left = record_columns;
    return f;
}

failure lay_out_text(list_write_statement& s, record_sink& sink, std::string_view text) {
    // Only the record's leading blank goes in front of a text; never a separator.
    if (s.pending_blanks != 1) s.pending_blanks = 0;
    s.after_number = false;
    for (;;) {
        int n = static_cast<int>(text.size());
        if (n < s.columns_left) {
            s.columns_left -= n;
            return put(s, sink, s.pending_blanks, text);
        }
        // The text reaches the last column: what fits ends this record, the rest starts the next.
        std::string_view part = text.substr(0, static_cast<std::size_t>(s.columns_left));
        text.remove_prefix(part.size());
        if (failure f = put(s, sink, s.pending_blanks, part); failed(f)) return f;
        if (failure f = record_break(s, sink); failed(f)) return f;
        s.pending_blanks = 1;
        if (text.empty()) return {};
    }
}

failure lay_out_integer(list_write_statement& s, record_sink& sink, std::int32_t value) {
    std::string digits = integer_digits(value);
    int width = s.after_number ? integer_field_after : integer_field;
    s.after_number = true;
    s.pending_blanks += width - static_cast<int>(digits.size());
    if (width >= s.columns_left) {
        // The field moves whole to the next record, its own blanks in front of it.
        if (failure f = record_break(s, sink); failed(f)) return f;
        // A field with no blank of its own (-2147483648 after a text) would lose its sign to the
        // carriage control of the new record: it gets the leading blank.
        if (s.pending_blanks == 0) s.pending_blanks = 1;
    }
    s.columns_left -= width;
    return put(s, sink, s.pending_blanks, digits);
}

}  // namespace

std::string integer_digits(std::int32_t value) { return std::to_string(value); }

failure lay_out_statement(list_write_statement& s, record_sink& sink) {
    s.pending_blanks = 1;
    s.columns_left = record_columns;
    s.after_number = false;
    s.record_chars = 0;
    for (const list_item& item : s.items) {
        failure f = item.is_text ? lay_out_text(s, sink, item.text) : lay_out_integer(s, sink, item.value);
        if (failed(f)) return f;
    }
    return end_record(s, sink);
}

}  // namespace sc::recordio
