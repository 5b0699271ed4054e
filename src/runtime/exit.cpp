#include "runtime/exit.h"

#include <cstdio>

#include "platform/memory.h"
#include "platform/this_process.h"
#include "runtime/journal.h"

namespace sc::runtime {
namespace {

constexpr int exit_table_start = 32;
constexpr int exit_table_growth = 4;

bool grow_exit_table(int capacity) {
    auto* table = static_cast<exit_routine*>(platform::allocate(sizeof(exit_routine) * static_cast<std::size_t>(capacity)));
    if (!table) return false;
    exit_routine_table& t = exit_routines();
    for (int i = 0; i < t.count; ++i) table[i] = t.routines[i];
    platform::release(t.routines);
    t.routines = table;
    t.capacity = capacity;
    return true;
}

}  // namespace

bool init_exit_routines() { return grow_exit_table(exit_table_start); }

bool register_exit_routine(exit_routine routine) {
    exit_routine_table& t = exit_routines();
    if (t.count == t.capacity && !grow_exit_table(t.capacity + exit_table_growth)) return false;
    t.routines[t.count++] = routine;
    return true;
}

void end_process(std::uint32_t status) {
    exit_routine_table& t = exit_routines();
    // Taken one at a time from the end, so a routine is never run twice even if it ends the
    // process again.
    while (t.count > 0) {
        exit_routine routine = t.routines[--t.count];
        if (routine) routine();
    }
    std::fflush(nullptr);  // the system writes nothing through C streams; a library might
    // A report written on the way out (output that could not be written) turns a successful
    // end into a failed one; an earlier failure keeps its own status.
    if (t.failed_at_exit && status == 0) status = 1;
    close_journal(status);
    platform::exit_process(status);
}

void report_failure_at_exit() { exit_routines().failed_at_exit = true; }

void end_process_at_once(std::uint32_t status) {
    close_journal(status);
    platform::exit_process(status);
}

void end_after_exception(std::uint32_t code) {
    run_end end;
    end.kind = end_kind::exception;
    end.code = code;
    note_run_end(end);
    end_process_at_once(code);
}

int run_under_exception_handler(int (*body)()) {
    platform::set_exception_exit(end_after_exception);
    return body();
}

}  // namespace sc::runtime
