#include "runtime/start_up_report.h"

#include <string_view>

#include "runtime/descriptor_table.h"
#include "runtime/exit.h"

namespace sc::runtime {
namespace {

// The one table from start-up failure number to its message.
std::string_view start_up_message(int n) {
    switch (n) {
        case no_space_for_arguments: return "R6008\r\n- not enough space for arguments\r\n";
        case no_space_for_environment: return "R6009\r\n- not enough space for environment\r\n";
        case no_space_for_exit_table: return "R6024\r\n- not enough space for _onexit/atexit table\r\n";
        case no_space_for_streams: return "R6026\r\n- not enough space for stdio initialization\r\n";
        case no_space_for_descriptors: return "R6027\r\n- not enough space for lowio initialization\r\n";
        default: return "";
    }
}

// Descriptor 2's handle; the process's standard error handle when the table does not exist yet
// or descriptor 2 has no handle.
platform::handle report_handle() {
    if (descriptor_count() > 2 && descriptor_at(2).handle != platform::no_handle) return descriptor_at(2).handle;
    return platform::get_std_handle(platform::std_stream::error);
}

void write_text(platform::handle h, std::string_view text) {
    if (h == platform::no_handle) return;  // nowhere to report to
    std::uint32_t done = 0;
    platform::write_file(h, text.data(), static_cast<std::uint32_t>(text.size()), done);  // nothing to do if it fails
}

}  // namespace

void fatal_start_up_report(int n) {
    platform::handle h = report_handle();
    write_text(h, "\r\n");
    write_text(h, "runtime error ");
    write_text(h, start_up_message(n));
    end_process_at_once(255);
}

}  // namespace sc::runtime
