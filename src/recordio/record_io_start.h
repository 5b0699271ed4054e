// Record I/O start-up: the work area of the record statements, then the console connections.
#pragma once

#include <cstddef>

namespace sc::recordio {

inline constexpr std::size_t work_area_size = 20000;

// The 20000-byte work area, then init_units. No memory for the work area ends the run with
// run-time error 6700.
void start_record_io();

// Creates the console connection(s) and registers close_all_units as an exit routine.
void init_units();

}  // namespace sc::recordio
