// Disconnecting a slot's unit, shared by close, by an open that replaces a connection, and by
// the shutdown.
#pragma once

#include "recordio/units.h"

namespace sc::recordio {

// Flushes the slot's connection (unless its file is to be deleted), closes and, for a scratch
// file, deletes the file, then frees the slot. A failed flush leaves the slot as it was, so the
// exit can try once more.
failure close_slot(int slot);
// The same, raising a failure. False when it failed (only seen during the shutdown).
bool close_slot_or_raise(int slot);

}  // namespace sc::recordio
