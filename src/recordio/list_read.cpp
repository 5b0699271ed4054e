// The input statement: begin, one item per variable, end. Failures travel as values inside the
// scanner and become fatal here, at the statement call that met them.
#include "recordio/list_read.h"

#include "recordio/connection_lookup.h"
#include "recordio/error_numbers.h"
#include "recordio/list_read_integer.h"
#include "recordio/list_read_scanner.h"
#include "recordio/run_time_error.h"

namespace sc::recordio {
namespace {

using runtime::error;

void fail(const list_read_state& s, const error& e, statement_kind kind) {
    raise_run_time_error(e, kind, s.connection);
}

// The statement starts at its first item (or at its end when it has none). A unit that no open
// has connected is not connected implicitly: that failure belongs to no statement.
error start_statement(list_read_state& s) {
    if (s.connection != nullptr) return {};
    // For a read, find_connection also flushes a file connection left in write state, so the
    // next byte comes from a fresh read of the file.
    unit_connection* c = find_connection(s.unit, statement_kind::read);
    if (c == nullptr) return error::run_time(rte::unit_not_connected);
    s.connection = c;
    s.last_separator = separator::comma;
    s.repeat_left = 0;
    s.value_length = 0;
    s.mode = value_mode::plain;
    s.line_consumed = false;
    return {};
}

}  // namespace

void list_read_begin(std::int32_t u) {
    list_read_state& s = read_statement();
    s = list_read_state{};
    if (u != console_input_unit && !unit_in_range(u))
        return fail(s, error::run_time(rte::unit_out_of_range), statement_kind::none);
    s.unit = u;
}

void list_read_int32(std::int32_t* variable) {
    list_read_state& s = read_statement();
    if (error e = start_statement(s)) return fail(s, e, statement_kind::none);
    // After a slash, the remaining items keep their values.
    if (s.last_separator == separator::slash && s.repeat_left == 0) return;
    if (s.repeat_left != 0) {
        --s.repeat_left;  // the value of the r*c form again, nothing read
    } else if (error e = scan_value(s)) {
        return fail(s, e, statement_kind::read);
    }
    if (s.mode != value_mode::plain) return fail(s, error::run_time(rte::quoted_integer), statement_kind::read);
    if (s.value_length == 0) return;  // a null value
    std::int32_t value = 0;
    if (error e = convert_integer(s.value(), value)) return fail(s, e, statement_kind::read);
    if (variable != nullptr) *variable = value;
}

void list_read_end() {
    list_read_state& s = read_statement();
    if (error e = start_statement(s)) return fail(s, e, statement_kind::none);
    if (!s.line_consumed) {
        if (error e = skip_record(s)) fail(s, e, statement_kind::read);
    }
    s.connection = nullptr;
}

}  // namespace sc::recordio
