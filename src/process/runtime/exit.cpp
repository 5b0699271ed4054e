#include "process/runtime/exit.h"

#include "process/runtime/descriptor_table.h"

#include <cstdio>
#include <cstring>

namespace sc::process {
namespace {

constexpr int exit_table_start = 32;
constexpr int exit_table_growth = 4;

const char* start_up_message(int n) {
    switch (n) {
        case no_space_for_arguments: return "R6008\r\n- not enough space for arguments\r\n";
        case no_space_for_environment: return "R6009\r\n- not enough space for environment\r\n";
        case no_space_for_exit_table: return "R6024\r\n- not enough space for _onexit/atexit table\r\n";
        case no_space_for_streams: return "R6026\r\n- not enough space for stdio initialization\r\n";
        case no_space_for_descriptors: return "R6027\r\n- not enough space for lowio initialization\r\n";
        default: return "";
    }
}

void write_text(os::handle h, const char* text) {
    if (h == os::no_handle) return;  // nowhere to report to
    std::uint32_t done = 0;
    os::write_file(h, text, static_cast<std::uint32_t>(std::strlen(text)), done);  // nothing to do if it fails
}

bool grow_exit_table(int capacity) {
    auto* table = static_cast<exit_routine*>(os::allocate(sizeof(exit_routine) * capacity));
    if (!table) return false;
    process_state& s = state();
    for (int i = 0; i < s.exit_count; ++i) table[i] = s.exit_routines[i];
    os::release(s.exit_routines);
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
    os::exit_process(status);
}

void report_failure_at_exit() { state().failed_at_exit = true; }

void end_process_at_once(std::uint32_t status) { os::exit_process(status); }

int run_under_exception_handler(int (*body)()) {
    os::set_exception_exit(end_process_at_once);
    return body();
}

void fatal_start_up_report(int n) {
    os::handle h = standard_handle(2);
    write_text(h, "\r\n");
    write_text(h, "runtime error ");
    write_text(h, start_up_message(n));
    end_process_at_once(255);
}

}  // namespace sc::process
