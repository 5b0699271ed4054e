// Process start-up: the process-wide state taken in a fixed order before the set control
// sequence runs.
#pragma once

namespace sc::main {

// The start-up steps from the descriptor table up to and including the record I/O start-up. A
// failure ends the process (fatal start-up report, or status -1 without a command line or
// environment block).
void start_up();

// The process from its entry on, in its fixed order: the version record, the top-level exception
// handler, start-up, then `body` under that handler. Should `body` return, its result ends the
// process in order. Never returns.
[[noreturn]] void start_process(int (*body)());

// The whole process as the entry runs it: start_process with the set control sequence, which
// ends the process itself.
[[noreturn]] void run_process();

}  // namespace sc::main
