// Disconnecting units: one at a close statement, all of them at exit.
#include "process/runtime/process_state.h"
#include "recordio/connection_store.h"
#include "recordio/unit_close.h"
#include "recordio/units.h"

namespace sc::recordio {
namespace {

constexpr char line_end[] = {'\r', '\n'};

// Writes the line end still owed to a console line. 0, or the run-time error number.
int end_console_line(unit_connection& c) {
    if (units().one_console) c.descriptor = 1;
    return c.pending_line_end() ? write_bytes(c, line_end, sizeof line_end) : 0;
}

}  // namespace

failure close_slot(int slot) {
    unit_slot& s = units().slots[slot];
    unit_connection* c = s.connection;
    bool remove = c->close_disposition == disposition::remove;
    if (!remove)
        if (int error = flush_connection(*c)) return {error, statement_kind::close, c->name_text(), c};
    if (os::handle h = handle_of(*c); h != os::no_handle) os::close_handle(h);
    if (c->descriptor >= 3) process::free_descriptor(c->descriptor);
    if (remove) os::delete_file(c->name);  // a scratch file that will not go leaves nothing to report to
    s = unit_slot{};
    release_connection(c);
    return {};
}

bool close_slot_or_raise(int slot) {
    failure f = close_slot(slot);
    if (f.number == 0) return true;
    raise_run_time_error(f);
    return false;
}

void close_unit(int u) {
    if (u < lowest_unit || u > highest_unit) {
        raise_run_time_error({rte::unit_out_of_range, statement_kind::none, {}, nullptr});
        return;
    }
    if (int slot = slot_of(u); slot >= 0) {
        close_slot_or_raise(slot);
        return;
    }
    if (u != 0 && u != 5 && u != 6) return;  // not connected: nothing to do
    // A pre-connected console unit: its line is ended, the connection stays.
    unit_connection& c = u == 5 ? console_input() : console_output();
    if (int error = end_console_line(c)) {
        raise_run_time_error({error, statement_kind::close, {}, &c});
        return;
    }
    c.line_closed = true;
    c.flags &= ~flag_writing;
}

void close_all_units() {
    unit_table& t = units();
    if (t.shutdown_begun) return;
    t.shutdown_begun = true;
    // A failure is reported and skips the rest; the exit then ends with status 1 at least.
    for (int slot = 0; slot < unit_slots; ++slot)
        if (t.slots[slot].connection && !close_slot_or_raise(slot)) return;
    if (!t.consoles_ready) return;
    unit_connection& c = console_output();
    if (c.line_closed) return;
    if (int error = end_console_line(c)) raise_run_time_error({error, statement_kind::close, {}, &c});
}

}  // namespace sc::recordio
