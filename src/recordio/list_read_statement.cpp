// The input statement: begin, one item per variable, end. Errors stay values inside the scanner
// and become fatal here, at the statement call that met them.
#include "recordio/list_read.h"

namespace sc::recordio {

list_read_state& list_read_scan() {
    static list_read_state state;
    return state;
}

namespace {

void fail(const list_read_state& s, int number, statement_kind kind) {
    failure f;
    f.number = number;
    f.kind = kind;
    if (s.connection != nullptr) {
        f.unit_text = s.connection->name_text();
        f.connection = s.connection;
    }
    raise_run_time_error(f);
}

// The statement starts at its first item (or at its end when it has none). False when it could
// not start; the failure has been raised.
bool start_statement(list_read_state& s) {
    if (s.connection != nullptr) return true;
    // For a read, find_connection also flushes a file connection left in write state, so the
    // next byte comes from a fresh read of the file.
    unit_connection* c = find_connection(s.unit, statement_kind::read);
    if (c == nullptr) {
        fail(s, rte::unit_not_connected, statement_kind::none);
        return false;
    }
    s.connection = c;
    s.last_separator = separator::comma;
    s.repeat_left = 0;
    s.value_length = 0;
    s.mode = value_mode::plain;
    s.line_consumed = false;
    return true;
}

}  // namespace

void list_read_begin(std::int32_t u) {
    list_read_state& s = list_read_scan();
    s = list_read_state{};
    if (u != console_input_unit && (u < lowest_unit || u > highest_unit)) {
        fail(s, rte::unit_out_of_range, statement_kind::none);
        return;
    }
    s.unit = u;
}

void list_read_int32(std::int32_t* variable) {
    list_read_state& s = list_read_scan();
    if (!start_statement(s)) return;
    // After a slash, the remaining items keep their values.
    if (s.last_separator == separator::slash && s.repeat_left == 0) return;
    if (s.repeat_left != 0) {
        --s.repeat_left;  // the value of the r*c form again, nothing read
    } else if (int e = scan_value(s)) {
        fail(s, e, statement_kind::read);
        return;
    }
    if (s.mode != value_mode::plain) {
        fail(s, rte::quoted_integer, statement_kind::read);
        return;
    }
    if (s.value_length == 0) return;  // a null value
    integer_result r = convert_integer(s.value());
    if (r.error != 0) {
        fail(s, r.error, statement_kind::read);
        return;
    }
    if (variable != nullptr) *variable = r.value;
}

void list_read_end() {
    list_read_state& s = list_read_scan();
    if (!start_statement(s)) return;
    if (!s.line_consumed) {
        if (int e = skip_record(s)) fail(s, e, statement_kind::read);
    }
    s.connection = nullptr;
}

}  // namespace sc::recordio
