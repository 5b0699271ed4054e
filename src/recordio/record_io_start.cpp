#include "recordio/record_io_start.h"

#include "platform/memory.h"
#include "recordio/close_unit.h"
#include "recordio/record_io_state.h"
#include "recordio/run_time_error.h"
#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/start_up_report.h"

namespace sc::recordio {
namespace {

void make_console(unit_connection& c, std::uint8_t* buffer, int descriptor) {
    c = unit_connection{};
    c.name[0] = 'C';
    c.name[1] = 'O';
    c.name[2] = 'N';
    c.name_length = 3;
    c.descriptor = descriptor;
    c.kind = connection_kind::console;
    c.buffer = buffer;
    c.capacity = console_buffer_size;
    c.record_length = console_buffer_size;
}

// A missing standard handle carries the device bit too, so it counts as a console here.
bool is_device(int fd) {
    return runtime::descriptor_count() > fd && (runtime::descriptor_at(fd).flags & runtime::fd_device) != 0;
}

}  // namespace

void start_record_io() {
    record_io_state& s = record_io();
    s.work_area = platform::allocate(work_area_size);
    if (!s.work_area)
        raise_run_time_error(runtime::error::from_os(runtime::os_error_number::not_enough_memory), statement_kind::none,
                             nullptr);
    init_units();
}

void init_units() {
    unit_table& t = units();
    t.one_console = is_device(0) && is_device(1);
    make_console(t.console_out, t.console_out_buffer, 1);
    make_console(t.console_in, t.console_in_buffer, 0);
    t.consoles_ready = true;
    // Without the exit routine, buffered file output would be lost at the end of the run.
    if (!runtime::register_exit_routine(close_all_units)) runtime::fatal_start_up_report(runtime::no_space_for_exit_table);
}

}  // namespace sc::recordio
