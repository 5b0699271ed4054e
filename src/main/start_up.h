// Process start-up: the process-wide state taken in a fixed order before the set control
// sequence runs.
#pragma once

#include <cstddef>

namespace sc::entry {

// The start-up steps up to and including the record I/O start-up. A failure ends the process
// (fatal start-up report, or status -1 without a command line or environment block).
void start_up();
// Releases what start-up took for itself (for tests).
void reset_start_up();

// Size of the work area of the record statements.
inline constexpr std::size_t work_area_size = 20000;

}  // namespace sc::entry
