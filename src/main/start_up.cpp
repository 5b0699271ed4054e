#include "main/start_up.h"

#include "platform/platform.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/version_code_page.h"
#include "recordio/record_io_state.h"

namespace sc::main {

void start_up() {
    runtime::init_descriptor_table();
    runtime::init_code_page();

    // The arguments themselves are not used: the C runtime has split the command line before
    // the entry was called, and nothing looks at the result, so it is not split a second time.
    if (!platform::get_command_line() || !runtime::init_environment_table())
        runtime::end_process(static_cast<std::uint32_t>(-1));

    runtime::init_exit_routines();
    recordio::start_record_io();
}

}  // namespace sc::main
