#include "recordio/record_io_state.h"

#include "platform/platform.h"
#include "recordio/connection_store.h"
#include "recordio/run_time_error.h"

namespace sc::recordio {
namespace {
record_io_state the_state;
}

record_io_state& record_io() { return the_state; }
unit_table& units() { return the_state.units; }

void start_record_io() {
    the_state.work_area = platform::allocate(work_area_size);
    if (!the_state.work_area)
        raise_run_time_error(runtime::error::from_os(runtime::os_error_number::not_enough_memory), statement_kind::none,
                             nullptr);
    init_units();
}

void reset_record_io() {
    for (unit_slot& s : the_state.units.slots) release_connection(s.connection);
    platform::release(the_state.work_area);
    the_state = record_io_state{};
}

}  // namespace sc::recordio
