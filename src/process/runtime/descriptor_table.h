// Start-up of the descriptor table: standard descriptors from the parent's hand-over block or
// from the standard handles.
#pragma once

#include "platform/platform.h"

namespace sc::process {

// Builds the descriptor table. Ends the process with fatal start-up report 27 when the first
// block of descriptors cannot be had.
void init_descriptor_table();

// The OS handle of standard descriptor `fd` (0 to 2): the descriptor table's, or, before the
// table exists, the platform's standard handle. no_handle when there is none.
os::handle standard_handle(int fd);

}  // namespace sc::process
