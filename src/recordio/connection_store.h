// The memory of file connections, and the OS handle behind a connection.
#pragma once

#include "platform/handle.h"
#include "recordio/unit_connection.h"

namespace sc::recordio {

// A file connection with its 1024-byte buffer, both from platform::allocate; null when the memory
// cannot be had.
unit_connection* new_connection();
// Releases a connection and its buffer; a null connection is nothing to release.
void release_connection(unit_connection* c);

// The OS handle of the connection's descriptor (no_handle when there is none).
platform::handle handle_of(const unit_connection& c);

}  // namespace sc::recordio
