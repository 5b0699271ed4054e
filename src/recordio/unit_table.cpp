// The unit table and the console connections, and the lookup of the connection a statement uses.
#include "platform/platform.h"
#include "process/runtime/exit.h"
#include "process/runtime/process_state.h"
#include "recordio/connection_store.h"
#include "recordio/units.h"

namespace sc::recordio {
namespace {

unit_table the_table;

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
    return process::descriptor_count() > fd && (process::descriptor_at(fd).flags & process::fd_device) != 0;
}

bool is_write(statement_kind kind) { return kind != statement_kind::read; }

unit_connection* console_for(statement_kind kind) {
    return is_write(kind) ? &console_output() : &console_input();
}

}  // namespace

unit_table& units() { return the_table; }

void init_units() {
    unit_table& t = the_table;
    t.one_console = is_device(0) && is_device(1);
    make_console(t.console_out, t.console_out_buffer, 1);
    make_console(t.console_in, t.console_in_buffer, 0);
    t.consoles_ready = true;
    // Without the exit routine, buffered file output would be lost at the end of the run.
    if (!process::register_exit_routine(close_all_units)) process::fatal_start_up_report(process::no_space_for_exit_table);
}

void reset_units() {
    for (unit_slot& s : the_table.slots)
        if (s.connection) release_connection(s.connection);
    the_table = unit_table{};
    make_console(the_table.console_out, the_table.console_out_buffer, 1);
    make_console(the_table.console_in, the_table.console_in_buffer, 0);
}

unit_connection& console_output() {
    unit_table& t = the_table;
    if (!t.consoles_ready) {  // before init_units (tests): the standard streams as they are
        make_console(t.console_out, t.console_out_buffer, 1);
        make_console(t.console_in, t.console_in_buffer, 0);
        t.consoles_ready = true;
    }
    return t.console_out;
}

unit_connection& console_input() {
    unit_connection& out = console_output();
    return the_table.one_console ? out : the_table.console_in;
}

statement_kind last_statement_kind() { return the_table.last_statement; }

unit_connection* find_connection(int u, statement_kind kind) {
    the_table.last_statement = kind;
    bool star = u == console_output_unit || u == console_input_unit;
    int slot = star ? -1 : slot_of(u);
    unit_connection* c = nullptr;
    if (slot >= 0)
        c = the_table.slots[slot].connection;
    else if (star || u == 0)  // units 0, 5 and 6 are the console until opened themselves
        c = console_for(kind);
    else if (u == 5)
        c = &console_input();
    else if (u == 6)
        c = &console_output();
    if (!c) return nullptr;

    if (c->kind == connection_kind::console) {
        if (the_table.one_console) {
            if (is_write(kind)) {
                c->descriptor = 1;
                c->position = 0;
            } else if (c->descriptor != 0) {
                // The buffer held output: the next read takes fresh input.
                c->descriptor = 0;
                c->position = 0;
                c->last = -1;
            }
        }
        if (kind == statement_kind::write) c->line_closed = false;
    } else if (kind == statement_kind::read && (c->flags & flag_writing)) {
        if (int error = flush_connection(*c)) raise_run_time_error({error, statement_kind::read, {}, c});
    }
    return c;
}

}  // namespace sc::recordio
