// Process start-up: the process-wide state taken in a fixed order before the set control
// sequence runs.
#pragma once

namespace sc::main {

// Whether the process keeps the run journal and knows strict mode: the controller does; a tool
// that borrows its start-up (the pre-flight check) must not write into a journal it reads.
enum class run_evidence { none, kept };

// The start-up steps from the descriptor table up to and including the record I/O start-up, with
// strict mode and the run journal once the environment is known when `evidence` is kept. A
// failure ends the process (fatal start-up report, or status -1 without a command line or
// environment block).
void start_up(run_evidence evidence = run_evidence::none);

// The process from its entry on, in its fixed order: the version record, the top-level exception
// handler, start-up, then `body` under that handler. Should `body` return, its result ends the
// process in order. Never returns.
[[noreturn]] void start_process(int (*body)(), run_evidence evidence = run_evidence::none);

// The whole process as the entry runs it: start_process with the set control sequence, which
// ends the process itself.
[[noreturn]] void run_process();

}  // namespace sc::main
