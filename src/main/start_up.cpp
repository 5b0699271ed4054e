#include "main/start_up.h"

#include "platform/platform.h"
#include "process/runtime/descriptor_table.h"
#include "process/runtime/environment.h"
#include "process/runtime/exit.h"
#include "process/runtime/process_state.h"
#include "recordio/units.h"

namespace sc::entry {
namespace {

// The work area of the record statements. Held for the whole process, like the connections.
void* work_area = nullptr;

void start_record_io() {
    work_area = os::allocate(work_area_size);
    if (!work_area) recordio::raise_run_time_error({recordio::rte::no_memory, recordio::statement_kind::none, {}, nullptr});
    recordio::init_units();
}

}  // namespace

void reset_start_up() {
    os::release(work_area);
    work_area = nullptr;
}

void start_up() {
    process::init_descriptor_table();
    process::init_code_page();

    // The arguments themselves are not used: the C runtime has split the command line before
    // the entry was called, and nothing looks at the result, so it is not split a second time.
    if (!os::get_command_line() || !process::init_environment_table())
        process::end_process(static_cast<std::uint32_t>(-1));

    process::init_exit_routines();
    start_record_io();
}

}  // namespace sc::entry
