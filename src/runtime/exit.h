// The ways out of the process: the orderly one through the exit routines, and the immediate one.
#pragma once

#include <cstdint>

namespace sc::runtime {

using exit_routine = void (*)();

// Exit routines, called last registered first; a table with its own capacity so that its growth
// (by 4) can fail and be answered.
struct exit_routine_table {
    exit_routine* routines = nullptr;
    int capacity = 0;
    int count = 0;
    // An exit routine reported a failure: the process must not end as a success.
    bool failed_at_exit = false;
};
// The process's table, kept in the process state.
exit_routine_table& exit_routines();

// Creates the exit-routine table (room for 32). False when it cannot be had.
bool init_exit_routines();
// Appends a routine; false when the table could not grow.
bool register_exit_routine(exit_routine routine);

// Runs the exit routines, last registered first, then ends the process with `status`.
[[noreturn]] void end_process(std::uint32_t status);
// Called when an exit routine has reported a failure: end_process then ends with status 1
// instead of 0.
void report_failure_at_exit();
// Ends the process with no exit routine and no flush (the journal, if any, still gets its end).
[[noreturn]] void end_process_at_once(std::uint32_t status);
// The end of an exception that nothing handles: at once, with the exception code as status.
[[noreturn]] void end_after_exception(std::uint32_t code);

// Installs the top-level exception handler and runs `body` under it, returning its result. An
// exception that nothing handles ends the process at once with the exception code as status: no
// exit routine runs, so data still pending in units is lost.
int run_under_exception_handler(int (*body)());

}  // namespace sc::runtime
