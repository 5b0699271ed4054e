#include "check/check_process.h"

#include "check/arguments.h"
#include "check/findings.h"
#include "check/folder_check.h"
#include "check/journal_check.h"
#include "main/start_up.h"
#include "platform/this_process.h"
#include "runtime/descriptor_table.h"
#include "runtime/raw_write.h"

namespace sc::check {
namespace {

constexpr int could_not_check = 2;

}  // namespace

int run_check() {
    // Start-up has made sure there is a command line, but it is asked for again here: should it
    // fail now, the request is unknown, and no other check may be made in its place.
    const char* command_line = platform::get_command_line();
    if (!command_line) {
        write_error_line("setcontrol-check: the command line cannot be had");
        return could_not_check;
    }
    check_request request = parse_request(command_words(command_line));
    switch (request.mode) {
        case check_mode::folder: return check_folder(request.path);
        case check_mode::journal: return check_journal(request.path, request.newer_than);
        case check_mode::help: runtime::write_or_drop(runtime::standard_handle(1), usage_text()); return 0;
        case check_mode::bad_usage: break;
    }
    write_error_line("setcontrol-check: " + request.why);
    runtime::write_or_drop(runtime::standard_handle(2), usage_text());
    return could_not_check;
}

// The controller's own start-up, so that the control file is read by the very same record I/O
// in the very same state, and its failures end this process as they end the controller.
void run_check_process() { main::start_process(run_check); }

}  // namespace sc::check
