// Start-up of the descriptor table: standard descriptors from the parent's hand-over block or
// from the standard handles.
#pragma once

namespace sc::process {

// Builds the descriptor table. Ends the process with fatal start-up report 27 when the first
// block of descriptors cannot be had.
void init_descriptor_table();

}  // namespace sc::process
