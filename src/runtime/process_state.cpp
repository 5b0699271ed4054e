/*
 * Holds the single process_state and hands out references to its parts, so every module shares one
 * copy; the reset releases what each part owns, then returns the whole to its defaults.
 */
#include "runtime/process_state.h"

#include "platform/handle.h"
#include "platform/memory.h"

namespace sc::runtime {
namespace {
process_state the_state;
}

version_record& version() { return the_state.version; }
descriptor_table& descriptors() { return the_state.descriptors; }
process_code_page& code_page() { return the_state.code_page; }
environment_table& environment() { return the_state.environment; }
exit_routine_table& exit_routines() { return the_state.exits; }
error& last_error_state() { return the_state.last_error; }
bool& strict_flag() { return the_state.strict; }
time_limits& limits() { return the_state.limits; }
journal_state& journal() { return the_state.journal; }

void reset_process_state() {
    // Only the first block_count blocks are released, and handles are closed only when set; the
    // final assignment puts every count, flag and handle back to its starting value.
    for (int i = 0; i < the_state.descriptors.block_count; ++i) platform::release(the_state.descriptors.blocks[i]);
    platform::release(the_state.environment.entries);
    platform::release(the_state.environment.copy);
    platform::release(the_state.exits.routines);
    if (the_state.limits.job != platform::no_handle) platform::close_handle(the_state.limits.job);
    if (the_state.journal.file != platform::no_handle) platform::close_handle(the_state.journal.file);
    platform::release(the_state.journal.buffer);
    the_state = process_state{};
}

}  // namespace sc::runtime
