#include "runtime/process_state.h"

namespace sc::runtime {
namespace {
process_state the_state;
}

process_state& state() { return the_state; }

void reset_process_state() {
    for (int i = 0; i < the_state.descriptor_block_count; ++i) platform::release(the_state.descriptor_blocks[i]);
    platform::release(the_state.environment);
    platform::release(the_state.environment_copy);
    platform::release(the_state.exit_routines);
    the_state = process_state{};
}

}  // namespace sc::runtime
