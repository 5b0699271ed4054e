#include "main/start_up.h"

#include "platform/platform.h"
#include "recordio/record_io_start.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "runtime/start_up_report.h"
#include "runtime/version_code_page.h"

namespace sc::main {

void start_up() {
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

    if (!runtime::init_exit_routines()) runtime::fatal_start_up_report(runtime::no_space_for_exit_table);
    recordio::start_record_io();
}

}  // namespace sc::main
