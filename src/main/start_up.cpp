#include "main/start_up.h"

#include "platform/this_process.h"
#include "recordio/record_io_start.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/exit_statuses.h"
#include "runtime/inherited_descriptors.h"
#include "runtime/journal.h"
#include "runtime/start_up_report.h"
#include "runtime/strict_mode.h"
#include "runtime/time_limits.h"
#include "runtime/version_code_page.h"
#include "setcontrol/set_control_sequence.h"

namespace sc::main {
namespace {

// The body start_process runs after start-up. The exception handler runs a plain function, so
// the body waits here; there is one process, and it starts once.
int (*body_after_start_up)() = nullptr;
run_evidence evidence_of_body = run_evidence::none;

int start_up_then_body() {
    start_up(evidence_of_body);
    return body_after_start_up();
}

// Never returns: the sequence ends the process through the stop or a fatal report. The int
// result only gives it the shape the exception handler runs.
[[noreturn]] int set_control() { setcontrol::set_control_sequence(); }

}  // namespace

void start_up(run_evidence evidence) {
    if (!runtime::init_descriptor_table()) runtime::fatal_start_up_report(runtime::no_space_for_descriptors);
    runtime::init_code_page();

    // The arguments themselves are not used: the C runtime has split the command line before
    // the entry was called, and nothing looks at the result, so it is not split a second time.
    if (!platform::get_command_line()) runtime::end_process(static_cast<std::uint32_t>(-1));
    switch (runtime::init_environment_table()) {
        case runtime::environment_result::missing: runtime::end_process(static_cast<std::uint32_t>(-1));
        case runtime::environment_result::no_memory: runtime::fatal_start_up_report(runtime::no_space_for_environment);
        case runtime::environment_result::ok: break;
    }

    // Each reads the environment table only: without their variables no OS call is made. A
    // limit that cannot be kept, or a strict run's journal that cannot be opened, refuses the
    // run here, before anything is run.
    if (evidence == run_evidence::kept) {
        runtime::init_strict_mode();
        runtime::init_time_limits();
        if (!runtime::open_journal(SC_VERSION) && runtime::strict_mode())
            runtime::end_process_at_once(runtime::refused_status);
    }

    if (!runtime::init_exit_routines()) runtime::fatal_start_up_report(runtime::no_space_for_exit_table);
    recordio::start_record_io();
}

void start_process(int (*body)(), run_evidence evidence) {
    runtime::init_version_record();
    body_after_start_up = body;
    evidence_of_body = evidence;
    // From here on an exception that nothing handles ends the process with its code.
    int status = runtime::run_under_exception_handler(start_up_then_body);
    // Should the body ever return, the run still ends in order.
    runtime::end_process(static_cast<std::uint32_t>(status));
}

void run_process() { start_process(set_control, run_evidence::kept); }

}  // namespace sc::main
