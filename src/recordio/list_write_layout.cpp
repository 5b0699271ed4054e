// The layout of a list-directed record: where blanks go, where records break.
#include "recordio/list_write_layout.h"

#include <charconv>

namespace sc::recordio {
namespace {

using runtime::error;

error put(list_write_statement& s, record_sink& sink, int blanks, std::string_view chars) {
    s.record_chars += blanks + static_cast<int>(chars.size());
    s.pending_blanks = 0;
    return sink.put(blanks, chars);
}

error end_record(list_write_statement& s, record_sink& sink) {
    // An empty record still has its leading blank.
    if (s.record_chars == 0) {
        if (error e = put(s, sink, 1, {})) return e;
    }
    s.record_chars = 0;
    return sink.end_record();
}

error record_break(list_write_statement& s, record_sink& sink) {
    error e = end_record(s, sink);
    s.columns_left = record_columns;
    return e;
}

error lay_out_text(list_write_statement& s, record_sink& sink, std::string_view text) {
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
        if (error e = put(s, sink, s.pending_blanks, part)) return e;
        if (error e = record_break(s, sink)) return e;
        s.pending_blanks = 1;
        if (text.empty()) return {};
    }
}

error lay_out_integer(list_write_statement& s, record_sink& sink, std::int32_t value) {
    const integer_text number = integer_digits(value);
    std::string_view digits = number.view();
    int width = s.after_number ? integer_field_after : integer_field;
    s.after_number = true;
    s.pending_blanks += width - static_cast<int>(digits.size());
    if (width >= s.columns_left) {
        // The field moves whole to the next record, its own blanks in front of it.
        if (error e = record_break(s, sink)) return e;
        // A field with no blank of its own (-2147483648 after a text) would lose its sign to the
        // carriage control of the new record: it gets the leading blank.
        if (s.pending_blanks == 0) s.pending_blanks = 1;
    }
    s.columns_left -= width;
    return put(s, sink, s.pending_blanks, digits);
}

}  // namespace

integer_text integer_digits(std::int32_t value) {
    integer_text t{};
    t.length = static_cast<int>(std::to_chars(t.digits, t.digits + sizeof t.digits, value).ptr - t.digits);
    return t;
}

error byte_record_sink::put(int blanks, std::string_view chars) {
    for (int i = 0; i < blanks; ++i)
        if (error e = put_byte(' ')) return e;
    for (char ch : chars)
        if (error e = put_byte(ch)) return e;
    return {};
}

error lay_out_statement(list_write_statement& s, record_sink& sink) {
    s.pending_blanks = 1;
    s.columns_left = record_columns;
    s.after_number = false;
    s.record_chars = 0;
    for (int i = 0; i < s.items.size(); ++i) {
        list_items::item item = s.items.at(i);
        if (error e = item.is_text ? lay_out_text(s, sink, item.text) : lay_out_integer(s, sink, item.value)) return e;
    }
    return end_record(s, sink);
}

}  // namespace sc::recordio
