// Process start-up: the process-wide state taken in a fixed order before the set control
// sequence runs.
#pragma once

namespace sc::main {

// The start-up steps up to and including the record I/O start-up. A failure ends the process
// (fatal start-up report, or status -1 without a command line or environment block).
void start_up();

}  // namespace sc::main
