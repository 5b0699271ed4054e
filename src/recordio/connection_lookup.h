// The connection a read or write statement uses.
#pragma once

#include "recordio/statement_kind.h"
#include "recordio/unit_connection.h"

namespace sc::recordio {

// The connection a read or write statement on `u` uses, or null when `u` is not connected.
// On the one shared console connection it also selects the direction: descriptor 1 and an
// empty buffer for a write, descriptor 0 for a read. A write clears the console's line_closed;
// a read of a file connection in write state flushes it first (a failed flush does not return).
unit_connection* find_connection(int u, statement_kind kind);

}  // namespace sc::recordio
