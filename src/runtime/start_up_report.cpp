/*
 * Writes the fatal start-up text piece by piece to the report handle, records the end in the
 * journal, then ends the process with 255.
 */
#include "runtime/start_up_report.h"

#include <string_view>

#include "platform/handle.h"
#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/journal.h"
#include "runtime/raw_write.h"

namespace sc::runtime {
namespace {

// The one table from start-up failure number to its message.
std::string_view start_up_message(int n) {
    switch (n) {
        case no_space_for_environment: return "R6009\r\n- not enough space for environment\r\n";
        case no_space_for_exit_table: return "R6024\r\n- not enough space for _onexit/atexit table\r\n";
        case no_space_for_descriptors: return "R6027\r\n- not enough space for lowio initialization\r\n";
        // An unknown number gives an empty message, which write_or_drop skips.
        default: return "";
    }
}

}  // namespace

void fatal_start_up_report(int n) {
    platform::handle h = report_handle();
    write_or_drop(h, "\r\n");
    write_or_drop(h, "runtime error ");
    std::string_view message = start_up_message(n);
    write_or_drop(h, message);
    run_end end;
    end.kind = end_kind::start_up_report;
    // The first five characters of a message are its code, such as R6024 for 24; copy stops at the
    // message's end, so an empty one copies nothing.
    message.copy(end.error, 5);  // "R6024"
    note_run_end(end);
    end_process_at_once(255);
}

}  // namespace sc::runtime
