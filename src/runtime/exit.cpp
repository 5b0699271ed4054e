#include "runtime/exit.h"

#include <cstdio>

#include "runtime/start_up_report.h"

namespace sc::runtime {
namespace {

constexpr int exit_table_start = 32;
constexpr int exit_table_growth = 4;

bool grow_exit_table(int capacity) {
    auto* table = static_cast<exit_routine*>(platform::allocate(sizeof(exit_routine) * static_cast<std::size_t>(capacity)));
    if (!table) return false;
    process_state& s = state();
    for (int i = 0; i < s.exit_count; ++i) table[i] = s.exit_routines[i];
    platform::release(s.exit_routines);
    s.exit_routines = table;
    s.exit_capacity = capacity;
    return true;
}

}  // namespace

void init_exit_routines() {
    if (!grow_exit_table(exit_table_start)) fatal_start_up_report(no_space_for_exit_table);
}

bool register_exit_routine(exit_routine routine) {
    process_state& s = state();
    if (s.exit_count == s.exit_capacity && !grow_exit_table(s.exit_capacity + exit_table_growth)) return false;
    s.exit_routines[s.exit_count++] = routine;
    return true;
}

void end_process(std::uint32_t status) {
    process_state& s = state();
    s.exit_begun = true;
    // Taken one at a time from the end, so a routine is never run twice even if it ends the
    // process again.
    while (s.exit_count > 0) {
        exit_routine routine = s.exit_routines[--s.exit_count];
        if (routine) routine();
    }
    std::fflush(nullptr);  // the system writes nothing through C streams; a library might
    // A report written on the way out (output that could not be written) turns a successful
    // end into a failed one; an earlier failure keeps its own status.
    if (s.failed_at_exit && status == 0) status = 1;
    platform::exit_process(status);
}

void report_failure_at_exit() { state().failed_at_exit = true; }

void end_process_at_once(std::uint32_t status) { platform::exit_process(status); }

int run_under_exception_handler(int (*body)()) {
    platform::set_exception_exit(end_process_at_once);
    return body();
}

}  // namespace sc::runtime
