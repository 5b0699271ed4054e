// Disconnecting units: one at a close statement, all of them at exit.
#pragma once

#include "runtime/error.h"

namespace sc::recordio {

// Disconnects unit `u` (a unit that is not connected: nothing happens). Does not return on
// failure.
void close_unit(int u);

// Flushes the slot's connection (unless its file is to be deleted), closes and, for a scratch
// file, deletes the file, then frees the slot. A failed flush leaves the slot as it was, so the
// exit can try once more.
runtime::error close_slot(int slot);

// At process exit: closes every connected unit and ends a pending console line. A failure is
// reported and skips the rest.
void close_all_units();

}  // namespace sc::recordio
