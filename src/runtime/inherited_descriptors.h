// The descriptor table at start-up: what the parent handed over, then the standard handles.
#pragma once

namespace sc::runtime {

// Builds the table: descriptors the parent handed over, then the standard descriptors that are
// still missing from the standard handles. False, with nothing built, when the first block of
// descriptors cannot be had.
bool init_descriptor_table();

}  // namespace sc::runtime
