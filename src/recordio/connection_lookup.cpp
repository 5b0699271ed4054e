#include "recordio/connection_lookup.h"

#include "recordio/connection_buffer.h"
#include "recordio/run_time_error.h"
#include "recordio/unit_table.h"

namespace sc::recordio {
namespace {

bool is_write(statement_kind kind) { return kind != statement_kind::read; }

unit_connection* console_for(statement_kind kind) {
    return is_write(kind) ? &console_output() : &console_input();
}

// The connection of `u` among the slots, or else a pre-connected console unit: 0 (and `*`) by
// direction, 5 for input, 6 for output. Null when `u` is not connected.
unit_connection* connection_of(int u, statement_kind kind) {
    bool star = u == console_output_unit || u == console_input_unit;
    if (int slot = star ? -1 : slot_of(u); slot >= 0) return units().slots[slot].connection;
    if (star || u == 0) return console_for(kind);
    if (u == 5) return &console_input();
    if (u == 6) return &console_output();
    return nullptr;
}

}  // namespace

unit_connection* find_connection(int u, statement_kind kind) {
    unit_table& t = units();
    t.last_statement = kind;
    unit_connection* c = connection_of(u, kind);
    if (!c) return nullptr;

    if (c->is_console()) {
        if (t.one_console) {
            if (is_write(kind)) {
                c->descriptor = 1;
                c->position = 0;
            } else if (c->descriptor != 0) {
                // The buffer held output: the next read takes fresh input.
                c->descriptor = 0;
                c->position = 0;
                c->last_input = -1;
            }
        }
        if (kind == statement_kind::write) c->line_closed = false;
    } else if (kind == statement_kind::read && c->in_write_state()) {
        if (runtime::error e = flush_connection(*c)) raise_run_time_error(e, statement_kind::read, c);
    }
    return c;
}

}  // namespace sc::recordio
