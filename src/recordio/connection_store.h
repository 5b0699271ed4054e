// What the unit operations share among themselves: the memory of a file connection, the slot
// lookup, and the OS handle behind a connection.
#pragma once

#include "platform/platform.h"
#include "recordio/units.h"

namespace sc::recordio {

// A file connection with its 1024-byte buffer, or null when the memory cannot be had.
unit_connection* new_connection();
void release_connection(unit_connection* c);

// The slot index holding unit `u`, or -1.
int slot_of(int u);
// The lowest free slot index, or -1 when all are taken.
int free_slot();

// The OS handle of the connection's descriptor (no_handle when there is none).
os::handle handle_of(const unit_connection& c);

}  // namespace sc::recordio
