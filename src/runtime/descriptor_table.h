// The descriptor table: numbered low-level descriptors over OS handles. 0, 1 and 2 are standard
// input, output and error; files connected to units take the lowest free one from 3 up.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/process_state.h"

namespace sc::runtime {

// Builds the table: descriptors the parent handed over, then the standard descriptors that are
// still missing from the standard handles. Ends the process with fatal start-up report 27 when
// the first block of descriptors cannot be had.
void init_descriptor_table();

int descriptor_count();
descriptor& descriptor_at(int fd);  // fd < descriptor_count()
// Adds a block of 32 descriptors; false at the limit or without memory.
bool add_descriptor_block();
// Takes the lowest free descriptor from 3 up for an open file, growing the table by a block when
// all are taken. The descriptor number, or -1 when none can be had.
int take_descriptor(platform::handle h, std::uint8_t flags);
void free_descriptor(int fd);

// The OS handle of standard descriptor `fd` (0 to 2): the descriptor table's, or, before the
// table exists, the platform's standard handle. no_handle when there is none.
platform::handle standard_handle(int fd);

}  // namespace sc::runtime
