/*
 * Holds the single process_state that state() returns, and frees its blocks and tables before
 * restoring defaults for tests.
 */
#include "process/runtime/process_state.h"

namespace sc::process {
namespace {
process_state the_state;
}

process_state& state() { return the_state; }

void reset_process_state() {
    for (int i = 0; i < the_state.descriptor_block_count; ++i) os::release(the_state.descriptor_blocks[i]);
    os::release(the_state.environment);
    os::release(the_state.environment_copy);
    os::release(the_state.exit_routines);
    the_state = process_state{};
}

}  // namespace sc::process
