#include "recordio/close_unit.h"

#include "platform/files.h"
#include "recordio/connection_buffer.h"
#include "recordio/connection_store.h"
#include "recordio/error_numbers.h"
#include "recordio/run_time_error.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"

namespace sc::recordio {
namespace {

constexpr char line_end[] = {'\r', '\n'};

// Writes the line end still owed to a console line.
runtime::error end_console_line(unit_connection& c) {
    if (units().one_console) c.descriptor = 1;
    return c.pending_line_end() ? write_bytes(c, line_end, sizeof line_end) : runtime::error{};
}

// At exit, after the last flush of a slot failed: a file that this run created and that never got
// a byte is removed, so that a failed run leaves no empty file behind (an empty marker would say
// the run reached its end). A file with data keeps what reached it.
void remove_if_created_empty(int slot) {
    unit_connection* c = units().slots[slot].connection;
    if (!c->created || c->file_position != 0) return;
    if (platform::handle h = handle_of(*c); h != platform::no_handle) platform::close_handle(h);
    platform::delete_file(c->name);
}

}  // namespace

runtime::error close_slot(int slot) {
    unit_slot& s = units().slots[slot];
    unit_connection* c = s.connection;
    bool remove = c->close_disposition == disposition::remove;
    if (!remove)
        if (runtime::error e = flush_connection(*c)) return e;
    if (platform::handle h = handle_of(*c); h != platform::no_handle) platform::close_handle(h);
    if (c->descriptor >= 3) runtime::free_descriptor(c->descriptor);
    if (remove) platform::delete_file(c->name);  // a scratch file that will not go leaves nothing to report to
    s = unit_slot{};
    release_connection(c);
    return {};
}

void close_unit(int u) {
    if (!unit_in_range(u))
        return raise_run_time_error(runtime::error::run_time(rte::unit_out_of_range), statement_kind::none, nullptr);
    if (int slot = slot_of(u); slot >= 0) {
        unit_connection* c = units().slots[slot].connection;
        if (runtime::error e = close_slot(slot)) raise_run_time_error(e, statement_kind::close, c);
        return;
    }
    if (u != 0 && u != 5 && u != 6) return;  // not connected: nothing to do
    // A pre-connected console unit: its line is ended, the connection stays.
    unit_connection& c = u == 5 ? console_input() : console_output();
    if (runtime::error e = end_console_line(c)) return raise_run_time_error(e, statement_kind::close, &c);
    c.line_closed = true;
    c.flags &= ~flag_pending_line_end;
}

void close_all_units() {
    unit_table& t = units();
    if (t.shutdown_begun) return;
    t.shutdown_begun = true;
    // A failure is reported and skips the rest; the exit then ends with status 1 at least.
    for (int slot = 0; slot < unit_slots; ++slot) {
        unit_connection* c = t.slots[slot].connection;
        if (!c) continue;
        if (runtime::error e = close_slot(slot)) {
            raise_run_time_error(e, statement_kind::close, c);
            return remove_if_created_empty(slot);
        }
    }
    if (!t.consoles_ready) return;
    unit_connection& c = console_output();
    if (c.line_closed) return;
    if (runtime::error e = end_console_line(c)) raise_run_time_error(e, statement_kind::close, &c);
}

}  // namespace sc::recordio
