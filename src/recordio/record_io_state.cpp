/*
 * Keeps record I/O's state in one file-local instance, hands out references to it and its parts,
 * and empties it on reset.
 */
#include "recordio/record_io_state.h"

#include "platform/memory.h"
#include "recordio/connection_store.h"

namespace sc::recordio {
namespace {
record_io_state the_state;
}

record_io_state& record_io() { return the_state; }
unit_table& units() { return the_state.units; }
list_write_statement& write_statement() { return the_state.write; }
list_read_state& read_statement() { return the_state.read; }

void reset_record_io() {
    // Freed before the assignment below, which would lose these pointers.
    for (unit_slot& s : the_state.units.slots) release_connection(s.connection);
    platform::release(the_state.work_area);
    the_state = record_io_state{};
}

}  // namespace sc::recordio
