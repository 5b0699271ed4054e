// The unit table and the console connections, and the lookup of the connection a statement uses.
#include "recordio/unit_table.h"

#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/start_up_report.h"
#include "recordio/close_unit.h"
#include "recordio/connection_buffer.h"
#include "recordio/connection_store.h"
#include "recordio/record_io_state.h"
#include "recordio/run_time_error.h"

namespace sc::recordio {
namespace {

void make_console(unit_connection& c, std::uint8_t* buffer, int descriptor) {
    c = unit_connection{};
    c.name[0] = 'C';
    c.name[1] = 'O';
    c.name[2] = 'N';
    c.name_length = 3;
    c.descriptor = descriptor;
    c.kind = connection_kind::console;
    c.buffer = buffer;
    c.capacity = console_buffer_size;
    c.record_length = console_buffer_size;
}

// A missing standard handle carries the device bit too, so it counts as a console here.
bool is_device(int fd) {
    return runtime::descriptor_count() > fd && (runtime::descriptor_at(fd).flags & runtime::fd_device) != 0;
}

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

void init_units() {
    unit_table& t = units();
    t.one_console = is_device(0) && is_device(1);
    make_console(t.console_out, t.console_out_buffer, 1);
    make_console(t.console_in, t.console_in_buffer, 0);
    t.consoles_ready = true;
    // Without the exit routine, buffered file output would be lost at the end of the run.
    if (!runtime::register_exit_routine(close_all_units)) runtime::fatal_start_up_report(runtime::no_space_for_exit_table);
}

unit_connection& console_output() { return units().console_out; }

unit_connection& console_input() {
    unit_table& t = units();
    return t.one_console ? t.console_out : t.console_in;
}

statement_kind last_statement_kind() { return units().last_statement; }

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
