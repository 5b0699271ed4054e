#include "main/start_up.h"

#include "platform/platform.h"
#include "process/runtime/descriptor_table.h"
#include "process/runtime/environment.h"
#include "process/runtime/exit.h"
#include "process/runtime/version_code_page.h"
#include "recordio/record_io_state.h"

namespace sc::entry {

void start_up() {
    process::init_descriptor_table();
    process::init_code_page();

    // The arguments themselves are not used: the C runtime has split the command line before
    // the entry was called, and nothing looks at the result, so it is not split a second time.
    if (!os::get_command_line() || !process::init_environment_table())
        process::end_process(static_cast<std::uint32_t>(-1));

    process::init_exit_routines();
    recordio::start_record_io();
}

}  // namespace sc::entry
