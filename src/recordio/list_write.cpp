// The output statement: begin, items, end. The items are copies, so the caller's storage may
// change before the end; failures travel as values through the layout and the record writers
// and become fatal here.
#include "recordio/list_write.h"

#include "recordio/connection_lookup.h"
#include "recordio/error_numbers.h"
#include "recordio/list_write_console.h"
#include "recordio/list_write_file.h"
#include "recordio/list_write_statement.h"
#include "recordio/run_time_error.h"

namespace sc::recordio {
namespace {

using runtime::error;

// Ends the statement and releases the item copies.
void close_statement(list_write_statement& s) {
    s.open = false;
    s.items = list_items{};
}

// A failure that belongs to no statement: the statement ends first, so nothing of it is left.
void fail_outside_statement(list_write_statement& s, int number) {
    close_statement(s);
    raise_run_time_error(error::run_time(number), statement_kind::none, nullptr);
}

}  // namespace

void list_write_begin(std::int32_t unit) {
    list_write_statement& s = write_statement();
    close_statement(s);
    if (unit != console_output_unit && !unit_in_range(unit))
        return fail_outside_statement(s, rte::unit_out_of_range);
    s.unit = unit;
    s.open = true;
}

void list_write_text(const char* text, std::int32_t length) {
    list_write_statement& s = write_statement();
    if (s.open && !s.items.add_text(text, length)) fail_outside_statement(s, rte::no_memory);
}

void list_write_int32(std::int32_t value) {
    list_write_statement& s = write_statement();
    if (s.open && !s.items.add_integer(value)) fail_outside_statement(s, rte::no_memory);
}

void list_write_end() {
    list_write_statement& s = write_statement();
    if (!s.open) return;
    unit_connection* c = find_connection(s.unit, statement_kind::write);
    // A unit that no open has connected is not connected implicitly.
    if (c == nullptr) return fail_outside_statement(s, rte::unit_not_connected);
    error e = c->is_console() ? write_console_records(s, *c) : write_file_records(s, *c);
    close_statement(s);
    if (e) raise_run_time_error(e, statement_kind::write, c);
}

}  // namespace sc::recordio
